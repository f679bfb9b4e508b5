/*
 * Fills the analysis window with one instance of each analysis, lists them in a combo box and
 * shows the selected analysis's panel in the lower box. The combo items carry raw pointers to the
 * analyses that analyses_ owns, so the list and the vector stay in the same order. Automatic runs
 * rely on connection factories set from outside: ticking the check box makes both connections, and
 * clearing it drops them. A moved marker reruns only an analysis that follows markers.
 */
#include "gui/Windows/AnalysisWindow.h"

#include "gui/Analysis/BandPassAnalysis.h"
#include "gui/Analysis/BandStopAnalysis.h"
#include "gui/Analysis/HighPassAnalysis.h"
#include "gui/Analysis/LowPassAnalysis.h"
#include "gui/Analysis/MagLoopAnalysis.h"
#include "gui/Analysis/MatchingAnalysis.h"
#include "gui/Analysis/SimplePeakSearchAnalysis.h"
#include "gui/Analysis/VSWRAnalysis.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QShortcut>

namespace wavelore {

AnalysisWindow::AnalysisWindow(const AnalysisContext &app, const QIcon &icon, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Sweep analysis"));
    setWindowIcon(icon);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    auto *select_box = new QGroupBox(QStringLiteral("Select analysis"));
    auto *select_layout = new QFormLayout(select_box);
    analysis_list = new QComboBox;
    const auto add = [this](const QString &text, std::unique_ptr<Analysis> entry) {
        // The item keeps a plain pointer, which stays valid as long as analyses_ owns the entry.
        analysis_list->addItem(text, QVariant::fromValue(static_cast<void *>(entry.get())));
        analyses_.push_back(std::move(entry));
    };
    add(QStringLiteral("Low-pass filter"), std::make_unique<LowPassAnalysis>(app));
    add(QStringLiteral("Band-pass filter"), std::make_unique<BandPassAnalysis>(app));
    add(QStringLiteral("High-pass filter"), std::make_unique<HighPassAnalysis>(app));
    add(QStringLiteral("Band-stop filter"), std::make_unique<BandStopAnalysis>(app));
    add(QStringLiteral("Peak search"), std::make_unique<SimplePeakSearchAnalysis>(app));
    add(QStringLiteral("VSWR analysis"), std::make_unique<VSWRAnalysis>(app));
    add(QStringLiteral("MagLoop analysis"), std::make_unique<MagLoopAnalysis>(app));
    add(QStringLiteral("Matching network"), std::make_unique<MatchingAnalysis>(app));
    select_layout->addRow(QStringLiteral("Analysis type"), analysis_list);
    // The connection is made after the items are added, so adding them triggers no update.
    connect(analysis_list, &QComboBox::currentIndexChanged, this, &AnalysisWindow::updateSelection);

    btn_run_analysis = new QPushButton(QStringLiteral("Run analysis"));
    connect(btn_run_analysis, &QPushButton::clicked, this, &AnalysisWindow::runAnalysis);
    select_layout->addRow(btn_run_analysis);
    checkbox_run_automatically = new QCheckBox(QStringLiteral("Run automatically"));
    connect(checkbox_run_automatically, &QCheckBox::toggled, this, &AnalysisWindow::toggleAutomaticRun);
    select_layout->addRow(checkbox_run_automatically);
    layout->addWidget(select_box);

    auto *analysis_box = new QGroupBox(QStringLiteral("Analysis"));
    analysis_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    analysis_layout = new QVBoxLayout(analysis_box);
    analysis_layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(analysis_box);

    analysis_list->setCurrentIndex(0);
    // The index is already 0 after the first item is added, so setCurrentIndex emits nothing. The
    // first panel has to be placed by this direct call.
    updateSelection();
}

// The analyses go before the box that shows one of their panels; each deletes its own.
AnalysisWindow::~AnalysisWindow() = default;

void AnalysisWindow::updateSelection()
{
    // An item without data gives a null pointer, and then nothing changes.
    auto *selected = static_cast<Analysis *>(analysis_list->currentData().value<void *>());
    if (!selected)
        return;
    QWidget *panel = selected->widget();
    if (analysis && analysis != selected) {
        QWidget *old = analysis->widget();
        // The layout hands back the old panel's item; it is ours to delete.
        delete analysis_layout->replaceWidget(old, panel);
        old->hide();
        // Detaching the old panel takes it out of the box; its analysis still holds it and shows
        // it again when it is selected later.
        old->setParent(nullptr);
        analysis->setSelected(false);
    } else if (!analysis) {
        // On the first selection there is nothing to replace, so the panel is added to the layout.
        analysis_layout->addWidget(panel);
    }
    analysis = selected;
    analysis->setSelected(true);
    panel->show();
    update();
}

void AnalysisWindow::runAnalysis()
{
    if (analysis)
        analysis->runAnalysis();
}

void AnalysisWindow::toggleAutomaticRun(bool checked)
{
    // The list is disabled while runs are automatic, so the selection cannot change under a
    // connected signal.
    analysis_list->setDisabled(checked);
    if (checked) {
        // A connection is made only once and only when a signal has been given. Turning the option
        // off disconnects both and clears them, so the next tick connects afresh.
        if (!automaticRun && connectDataAvailable)
            automaticRun = connectDataAvailable();
        if (!automaticMarkerRun && connectMarkerMoved)
            automaticMarkerRun = connectMarkerMoved();
    } else {
        disconnect(automaticRun);
        automaticRun = {};
        disconnect(automaticMarkerRun);
        automaticMarkerRun = {};
    }
}

void AnalysisWindow::markerMoved()
{
    // Only an analysis that follows markers is rerun; all others ignore marker moves.
    if (analysis && analysis->followsMarkers())
        analysis->runAnalysis();
}

}  // namespace wavelore
