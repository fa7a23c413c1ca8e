#pragma once

// The demo window against the sandbox server, with its message boxes answered.

#include "demo/main_window.h"
#include "gui/vn_message_box.h"

#include <QMessageBox>
#include <QStringList>

// The window connected to the sandbox's Sakila database as root, with messages caught.
class TWindowFixture {
public:
  TWindowFixture() {
    vantor::SetVnMessageBoxAnswerer([this](QWidget*, QMessageBox::Icon, const QString&,
                                           const QString& text, QMessageBox::StandardButtons) {
      messages.append(text);
      return answer;
    });
  }
  ~TWindowFixture() { vantor::SetVnMessageBoxAnswerer(nullptr); }
  TWindowFixture(const TWindowFixture&) = delete;
  TWindowFixture& operator=(const TWindowFixture&) = delete;

  void Connect(const QString& database = QStringLiteral("sakila")) {
    window.SQLConnection->Params().SetValue(QStringLiteral("Database"), database);
    window.SQLConnection->SetConnected(true);
  }

  vantor::TfmMain window;
  QStringList messages;
  QMessageBox::StandardButton answer = QMessageBox::Ok;
};

inline bool ServerReachable() {
  return !qEnvironmentVariableIsEmpty("MYSQL_UNIX_PORT");
}
