#pragma once
// A frequency marker without widgets: the sample of the current sweep it pins, whether
// mouse and keys move it, its read-out texts, name and colour. Charts draw it at
// `location` in `color` and move it with setFrequency; its owner re-locates it on every
// `updated`. The widgets that show it live in gui/Marker/Widget.h.

#include "core/Marker/Readouts.h"
#include "core/Marker/Values.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace wavelore {

// What the markers of one set share: the field selection of markers without one of their
// own, and how many markers there are (the default positions spread over that many).
class MarkerGroup : public QObject {
    Q_OBJECT
public:
    explicit MarkerGroup(QStringList fields = marker::default_label_ids(), QObject *parent = nullptr);

    const QStringList &fields() const { return fields_; }
    void setFields(const QStringList &fields);
    int count() const { return count_; }
    void setCount(int count) { count_ = count; }

signals:
    void fieldsChanged();

private:
    QStringList fields_;
    int count_ = 0;
};

class Marker : public QObject, public marker::Value {
    Q_OBJECT
public:
    // Default colours by marker number; numbers from 7 on get COLORS[0].
    static const std::array<QColor, 7> COLORS;
    static QColor defaultColor(int index);
    // The default in dark mode: the same, except where it would be hard to read on black.
    static QColor defaultColorOnDark(int index);

    // index is 1-based within the group; 0 for a marker of its own (an example, the delta).
    // Without a name the marker is "Marker <index>".
    explicit Marker(const QString &name = {}, int index = 0, MarkerGroup *group = nullptr,
                    QObject *parent = nullptr);

    QString name;
    QColor color;
    const int index;
    // Index of the marker's sample in the current S11 list, -1 when not placed.
    int location = -1;
    bool returnloss_is_positive = false;
    // Frequencies of the samples next to the marker's, -1 for none (set by findLocation).
    std::int64_t nextFrequency = -1;
    std::int64_t previousFrequency = -1;

    // The marker that mouse and keys move.
    bool active() const { return active_; }
    void setActive(bool active);

    // freq = parse_frequency of the argument (-1 when it does not parse); emits updated.
    void setFrequency(const QString &frequency);
    void setFrequency(std::int64_t frequency);
    // setFrequency, then shows that frequency as the marker's frequency text.
    void moveTo(std::int64_t frequency);
    // Moves to the next higher (lower) sample found by the last findLocation; false when
    // there is none.
    bool stepUp();
    bool stepDown();

    // Places the marker on the sample of data (ascending frequencies) nearest to freq,
    // the higher one on a tie; unplaced when freq lies more than half a step outside.
    // Also sets the step neighbours.
    void findLocation(const DataList &data);
    void resetLabels();
    // Places the marker, shows its sample's frequency as the frequency text, stores the
    // sample window and fills the read-outs. A marker the user put at a frequency goes to
    // the sample nearest to it, or to the nearer end of a sweep that does not reach it; an
    // unplaced one goes to its default position; otherwise the marker keeps its index.
    // `settled` is false while a sweep still fills the lists: a marker beyond them then
    // keeps its place and shows nothing yet.
    void updateLabels(const DataList &s11data, const DataList &s21data, bool settled = true);
    // resetLabels and updateLabels for new lists, announcing only what changed: a sweep's
    // segment elsewhere leaves the marker's widgets alone.
    void refreshLabels(const DataList &s11data, const DataList &s21data, bool settled);

    // Whether a frequency was given (typed, dragged, stepped): such a marker follows that
    // frequency across sweeps of another range rather than keeping its sample index.
    bool hasGivenFrequency() const { return givenFrequency_; }

    // The frequency as shown in the marker's box.
    const QString &frequencyText() const { return frequencyText_; }
    // The read-out text of a field id; empty for an unknown id.
    QString readout(const QString &label_id) const;

    // A selection of the marker's own; without one the group's (or the default) applies.
    void setFieldSelection(const QStringList &fields);
    const QStringList &activeLabels() const;
    // Field ids shown in the left and right read-out columns, in order.
    std::pair<QStringList, QStringList> formColumns() const;

    void setName(const QString &name);
    // An invalid colour (a cancelled dialog) is ignored.
    void setColor(const QColor &color);
    QString colorKey() const { return QStringLiteral("Marker%1Color").arg(index); }

signals:
    // The frequency was set: the owner locates the marker and refreshes its read-outs.
    void updated(wavelore::Marker *marker);
    void activeChanged(bool active);
    void colorChanged();
    void nameChanged();
    void fieldsChanged();
    // Read-outs or step neighbours changed.
    void readoutsChanged();
    void frequencyTextChanged();

protected:
    void applyReadouts(const marker::Readouts &texts);

private:
    MarkerGroup *group;
    std::optional<QStringList> field_selection;
    std::array<QString, marker::FIELD_COUNT> texts;
    QString frequencyText_;
    std::int64_t frequencyTextOf_ = -1;  // the frequency frequencyText_ shows
    bool active_ = false;
    bool givenFrequency_ = false;

    // The given frequency's place in s11: false (and unplaced) while a running sweep has
    // not reached it yet.
    bool placeAtGivenFrequency(const DataList &s11, bool settled);
};

}  // namespace wavelore
