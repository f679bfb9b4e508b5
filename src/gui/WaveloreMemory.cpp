// The main window's memory traces: "Store" beside the reference buttons, the memory
// window, and what the charts and markers show of them.
#include "gui/Wavelore.h"

#include "gui/Charts/ChartSet.h"
#include "gui/Windows/MemoryTraceWindow.h"

#include <QBoxLayout>
#include <QTime>

namespace wavelore {

// The memory window works on the same memory_ store. Every change to the store redraws the shown
// traces, and a view change in the window switches both the charts and the markers.
void Wavelore::buildMemory(QBoxLayout *bar)
{
    memoryWindow_ = new MemoryTraceWindow(memory_, fileDialogs, this);
    memoryWindow_->setWindowIcon(icon);
    windows.insert(QStringLiteral("memory"), memoryWindow_);
    btnStoreMemory_ = new QPushButton(QStringLiteral("Store"), this);
    btnStoreMemory_->setToolTip(QStringLiteral("Keep the current sweep as a memory trace"));
    auto *btnMemory = new QPushButton(QStringLiteral("Memory ..."), this);
    bar->addWidget(btnStoreMemory_);
    bar->addWidget(btnMemory);
    connect(btnStoreMemory_, &QPushButton::clicked, this, &Wavelore::storeMemoryTrace);
    connect(btnMemory, &QPushButton::clicked, this, [this] { display_window(QStringLiteral("memory")); });
    connect(&memory_, &MemoryTraces::changed, this, &Wavelore::showMemoryTraces);
    connect(memoryWindow_, &MemoryTraceWindow::viewChanged, this, &Wavelore::showTraceView);
}

// The trace stores the current S11 and S21 lists, named from the time of day and the S11 list.
void Wavelore::storeMemoryTrace()
{
    const auto [s11, s21] = currentData();
    if (s11->empty()) {
        fileDialogs.warning(this, QStringLiteral("No data to store"),
                            QStringLiteral("There is no sweep to keep as a memory trace."));
        return;
    }
    // store() reports false when MAX_TRACES traces are already kept. Nothing is stored then, and
    // the user is told to remove one.
    if (!memory_.store(s11, s21, MemoryTraces::defaultName(QTime::currentTime(), *s11)))
        fileDialogs.warning(this, QStringLiteral("Memory full"),
                            QStringLiteral("At most %1 memory traces are kept. Remove one in \"Memory ...\" first.")
                                .arg(MemoryTraces::MAX_TRACES));
}

void Wavelore::showMemoryTraces()
{
    std::vector<Chart::MemoryDrawing> shown;
    // Only traces marked as shown are drawn, each in its stored RGBA colour. Hidden traces stay in
    // memory.
    for (const MemoryTrace &trace : memory_.traces())
        if (trace.shown)
            shown.push_back({{trace.s11, trace.s21}, QColor::fromRgba(trace.color)});
    charts().setMemoryTraces(std::move(shown));
}

void Wavelore::showTraceView()
{
    // A trace that is no longer found, for example one just removed, falls back to the plain data
    // view.
    const MemoryTrace *trace = memory_.find(memoryWindow_->viewMemory());
    const TraceView view = trace ? memoryWindow_->view() : TraceView::data;
    if (view == TraceView::data) {
        charts().setTraceView(TraceView::data);
        markerSet().setTraceView(TraceView::data, nullptr, nullptr, {});
        return;
    }
    // The charts and the markers switch together, so the read-outs describe the same lists as the
    // traces.
    charts().setTraceView(view, {trace->s11, trace->s21}, trace->name);
    markerSet().setTraceView(view, trace->s11, trace->s21, trace->name);
}

}  // namespace wavelore
