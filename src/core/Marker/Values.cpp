/*
 * Defines the table of marker read-out fields, the stored choice of which fields are shown, and
 * the window of samples a marker keeps. The default choice is derived once from the default_active
 * flags of TYPES. fieldIndex maps a stored id back to its table position. readMarkerFields checks,
 * in order, an absent key, an empty stored value, then each id, and falls back to the defaults
 * when no known id remains.
 */
#include "core/Marker/Values.h"

#include "core/Logging.h"
#include "core/Settings/Store.h"

#include <QSettings>

namespace wavelore::marker {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Marker.Values");
}

Label field(const char *id, const char *name, const char *description, bool active)
{
    return {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(description), active};
}

// The window around index: the sample below (itself at the first), the sample, the one above.
DataList window(const DataList &list, std::size_t index)
{
    // An index past the end gives an empty window, which store then treats as no marker sample.
    if (index >= list.size())
        return {};
    // At the first sample the marker's own sample stands in as the one below: for a list of 5,
    // index 0 gives {list[0], list[0], list[1]} and index 4 gives {list[3], list[4]}.
    const std::size_t below = index == 0 ? 0 : index - 1;
    DataList out{list[below], list[index]};
    if (index + 1 < list.size())
        out.push_back(list[index + 1]);
    return out;
}
}  // namespace

const std::array<Label, FIELD_COUNT> TYPES = {
    field("actualfreq", "Frequency", "Actual frequency", true),
    field("lambda", "Wavelength", "Wavelength", false),
    field("impedance", "Impedance", "Impedance", true),
    field("admittance", "Admittance", "Admittance", false),
    field("serr", "Series R", "Series R", false),
    field("serlc", "Series X", "Series equivalent L/C", false),
    field("serl", "Series L", "Series equivalent L", true),
    field("serc", "Series C", "Series equivalent C", true),
    field("parr", "Parallel R", "Parallel R", true),
    field("parlc", "Parallel X", "Parallel equivalent L/C", true),
    field("parl", "Parallel L", "Parallel equivalent L", false),
    field("parc", "Parallel C", "Parallel equivalent C", false),
    field("vswr", "VSWR", "VSWR", true),
    field("returnloss", "Return loss", "Return loss", true),
    field("s11mag", "|S11|", "S11 Magnitude", false),
    field("s11q", "Quality factor", "S11 Quality factor", true),
    field("s11z", "S11 |Z|", "S11 Z Magnitude", false),
    field("s11phase", "S11 Phase", "S11 Phase", true),
    field("s11polar", "S11 Polar", "S11 Polar", false),
    field("s11groupdelay", "S11 Group Delay", "S11 Group Delay", false),
    field("s21gain", "S21 Gain", "S21 Gain", true),
    field("s21mag", "|S21|", "S21 Magnitude", false),
    field("s21phase", "S21 Phase", "S21 Phase", true),
    field("s21polar", "S21 Polar", "S21 Polar", false),
    field("s21groupdelay", "S21 Group Delay", "S21 Group Delay", false),
};

const QStringList &default_label_ids()
{
    // Built once, on the first call, in TYPES order; with the flags above it holds 12 ids,
    // starting actualfreq, impedance, serl.
    static const QStringList ids = [] {
        QStringList out;
        for (const Label &label : TYPES)
            if (label.default_active)
                out.append(label.label_id);
        return out;
    }();
    return ids;
}

std::optional<std::size_t> fieldIndex(const QString &label_id)
{
    for (std::size_t i = 0; i < TYPES.size(); ++i)
        if (TYPES[i].label_id == label_id)
            return i;
    return std::nullopt;
}

QStringList readMarkerFields(QSettings &settings)
{
    // An absent key means no choice was ever stored, so the defaults apply; this is checked before
    // the value is read.
    if (!settings.contains(KEY_MARKER_FIELDS))
        return default_label_ids();
    const QVariant stored = settings.value(KEY_MARKER_FIELDS);
    // The store writes an empty list as an invalid value; a blank text means the same.
    if (!stored.isValid())
        return {};
    // Blank ids joined together: a single empty text, or a list of nothing but empty texts, both
    // count as an empty choice and not as unknown ids.
    if ((stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QStringList) &&
        stored.toStringList().join(QString()).isEmpty())
        return {};
    const QStringList ids = stored.toStringList();
    QStringList known;
    for (const QString &id : ids) {
        if (fieldIndex(id))
            known.append(id);
        else
            logger().warning("Ignoring unknown marker field %s", id);
    }
    // Any dropped id marks the setting as damaged, so {vswr, bogus} is reported but still gives
    // {vswr}.
    if (known.size() != ids.size())
        reportDamagedSetting(settings, QString::fromLatin1(KEY_MARKER_FIELDS));
    if (known.isEmpty()) {
        logger().warning("Stored marker fields cannot be read; using the default fields");
        return default_label_ids();
    }
    return known;
}

void writeMarkerFields(QSettings &settings, const QStringList &fields)
{
    settings.setValue(KEY_MARKER_FIELDS, fields);
}

Value::Value(std::int64_t freq_, DataList s11, DataList s21)
    : freq(freq_), s11data(std::move(s11)), s21data(std::move(s21))
{
}

void Value::store(std::size_t index, const DataList &s11, const DataList &s21)
{
    s11data = window(s11, index);
    // The S21 window is cut only when the S11 one exists, so an index past the end of S11 leaves
    // both lists empty.
    s21data = s11data.empty() ? DataList{} : window(s21, index);
}

}  // namespace wavelore::marker
