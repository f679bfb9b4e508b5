// The main window's time-domain reflectometry: the TDR window, and the "TDR" box of the
// left column with the estimated cable length.
#include "gui/Wavelore.h"

#include "gui/Charts/ChartSet.h"
#include "gui/Charts/TDR.h"
#include "gui/Windows/TDRWindow.h"

#include <QFormLayout>
#include <QGroupBox>

namespace wavelore {

void Wavelore::buildTdrWindow()
{
    // The window is registered under "tdr", which is the name the button in buildTdrGroup opens.
    tdrWindow_ = new TDRWindow(tdr_, {}, charts().tdr_chart(), icon, this);
    tdrWindow_->follow(session_);
    tdrWindow_->alsoShownBy(charts().tdr_mainwindow_chart());
    windows.insert(QStringLiteral("tdr"), tdrWindow_);
}

void Wavelore::buildTdrGroup(QBoxLayout *column)
{
    // The label is cleared when each run starts and is filled on every TDR update, so a length
    // from an earlier run is not left on show.
    auto *box = new QGroupBox(QStringLiteral("TDR"), this);
    box->setMaximumWidth(250);
    auto *form = new QFormLayout(box);
    tdr_result_label_ = new QLabel(box);
    form->addRow(QStringLiteral("Estimated cable length:"), tdr_result_label_);
    auto *open = new QPushButton(QStringLiteral("Time Domain Reflectometry ..."), box);
    form->addRow(open);
    column->addWidget(box);
    connect(open, &QPushButton::clicked, this, [this] { display_window(QStringLiteral("tdr")); });
    connect(&session_, &SweepSession::runStarted, tdr_result_label_, &QLabel::clear);
    connect(&tdr_, &TdrSource::updated, this, [this] {
        tdr_result_label_->setText(QString::fromStdString(cableLengthShortText(tdr_.result().length)));
    });
}

}  // namespace wavelore
