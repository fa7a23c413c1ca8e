/*
 * Builds a row of five auto-raised tool buttons that move a data source's dataset to its first,
 * prior, next or last record, or refresh it. It also keeps each button's enabled state matched to
 * where the dataset stands. A click goes through BtnClick, which acts only when the dataset is
 * active and the button is enabled, and then recomputes the states. The source's DataSetChanged
 * and RecordMoved signals also recompute them, and UpdateButtons alone decides which buttons are
 * enabled.
 */
#include "gui/data_navigator.h"

#include "dataaccess/data_source.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace vantor {

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent) {
  struct ButtonInfo {
    const char* objectName;
    QStyle::StandardPixmap icon;
    const char* hint;
  };
  // Entry i must match TNavigateBtn value i, because the loop casts the index to the button id and
  // stores the button at that index.
  static constexpr std::array<ButtonInfo, 5> infos{{
      {"sbFirst", QStyle::SP_MediaSkipBackward, QT_TR_NOOP("First record")},
      {"sbPrior", QStyle::SP_MediaSeekBackward, QT_TR_NOOP("Prior record")},
      {"sbNext", QStyle::SP_MediaSeekForward, QT_TR_NOOP("Next record")},
      {"sbLast", QStyle::SP_MediaSkipForward, QT_TR_NOOP("Last record")},
      {"sbRefresh", QStyle::SP_BrowserReload, QT_TR_NOOP("Refresh data")},
  }};
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  for (std::size_t i = 0; i < infos.size(); ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(infos[i].objectName));
    button->setIcon(style()->standardIcon(infos[i].icon));
    // QT_TR_NOOP only marks the hints for extraction; tr translates them here, at run time.
    button->setToolTip(tr(infos[i].hint));
    button->setAutoRaise(true);
    const auto which = static_cast<TNavigateBtn>(i);
    connect(button, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
    layout->addWidget(button);
    m_buttons[i] = button;
  }
  layout->addStretch();
  // No source is set yet, so all five buttons start disabled.
  UpdateButtons();
}

void TDBNavigator::SetDataSource(TDataSource* dataSource) {
  if (m_dataSource)
    disconnect(m_dataSource, nullptr, this, nullptr);
  m_dataSource = dataSource;
  if (m_dataSource) {
    connect(m_dataSource, &TDataSource::DataSetChanged, this, &TDBNavigator::UpdateButtons);
    connect(m_dataSource, &TDataSource::RecordMoved, this, &TDBNavigator::UpdateButtons);
    // Clears the pointer when the source is deleted, so later clicks and updates see no source
    // rather than a dangling one.
    connect(m_dataSource, &QObject::destroyed, this, [this] {
      m_dataSource = nullptr;
      UpdateButtons();
    });
  }
  UpdateButtons();
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
  TDataSet* dataSet = m_dataSource ? m_dataSource->DataSet() : nullptr;
  // A call made in code for a disabled button, or with no active dataset, changes nothing and
  // skips the update.
  if (!dataSet || !dataSet->Active() || !m_buttons.at(button)->isEnabled())
    return;
  switch (button) {
  case nbFirst:
    dataSet->First();
    break;
  case nbPrior:
    dataSet->Prior();
    break;
  case nbNext:
    dataSet->Next();
    break;
  case nbLast:
    dataSet->Last();
    break;
  case nbRefresh:
    dataSet->Refresh();
    break;
  }
  UpdateButtons();
}

void TDBNavigator::UpdateButtons() {
  const TDataSet* dataSet = m_dataSource ? m_dataSource->DataSet() : nullptr;
  // A unidirectional dataset counts as not browsable, so both numbers stay 0 and every button is
  // disabled.
  const bool browsable = dataSet && dataSet->Active() && !dataSet->IsUnidirectional();
  const int recNo = browsable ? dataSet->RecNo() : 0;
  const int count = browsable ? dataSet->RecordCount() : 0;
  m_buttons[nbFirst]->setEnabled(recNo > 1);
  m_buttons[nbPrior]->setEnabled(recNo > 1);
  // At RecNo 1 of 3, First and Prior are off and Next and Last are on. At RecNo 3 of 3 it is the
  // other way round.
  m_buttons[nbNext]->setEnabled(recNo < count);
  m_buttons[nbLast]->setEnabled(recNo < count);
  m_buttons[nbRefresh]->setEnabled(browsable);
}

} // namespace vantor
