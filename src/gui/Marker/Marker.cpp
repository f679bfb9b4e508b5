/*
 * Keeps a marker's place in a sweep and its read-out texts. A frequency set by text or number is
 * matched to a sample by findLocation, which also records the neighbouring frequencies that stepUp
 * and stepDown move to; markers without a given frequency are spread across the sweep.
 * refreshLabels recomputes everything with signals blocked, then emits readoutsChanged and
 * frequencyTextChanged only for what changed. A MarkerGroup shares the list of shown fields, and a
 * marker's own field selection overrides it.
 */
#include "gui/Marker/Marker.h"

#include "core/Formatting.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace wavelore {

MarkerGroup::MarkerGroup(QStringList fields, QObject *parent) : QObject(parent), fields_(std::move(fields)) {}

void MarkerGroup::setFields(const QStringList &fields)
{
    fields_ = fields;
    emit fieldsChanged();
}

// Index 0 is also the fallback for any index out of range; the constructor gives every marker
// COLORS[1].
const std::array<QColor, 7> Marker::COLORS = {
    QColor(128, 128, 128), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
    QColor(0, 255, 255),   QColor(255, 0, 255), QColor(255, 255, 0),
};

QColor Marker::defaultColorOnDark(int index)
{
    const QColor light = defaultColor(index);
    // Only pure blue is lightened for dark backgrounds; every other colour stays as on light.
    return light == QColor(0, 0, 255) ? QColor(90, 150, 255) : light;
}

QColor Marker::defaultColor(int index)
{
    return index >= 0 && index < static_cast<int>(COLORS.size()) ? COLORS[static_cast<std::size_t>(index)]
                                                                 : COLORS[0];
}

// An empty name becomes "Marker <index>", so index 3 gives "Marker 3".
Marker::Marker(const QString &name_, int index_, MarkerGroup *group_, QObject *parent)
    : QObject(parent), name(name_.isEmpty() ? QStringLiteral("Marker %1").arg(index_) : name_),
      color(COLORS[1]), index(index_), group(group_)
{
    if (group)
        connect(group, &MarkerGroup::fieldsChanged, this, [this] {
            // A marker with its own field selection does not follow group changes.
            if (!field_selection)
                emit fieldsChanged();
        });
}

void Marker::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    emit activeChanged(active);
}

void Marker::setFrequency(const QString &frequency)
{
    freq = parse_frequency(QStringView(frequency));
    // parse_frequency gives a negative value for text that does not parse, so only a valid
    // frequency counts as given.
    givenFrequency_ = freq >= 0;
    emit updated(this);
}

void Marker::setFrequency(std::int64_t frequency)
{
    freq = parse_frequency(frequency);
    givenFrequency_ = freq >= 0;
    emit updated(this);
}

void Marker::moveTo(std::int64_t frequency)
{
    setFrequency(frequency);
    // The text is recorded together with the frequency it shows, so updateLabels skips formatting
    // again while the marker stays on that sample.
    frequencyText_ = format_frequency_inputs(static_cast<double>(frequency));
    frequencyTextOf_ = frequency;
    emit frequencyTextChanged();
}

bool Marker::stepUp()
{
    if (nextFrequency == -1)
        return false;
    moveTo(nextFrequency);
    return true;
}

bool Marker::stepDown()
{
    if (previousFrequency == -1)
        return false;
    moveTo(previousFrequency);
    return true;
}

void Marker::findLocation(const DataList &data)
{
    location = -1;
    nextFrequency = -1;
    previousFrequency = -1;
    // Whatever the outcome, the neighbours changed.
    struct Announce {
        Marker *marker;
        // The destructor emits on every return path below, after location and neighbours are
        // final.
        ~Announce() { emit marker->readoutsChanged(); }
    } announce{this};
    if (data.empty() || freq < 0)  // a negative frequency is a text that did not parse
        return;
    const std::size_t n = data.size();
    if (n == 1) {
        // No step to measure "near" by: a single sample is where the marker can sit.
        location = 0;
        return;
    }
    // The first and last spacings widen the sweep by half a step at each end. Example: samples at
    // 100, 200, 300 accept 50 to 350, while 40 leaves location at -1.
    const double lowerStep = static_cast<double>(data[1].freq - data[0].freq);
    const double upperStep = static_cast<double>(data[n - 1].freq - data[n - 2].freq);
    const double f = static_cast<double>(freq);
    if (f + lowerStep / 2 < static_cast<double>(data[0].freq) ||
        f - upperStep / 2 > static_cast<double>(data[n - 1].freq))
        return;
    // Less-or-equal: of two equally near samples the higher one wins.
    std::int64_t smallest = std::numeric_limits<std::int64_t>::max();
    // On an ascending sweep the distances shrink up to the nearest sample and then grow, and the
    // first growth marks i-1 as nearest. Example: samples 100, 200, 300 and freq 240 give
    // distances 140, 40, 60; at i = 2 the distance grows, so location is 1, next 300 and previous
    // 100.
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t distance = std::llabs(data[i].freq - freq);
        if (distance <= smallest) {
            smallest = distance;
            continue;
        }
        location = static_cast<int>(i - 1);
        nextFrequency = data[i].freq;
        // At i = 1 the nearest sample is the first one, which has no lower neighbour.
        if (i >= 2)
            previousFrequency = data[i - 2].freq;
        return;
    }
    // The distances never grew, so the last sample is nearest and has no upper neighbour.
    location = static_cast<int>(n - 1);
    previousFrequency = data[n - 2].freq;
}

