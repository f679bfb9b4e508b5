#pragma once
// A frequency marker: pins one sample of the current sweep and shows the selected
// read-outs for it. Charts draw it at `location` in `color`, move it with setFrequency
// and watch `updated`; the main window re-locates it on every `updated`.

#include "core/Marker/Readouts.h"
#include "core/Marker/Values.h"
#include "gui/Inputs.h"
#include "gui/Marker/MarkerLabel.h"

#include <QColor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <optional>
#include <utility>

class QSettings;

namespace wavelore {

class Marker : public QObject, public marker::Value {
    Q_OBJECT
public:
    // Default colours by marker number; numbers from 7 on get COLORS[0].
    static const std::array<QColor, 7> COLORS;

    // With a settings store the marker counts in count(), is numbered, and takes its
    // colour and the shared field selection from the store.
    explicit Marker(const QString &name = {}, QSettings *qsettings = nullptr, QObject *parent = nullptr);
    ~Marker() override;

    // Living markers that were created with a settings store.
    static int count() { return _instances; }
    // Field ids shown by markers without a selection of their own; loaded from the
    // store whenever a marker with a settings store is created.
    static QStringList active_labels;

    QSettings *const qsettings;
    QString name;
    QColor color;
    const int index;  // 1-based among markers with a settings store, else 0
    // Index of the marker's sample in the current S11 list, -1 when not placed.
    int location = -1;
    bool returnloss_is_positive = false;

    MarkerFrequencyInputWidget *frequencyInput = nullptr;
    QPushButton *btnColorPicker = nullptr;
    QRadioButton *isMouseControlledRadioButton = nullptr;
    QHBoxLayout *layout = nullptr;  // frequency box, colour button, radio button
    QGroupBox *group_box = nullptr;
    // The value label of every field id.
    QHash<QString, MarkerLabel *> label;

    // freq = parse_frequency of the argument (-1 when it does not parse); emits updated.
    void setFrequency(const QString &frequency);
    void setFrequency(std::int64_t frequency);

    // Places the marker on the sample of data (ascending frequencies) nearest to freq,
    // the higher one on a tie; unplaced when freq lies more than half a step outside.
    // Also sets the frequency box's step neighbours.
    void findLocation(const DataList &data);
    void resetLabels();
    // Places an unplaced marker at its default position, shows its sample's frequency in
    // the box, stores the sample window and fills the read-outs.
    void updateLabels(const DataList &s11data, const DataList &s21data);

    void setFieldSelection(const QStringList &fields);
    const QStringList &activeLabels() const { return field_selection ? *field_selection : active_labels; }
    void buildForm();

    // An invalid colour (a cancelled dialog) is ignored.
    void setColor(const QColor &color);
    void setColoredText(bool flag);
    bool coloredText() const { return coloredText_; }
    void setScale(double scale);
    void update_settings();

    // A caption with the marker's name and the row of its controls, for the marker panel.
    std::pair<QLabel *, QHBoxLayout *> getRow();
    QGroupBox *get_data_layout() { return group_box; }

    // Field ids shown in the left and right read-out columns, in order.
    std::pair<QStringList, QStringList> formColumns() const;

    QString colorKey() const { return QStringLiteral("Marker%1Color").arg(index); }

signals:
    void updated(wavelore::Marker *marker);

protected:
    void applyReadouts(const marker::Readouts &texts);

private:
    static int _instances;

    QColor initialColor() const;
    void pickColor();
    void applyStyleSheet();

    std::optional<QStringList> field_selection;
    bool coloredText_ = true;
    QFormLayout *leftColumn = nullptr;
    QFormLayout *rightColumn = nullptr;
    QHash<QString, QLabel *> captions;
    // Widgets that may never get a parent (markers without a panel row): freed here unless
    // a parent widget has freed them already.
    std::array<QPointer<QWidget>, 4> ownedWidgets;
    QPointer<QHBoxLayout> ownedRow;
};

}  // namespace wavelore
