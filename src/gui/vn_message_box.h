#pragma once

// The one seam through which the designer asks the user a question or shows a message.
// Tests (and hosts) replace the answerer: SetVnMessageBoxAnswerer([](auto&&...) { return
// QMessageBox::Yes; }).

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

namespace vantor {

using TVnMessageBoxAnswerer = std::function<QMessageBox::StandardButton(
    QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
    QMessageBox::StandardButtons buttons)>;

// Shows the box (or asks the installed answerer) and returns the button chosen.
QMessageBox::StandardButton VnMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                         const QString& caption, const QString& text,
                                         QMessageBox::StandardButtons buttons);
// Installs an answerer; an empty one restores the real message box. Returns the old one.
TVnMessageBoxAnswerer SetVnMessageBoxAnswerer(TVnMessageBoxAnswerer answerer);

// Shows an error that a user action raised, as a critical box captioned with the window's
// title.
void VnShowError(QWidget* widget, const std::exception& error);

// Runs what Qt called into our code for (an event, a slot), and shows an error it raises
// instead of letting it cross Qt's event loop: Qt cannot unwind through its own frames, and a
// host application without a catching notify() would terminate. Returns what the handler
// returned, or true (handled) after an error.
template <class THandler> bool VnGuard(QWidget* widget, THandler&& handler) {
  try {
    if constexpr (std::is_void_v<decltype(handler())>) {
      handler();
      return true;
    } else {
      return handler();
    }
  } catch (const std::exception& error) {
    VnShowError(widget, error);
  }
  return true;
}

} // namespace vantor
