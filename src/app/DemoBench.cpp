/*
 * Lists what demo mode can put on the simulated instrument and builds the group that switches
 * between them. Each label goes into the group in table order, so a chosen index maps straight
 * back to that row's device description, which the shared device switch then connects. When a
 * calibration window is present, it gets three callbacks: one picks a bench entry, one reads the
 * current entry, and one turns the device around.
 */
#include "app/DemoBench.h"

#include "app/SimulatorChoice.h"
#include "core/Logging.h"
#include "gui/Controls/SimulatedBench.h"
#include "gui/Windows/CalibrationWindow.h"
#include "gui/Wavelore.h"

#include <iterator>

namespace wavelore {

namespace {
struct BenchChoice {
    const char *label;
    const char *device;
};
// The demo filter's pass band and the antenna's resonance lie inside the first sweep's range.
const BenchChoice BENCH_CHOICES[] = {
    {"Demo filter", SimulatorChoice::DEMO_DEVICE},
    {"Short", "short"},
    {"Open", "open"},
    {"Load", "load"},
    {"Through", "through"},
    {"Open-ended cable (10 m)", "line:length=10,term=open"},
    {"Resonant antenna", "antenna:f0=28.5M"},
};
}  // namespace

QString demoBenchDevice(int index)
{
    return QLatin1String(BENCH_CHOICES[index].device);
}

void addBenchGroup(Wavelore &window, std::shared_ptr<sim::DeviceSwitch> bench)
{
    QStringList labels;
    for (const BenchChoice &choice : BENCH_CHOICES)
        labels << QLatin1String(choice.label);
    // Indexes past the end of the table are ignored, so only listed entries reach the switch and
    // the log.
    auto *group = new SimulatedBench(labels, [bench](int index) {
        if (index >= int(std::size(BENCH_CHOICES)))
            return;
        bench->connect(demoBenchDevice(index));
        log::getLogger().info("Simulated instrument now measures: %s", BENCH_CHOICES[index].label);
    });
    // The calibration assistant puts each standard it asks for on the bench itself.
    if (auto *calibration = qobject_cast<CalibrationWindow *>(window.windows.value(QStringLiteral("calibration"))))
        calibration->setBench({[group](const QString &entry) { group->device_input->setCurrentText(entry); },
                               [group] { return group->device_input->currentText(); },
                               [bench] { bench->turnAround(); }});
    QWidget *serialGroup = window.serialPortInput()->parentWidget();
    // indexOf gives a negative value when the serial group is not in the column; -1 is passed to
    // insertWidget in that case, otherwise the position just after the serial group.
    const int at = window.left_column()->indexOf(serialGroup);
    window.left_column()->insertWidget(at < 0 ? -1 : at + 1, group);
}

}  // namespace wavelore