void Marker::resetLabels()
{
    for (QString &text : texts)
        text.clear();
    emit readoutsChanged();
}

void Marker::refreshLabels(const DataList &s11, const DataList &s21, bool settled)
{
    const auto textsBefore = texts;
    const QString frequencyBefore = frequencyText_;
    const std::array<std::int64_t, 2> neighboursBefore{previousFrequency, nextFrequency};
    {
        // Blocks the emissions inside resetLabels, findLocation and applyReadouts, so listeners
        // see at most one of each signal per refresh.
        const QSignalBlocker quiet(this);
        resetLabels();
        updateLabels(s11, s21, settled);
    }
    // Texts and neighbours are compared by value, so a refresh that changes nothing stays silent.
    if (texts != textsBefore || neighboursBefore != std::array<std::int64_t, 2>{previousFrequency, nextFrequency})
        emit readoutsChanged();
    if (frequencyText_ != frequencyBefore)
        emit frequencyTextChanged();
}

void Marker::updateLabels(const DataList &s11, const DataList &s21, bool settled)
{
    if (s11.empty())
        return;
    const auto n = static_cast<std::int64_t>(s11.size());
    // With a given frequency, false means the running sweep has not reached it yet, and nothing is
    // updated this time.
    if (givenFrequency_ && !placeAtGivenFrequency(s11, settled))
        return;
    if (location == -1) {
        // Spread evenly: marker 1 on the first sample, the last marker on the last.
        const int markers = group ? group->count() : 0;
        std::int64_t spread = 0;
        if (index > 0 && markers > 1)
            spread = std::min<std::int64_t>((index - 1) * (n - 1) / (markers - 1), n - 1);
        location = static_cast<int>(spread);
    }
    if (location < 0 || location >= n) {
        // Not measured yet while a sweep runs: keep the place. Beyond a shorter sweep that is
        // complete: start over at the first sample next time, and show no stale frequency.
        if (settled) {
            location = 0;
            frequencyText_.clear();
            emit frequencyTextChanged();
        }
        return;
    }
    const auto at = static_cast<std::size_t>(location);
    // Formatting a frequency is dear and the sample's usually the one shown before.
    if (s11[at].freq != frequencyTextOf_ || frequencyText_.isEmpty()) {
        frequencyText_ = format_frequency_inputs(static_cast<double>(s11[at].freq));
        frequencyTextOf_ = s11[at].freq;
    }
    // Emitted even when the text is unchanged; refreshLabels blocks it and compares the texts
    // instead.
    emit frequencyTextChanged();
    store(at, s11, s21);
    // s21 counts for the read-outs only when it is as long as s11.
    applyReadouts(marker::markerReadouts(*this, s21.size() == s11.size(), returnloss_is_positive));
}

bool Marker::placeAtGivenFrequency(const DataList &s11, bool settled)
{
    findLocation(s11);
    if (location != -1)
        return true;
    // A sweep grows from its first sample, so a frequency below it can never be reached and is
    // placed at once; above the last sample it waits until the sweep has settled.
    const bool below = freq < s11.front().freq;
    if (!settled && !below)
        return false;  // the sweep has not come so far yet
    // Outside a sweep that will not reach it: the nearer end, and the neighbour beside it.
    const std::size_t n = s11.size();
    location = below ? 0 : static_cast<int>(n - 1);
    if (n > 1) {
        if (below)
            nextFrequency = s11[1].freq;
        else
            previousFrequency = s11[n - 2].freq;
    }
    emit readoutsChanged();
    return true;
}

void Marker::applyReadouts(const marker::Readouts &readouts)
{
    // Only fields with a value are overwritten; empty ones keep their text, which refreshLabels
    // clears beforehand.
    for (std::size_t i = 0; i < readouts.size(); ++i)
        if (readouts[i])
            texts[i] = *readouts[i];
    emit readoutsChanged();
}

QString Marker::readout(const QString &label_id) const
{
    const std::optional<std::size_t> at = marker::fieldIndex(label_id);
    // An unknown label id reads as empty text.
    return at ? texts[*at] : QString();
}

void Marker::setFieldSelection(const QStringList &fields)
{
    field_selection = fields;
    emit fieldsChanged();
}

const QStringList &Marker::activeLabels() const
{
    // The marker's own selection comes first, then the group's fields, then the defaults.
    if (field_selection)
        return *field_selection;
    return group ? group->fields() : marker::default_label_ids();
}

std::pair<QStringList, QStringList> Marker::formColumns() const
{
    QStringList fields;
    // Keeps only known ids, once each, in the order given.
    for (const QString &id : activeLabels())
        if (marker::fieldIndex(id) && !fields.contains(id))  // a label sits in one row only
            fields.append(id);
    // Up to three fields fit in one column. More are split with the extra one on the left, so five
    // fields give three and two.
    if (fields.size() <= 3)
        return {fields, {}};
    const qsizetype left = (fields.size() + 1) / 2;
    return {fields.mid(0, left), fields.mid(left)};
}

void Marker::setName(const QString &newName)
{
    name = newName;
    emit nameChanged();
}

void Marker::setColor(const QColor &newColor)
{
    // An invalid colour, such as a cancelled colour dialog returns, leaves the colour unchanged.
    if (!newColor.isValid())
        return;
    color = newColor;
    emit colorChanged();
}

}  // namespace wavelore
