#pragma once

// The demo window against the sandbox server, with its message boxes answered.

#include "demo/main_window.h"
#include "gui/vn_message_box.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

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

// Answers the next modal dialog: sets the edits named in fields, then presses the button.
inline void AnswerNextDialog(const QMap<QString, QString>& fields, const QString& button) {
  QTimer::singleShot(0, [fields, button] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
      return;
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (auto* edit = dialog->findChild<QLineEdit*>(it.key()))
        edit->setText(it.value());
    if (auto* pressed = dialog->findChild<QPushButton*>(button))
      pressed->click();
  });
}

// The grid's cells, row by row, each row's cells joined by "|".
inline QStringList GridRows(const QAbstractItemModel* model) {
  QStringList rows;
  for (int r = 0; r < model->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
      cells << model->data(model->index(r, c)).toString();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}
