/*
 * Builds the about box: a drawn logo beside a bold title, the version, a line of text and a link
 * label whose activation goes through the OpenUrl hook, then an OK button that accepts.
 * ShowAboutBox runs the dialog modally on the stack, so it lives only for that call.
 */
#include "demo/about_dialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vantor {
namespace {

const QString kSiteUrl = QStringLiteral("https://orbek.example/vantor");

// The application's icon, drawn at the label's size and pixel ratio: two joined tables.
QPixmap Logo(qreal ratio) {
  // Sized in device pixels and tagged with the ratio, so drawing stays in 32 by 32 logical units;
  // at ratio 2 the pixmap is 64 by 64.
  QPixmap pixmap(QSize(32, 32) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 60, 110), 1.5));
  // Each table gets a white body with a 4-unit coloured header band across its top.
  for (const QRectF& table : {QRectF(2, 4, 13, 17), QRectF(17, 11, 13, 17)}) {
    p.setBrush(Qt::white);
    p.drawRect(table);
    p.setBrush(QColor(80, 110, 170));
    p.drawRect(QRectF(table.left(), table.top(), table.width(), 4));
  }
  // Joins the first table's right edge at x 15 to the second's left edge at x 17.
  p.drawLine(QPointF(15, 13), QPointF(17, 19));
  return pixmap;
}

} // namespace

// The link handler calls OpenUrl at click time, so a function assigned later still takes effect.
std::function<void(const QUrl&)> TfmAbout::OpenUrl = [](const QUrl& url) {
  QDesktopServices::openUrl(url);
};

TfmAbout::TfmAbout(const QString& version, QWidget* parent)
    : QDialog(parent), laTitle(new QLabel(this)), laInfo(new QLabel(this)),
      laURL(new QLabel(this)) {
  setWindowTitle(tr("About Orbek Vantor"));
  auto* logo = new QLabel(this);
  logo->setPixmap(Logo(devicePixelRatioF()));
  laTitle->setText(tr("Orbek MySQL Vantor") + QLatin1Char('\n') + tr("Demo Application"));
  QFont bold = laTitle->font();
  bold.setBold(true);
  laTitle->setFont(bold);
  laTitle->setAlignment(Qt::AlignCenter);
  auto* notice = new QLabel(tr("Version %1").arg(version), this);
  notice->setAlignment(Qt::AlignCenter);
  notice->setFont(bold);
  laInfo->setText(tr("You can visit Orbek Vantor site by the following URL:"));
  laInfo->setAlignment(Qt::AlignCenter);
  // The address is both the link target and its visible text.
  laURL->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(kSiteUrl));
  laURL->setAlignment(Qt::AlignCenter);
  laURL->setCursor(Qt::PointingHandCursor);
  // Links answer mouse and keyboard; the text itself is not selectable.
  laURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(laURL, &QLabel::linkActivated, this, [](const QString& link) { OpenUrl(QUrl(link)); });

  auto* head = new QHBoxLayout;
  head->addWidget(logo, 0, Qt::AlignTop);
  head->addWidget(laTitle, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(notice);
  layout->addWidget(laInfo);
  layout->addWidget(laURL);
  layout->addWidget(buttons);
  resize(417, 231);
}

void ShowAboutBox(const QString& version, QWidget* parent) {
  TfmAbout box(version, parent);
  box.exec();
}

} // namespace vantor
