#pragma once
// The marker read-out fields and the small window of samples a marker keeps, from which
// both the marker and the delta marker compute their read-outs.

#include "core/RFTools.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class QSettings;

namespace wavelore::marker {

struct Label {
    QString label_id;  // what the settings store keeps
    QString name;      // caption before the value
    QString description;
    bool default_active = false;
};

inline constexpr std::size_t FIELD_COUNT = 25;

// Positions of the fields in TYPES.
enum Field : std::size_t {
    ActualFreq,
    Lambda,
    Impedance,
    Admittance,
    SerR,
    SerLC,
    SerL,
    SerC,
    ParR,
    ParLC,
    ParL,
    ParC,
    Vswr,
    ReturnLoss,
    S11Mag,
    S11Q,
    S11Z,
    S11Phase,
    S11Polar,
    S11GroupDelay,
    S21Gain,
    S21Mag,
    S21Phase,
    S21Polar,
    S21GroupDelay,
};

// Every field in the order of the settings list.
extern const std::array<Label, FIELD_COUNT> TYPES;

// The ids of the fields shown by default, in table order.
const QStringList &default_label_ids();

// Position of a field id in TYPES.
std::optional<std::size_t> fieldIndex(const QString &label_id);

inline constexpr auto KEY_MARKER_FIELDS = "MarkerFields";

// The stored field selection: the default when the key is absent, none when an empty
// list was stored. Unknown ids are dropped; a list of nothing but unknown ids is
// damaged and gives the default.
QStringList readMarkerFields(QSettings &settings);
void writeMarkerFields(QSettings &settings, const QStringList &fields);

// The samples around a marker's position: entry 1 is the marker's own sample, entry 0
// the one below (itself at the first sample) and entry 2, when there is one, the one
// above. groupDelay(window, 1) equals the group delay at the marker's position in the
// full list.
class Value {
public:
    explicit Value(std::int64_t freq = 0, DataList s11data = {}, DataList s21data = {});

    std::int64_t freq = 0;
    DataList s11data;
    DataList s21data;

    // Keeps the window around sample index of s11 (index < s11.size()). The S21 window
    // is cut the same way when s21 holds that index, and is empty otherwise.
    void store(std::size_t index, const DataList &s11, const DataList &s21);
};

}  // namespace wavelore::marker
