#pragma once

// Mouse events for the diagram, sent straight to its viewport as a user's would arrive, and
// an answerer for the designer's message boxes.

#include "diagram/vn_work_area.h"
#include "gui/vn_message_box.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QStringList>

#include <initializer_list>

namespace vantor {

inline void SendMouse(TVnWorkArea* wa, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons held) {
  QWidget* port = wa->viewport();
  QMouseEvent event(type, pos, port->mapToGlobal(pos), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(port, &event);
}

inline void Move(TVnWorkArea* wa, QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
  SendMouse(wa, QEvent::MouseMove, pos, Qt::NoButton, held);
}

inline void Press(TVnWorkArea* wa, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  Move(wa, pos);
  SendMouse(wa, QEvent::MouseButtonPress, pos, button, button);
}

inline void Release(TVnWorkArea* wa, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(wa, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void Click(TVnWorkArea* wa, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  Press(wa, pos, button);
  Release(wa, pos, button);
}

inline void DoubleClick(TVnWorkArea* wa, QPoint pos) {
  Click(wa, pos);
  SendMouse(wa, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
  Release(wa, pos);
}

// Drags with the left button from one point through the others, releasing at the last.
inline void Drag(TVnWorkArea* wa, QPoint from, std::initializer_list<QPoint> path) {
  Press(wa, from);
  QPoint last = from;
  for (QPoint p : path) {
    Move(wa, p, Qt::LeftButton);
    last = p;
  }
  Release(wa, last);
}

// Answers every message box while it lives with Answer, and keeps what the boxes said.
class TAnsweredBoxes {
public:
  TAnsweredBoxes() {
    m_old = SetVnMessageBoxAnswerer([this](QWidget*, QMessageBox::Icon, const QString& caption,
                                           const QString& text, QMessageBox::StandardButtons) {
      Captions << caption;
      Texts << text;
      return Answer;
    });
  }
  ~TAnsweredBoxes() { SetVnMessageBoxAnswerer(m_old); }
  TAnsweredBoxes(const TAnsweredBoxes&) = delete;
  TAnsweredBoxes& operator=(const TAnsweredBoxes&) = delete;

  QStringList Captions;
  QStringList Texts;
  QMessageBox::StandardButton Answer = QMessageBox::Yes;

private:
  TVnMessageBoxAnswerer m_old;
};

} // namespace vantor
