/*
 * Lists the traces held by MemoryTraces with a colour swatch, a show tick and an editable name,
 * and picks what the dB charts show: the plain sweep, or the sweep against one trace chosen in a
 * combo box. showTraces rebuilds the list and the combo from memory.traces() on every
 * MemoryTraces::changed, keeping the selected row and the viewed trace by id, then emits
 * viewChanged. Edits in the list and the Colour and Remove buttons write back into MemoryTraces.
 * Widget signals are blocked while the widgets are refilled, so a rebuild writes nothing back.
 */
#include "gui/Windows/MemoryTraceWindow.h"

#include <QColor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace wavelore {

namespace {
// Rows and combo entries carry the trace id under this role; 0 stands for no trace.
constexpr int ID_ROLE = Qt::UserRole;

// A 14x14 square filled with the trace's colour, read as ARGB through fromRgba.
QIcon swatch(std::uint32_t color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(QColor::fromRgba(color));
    return QIcon(pixmap);
}
}  // namespace

MemoryTraceWindow::MemoryTraceWindow(MemoryTraces &memory_, Dialogs dialogs_, QWidget *parent)
    : QWidget(parent, Qt::Window), memory(memory_), dialogs(std::move(dialogs_))
{
    setWindowTitle(QStringLiteral("Memory traces"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Stored sweeps (double-click a name to rename):"), this));
    list = new QListWidget(this);
    list->setMinimumHeight(list->fontMetrics().height() * 6);
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    btnColor = new QPushButton(QStringLiteral("Colour ..."), this);
    btnRemove = new QPushButton(QStringLiteral("Remove"), this);
    buttons->addWidget(btnColor);
    buttons->addWidget(btnRemove);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto *form = new QFormLayout;
    showInput = new QComboBox(this);
    // Each entry carries its TraceView as an int, which view() and setView read back.
    for (TraceView v : {TraceView::data, TraceView::dataMinusMemory, TraceView::dataOverMemory})
        showInput->addItem(traceViewText(v), static_cast<int>(v));
    memoryInput = new QComboBox(this);
    form->addRow(QStringLiteral("Show:"), showInput);
    form->addRow(QStringLiteral("Memory:"), memoryInput);
    layout->addLayout(form);

    connect(&memory, &MemoryTraces::changed, this, &MemoryTraceWindow::showTraces);
    // One itemChanged covers both a rename and a tick, so both values are written each time.
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const auto id = item->data(ID_ROLE).toULongLong();
        memory.rename(id, item->text());
        memory.setShown(id, item->checkState() == Qt::Checked);
    });
    connect(list, &QListWidget::currentRowChanged, this, [this] {
        btnColor->setEnabled(selectedId() != 0);
        btnRemove->setEnabled(selectedId() != 0);
    });
    // The trace is looked up again by id, so a trace that has gone does nothing; only a valid
    // colour is stored.
    connect(btnColor, &QPushButton::clicked, this, [this] {
        const MemoryTrace *trace = memory.find(selectedId());
        if (!trace)
            return;
        const QColor chosen = dialogs.color(this, QColor::fromRgba(trace->color));
        if (chosen.isValid())
            memory.setColor(trace->id, chosen.rgba());
    });
    connect(btnRemove, &QPushButton::clicked, this, [this] { memory.remove(selectedId()); });
    // Either combo's change is passed on as viewChanged.
    connect(showInput, &QComboBox::currentIndexChanged, this, &MemoryTraceWindow::viewChanged);
    connect(memoryInput, &QComboBox::currentIndexChanged, this, &MemoryTraceWindow::viewChanged);
    showTraces();
}

std::uint64_t MemoryTraceWindow::selectedId() const
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->data(ID_ROLE).toULongLong() : 0;
}

// With no memory traces the view is always plain data, whatever showInput holds.
TraceView MemoryTraceWindow::view() const
{
    return memoryInput->count() == 0 ? TraceView::data : static_cast<TraceView>(showInput->currentData().toInt());
}

// An empty combo has invalid current data, which converts to 0.
std::uint64_t MemoryTraceWindow::viewMemory() const
{
    return memoryInput->currentData().toULongLong();
}

// A known id selects that trace and the requested view; an unknown one leaves the memory combo as
// it is and forces plain data. For example, setView(dataMinusMemory, 7) with no trace 7 shows
// data. Both combos are blocked so exactly one viewChanged goes out.
void MemoryTraceWindow::setView(TraceView v, std::uint64_t memoryId)
{
    const int at = memoryInput->findData(QVariant::fromValue<qulonglong>(memoryId));
    const QSignalBlocker blockMemory(memoryInput);
    const QSignalBlocker blockShow(showInput);
    if (at >= 0)
        memoryInput->setCurrentIndex(at);
    showInput->setCurrentIndex(showInput->findData(static_cast<int>(at >= 0 ? v : TraceView::data)));
    emit viewChanged();
}

void MemoryTraceWindow::showTraces()
{
    // Taken before clear() wipes the current row and the combo entry.
    const std::uint64_t selected = selectedId();
    const std::uint64_t viewed = viewMemory();
    {
        const QSignalBlocker blockList(list);
        const QSignalBlocker blockMemory(memoryInput);
        list->clear();
        memoryInput->clear();
        for (const MemoryTrace &trace : memory.traces()) {
            auto *item = new QListWidgetItem(swatch(trace.color), trace.name, list);
            item->setData(ID_ROLE, QVariant::fromValue<qulonglong>(trace.id));
            item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
            item->setCheckState(trace.shown ? Qt::Checked : Qt::Unchecked);
            if (trace.id == selected)
                list->setCurrentItem(item);
            memoryInput->addItem(swatch(trace.color), trace.name, QVariant::fromValue<qulonglong>(trace.id));
        }
        const int at = memoryInput->findData(QVariant::fromValue<qulonglong>(viewed));
        // Keeps the viewed trace if it is still listed, otherwise takes the last entry, or -1 when
        // no traces remain.
        memoryInput->setCurrentIndex(at >= 0 ? at : memoryInput->count() - 1);
        // viewed is 0 only when the combo was empty before, as when the first trace arrives; that
        // case keeps the show choice.
        if (at < 0 && viewed != 0) {
            // The view's trace was removed: back to the sweep itself.
            const QSignalBlocker blockShow(showInput);
            showInput->setCurrentIndex(0);
        }
    }
    // Set after the blockers end; with no traces, both combos are disabled.
    btnColor->setEnabled(selectedId() != 0);
    btnRemove->setEnabled(selectedId() != 0);
    showInput->setEnabled(memoryInput->count() > 0);
    memoryInput->setEnabled(memoryInput->count() > 0);
    // The view's trace may have been renamed or removed.
    emit viewChanged();
}

// Escape hides the window without closing it; other keys go on to QWidget.
void MemoryTraceWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace wavelore
