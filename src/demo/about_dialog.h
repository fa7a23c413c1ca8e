#pragma once

// The about box: the product's title, version and web address, which opens in the browser.

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;

namespace vantor {

class TfmAbout : public QDialog {
  Q_OBJECT

public:
  explicit TfmAbout(const QString& version, QWidget* parent = nullptr);

  QLabel* laTitle;
  QLabel* laInfo;
  QLabel* laURL;

  // Opens a web address in the system's browser (replaceable for tests).
  static std::function<void(const QUrl& url)> OpenUrl;
};

void ShowAboutBox(const QString& version, QWidget* parent = nullptr);

} // namespace vantor
