/*
 * Builds two group boxes of read-out labels and fills them from the session. Each listsChanged
 * stores the snapshot and shows its summary, and runStarted empties both the stored snapshot and
 * the labels. Because the snapshot is kept, setReturnLossPositive can redo the texts with the new
 * sign at once instead of waiting for the next sweep.
 */
#include "gui/Controls/SummaryPanel.h"

#include "sweep/SweepSession.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace wavelore {

SummaryPanel::SummaryPanel(SweepSession &session, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Creates a titled box with two form rows and returns the new labels through the reference
    // parameters, so each member is set once the call returns.
    const auto group = [this, column](const QString &title, const char *first, QLabel *&firstLabel,
                                      const char *second, QLabel *&secondLabel) {
        auto *box = new QGroupBox(title, this);
        auto *form = new QFormLayout(box);
        firstLabel = new QLabel(box);
        secondLabel = new QLabel(box);
        form->addRow(QString::fromLatin1(first), firstLabel);
        form->addRow(QString::fromLatin1(second), secondLabel);
        column->addWidget(box);
    };
    group(QStringLiteral("S11"), "Min VSWR:", s11MinSwr_, "Return loss:", s11MinRl_);
    group(QStringLiteral("S21"), "Min gain:", s21MinGain_, "Max gain:", s21MaxGain_);

    connect(&session, &SweepSession::listsChanged, this, &SummaryPanel::showLists);
    connect(&session, &SweepSession::runStarted, this, &SummaryPanel::clear);
}

void SummaryPanel::showLists(const SweepSnapshot &lists)
{
    shown_ = lists;
    showSummary(lists.picks.summary(*lists.s11, *lists.s21, returnLossPositive_));
}

void SummaryPanel::setReturnLossPositive(bool positive)
{
    returnLossPositive_ = positive;
    // A cleared snapshot has no lists, so in that case only the flag is stored until the next
    // listsChanged.
    if (shown_.s11 && shown_.s21)
        showLists(shown_);
}

void SummaryPanel::showSummary(const SweepSummary &summary)
{
    s11MinSwr_->setText(summary.minVswr);
    s11MinRl_->setText(summary.returnLoss);
    s21MinGain_->setText(summary.minGain);
    s21MaxGain_->setText(summary.maxGain);
}

void SummaryPanel::clear()
{
    shown_ = {};
    for (QLabel *label : {s11MinSwr_, s11MinRl_, s21MinGain_, s21MaxGain_})
        label->clear();
}

}  // namespace wavelore
