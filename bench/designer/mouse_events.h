#pragma once

// Mouse events sent straight to the diagram's viewport, as a user's would arrive.

#include "diagram/vn_work_area.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace vantor {

inline void SendMouse(TVnWorkArea* wa, QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
  QWidget* port = wa->viewport();
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, pos, port->mapToGlobal(pos), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(port, &event);
}

// Presses at from, moves to to with the left button held, and releases there.
inline void DragMouse(TVnWorkArea* wa, QPoint from, QPoint to) {
  SendMouse(wa, QEvent::MouseMove, from, Qt::NoButton);
  SendMouse(wa, QEvent::MouseButtonPress, from, Qt::LeftButton);
  SendMouse(wa, QEvent::MouseMove, to, Qt::LeftButton);
  SendMouse(wa, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace vantor
