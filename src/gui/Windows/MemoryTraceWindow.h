#pragma once
// The memory traces as a small list: each with its colour, a tick to show or hide it and
// a name to edit in place; "Colour ..." and "Remove" act on the selected one. Below it,
// what the dB charts show: the sweep, or the sweep against one memory trace.

#include "core/Memory/MemoryTraces.h"
#include "core/Memory/TraceMath.h"
#include "gui/Dialogs.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <cstdint>

namespace wavelore {

class MemoryTraceWindow : public QWidget {
    Q_OBJECT
public:
    MemoryTraceWindow(MemoryTraces &memory, Dialogs dialogs, QWidget *parent = nullptr);

    QListWidget *list = nullptr;
    QPushButton *btnColor = nullptr;
    QPushButton *btnRemove = nullptr;
    QComboBox *showInput = nullptr;    // "data", "data − memory", "data / memory"
    QComboBox *memoryInput = nullptr;  // the memory trace of the view

    TraceView view() const;
    // The id of the view's memory trace; 0 for none.
    std::uint64_t viewMemory() const;
    // Chooses a view (a session's); a memory trace that does not exist gives the plain view.
    void setView(TraceView view, std::uint64_t memoryId);

signals:
    // The view or its memory trace changed (also when that trace was removed).
    void viewChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showTraces();
    std::uint64_t selectedId() const;
    MemoryTraces &memory;
    Dialogs dialogs;
};

}  // namespace wavelore
