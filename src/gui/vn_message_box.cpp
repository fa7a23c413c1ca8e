/*
 * Sends message boxes through a replaceable answerer kept in a function-local static, and falls
 * back to a modal QMessageBox when no answerer is installed.
 */
#include "gui/vn_message_box.h"

#include <utility>

namespace vantor {
namespace {
TVnMessageBoxAnswerer& Answerer() {
  static TVnMessageBoxAnswerer answerer;
  return answerer;
}
} // namespace

QMessageBox::StandardButton VnMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                         const QString& caption, const QString& text,
                                         QMessageBox::StandardButtons buttons) {
  // An empty std::function tests false, so without an answerer the real box is shown.
  if (Answerer())
    return Answerer()(parent, icon, caption, text, buttons);
  QMessageBox box(icon, caption, text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void VnShowError(QWidget* widget, const std::exception& error) {
  // The top-level window serves as both parent and caption. A null widget gives no parent and an
  // empty caption.
  QWidget* window = widget ? widget->window() : nullptr;
  const QString caption = window ? window->windowTitle() : QString();
  VnMessageBox(window, QMessageBox::Critical, caption, QString::fromUtf8(error.what()),
               QMessageBox::Ok);
}

TVnMessageBoxAnswerer SetVnMessageBoxAnswerer(TVnMessageBoxAnswerer answerer) {
  // std::exchange installs the new answerer and returns the previous one, so a caller can put it
  // back later.
  return std::exchange(Answerer(), std::move(answerer));
}

} // namespace vantor
