/*
 * Builds the demo-mode box, which holds one combo box filled with the given choices and passes
 * each chosen index to the callback.
 */
#include "gui/Controls/SimulatedBench.h"

#include <QFormLayout>

namespace wavelore {

SimulatedBench::SimulatedBench(const QStringList &choices, std::function<void(int)> connect_, QWidget *parent)
    : QGroupBox(QStringLiteral("Simulated instrument"), parent)
{
    setMaximumWidth(250);
    auto *layout = new QFormLayout(this);
    device_input = new QComboBox(this);
    device_input->addItems(choices);
    device_input->setToolTip(QStringLiteral("What the next sweep measures, through the instrument's errors"));
    layout->addRow(QStringLiteral("Connected"), device_input);
    connect(device_input, &QComboBox::currentIndexChanged, this, [connect_ = std::move(connect_)](int index) {
        // The combo box reports -1 when it has no current entry, and that index is not passed to
        // the callback.
        if (index >= 0)
            connect_(index);
    });
}

}  // namespace wavelore
