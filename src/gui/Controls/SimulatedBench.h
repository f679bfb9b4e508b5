#pragma once
// Demo mode only: what is connected to the simulated instrument, chosen from a list.

#include <QComboBox>
#include <QGroupBox>
#include <QStringList>

#include <functional>

namespace wavelore {

class SimulatedBench : public QGroupBox {
    Q_OBJECT
public:
    // `connect` gets the index of the chosen entry; the first entry is selected at the start.
    SimulatedBench(const QStringList &choices, std::function<void(int)> connect, QWidget *parent = nullptr);

    QComboBox *device_input = nullptr;
};

}  // namespace wavelore
