#pragma once
// The widgets of one marker, bound to its model: the panel row (frequency box, colour
// button, radio button for mouse control) and the read-out box with a caption and a value
// per selected field. Edits go to the model; the widgets follow the model's signals.

#include "gui/Inputs.h"
#include "gui/Marker/Marker.h"
#include "gui/Marker/MarkerLabel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace wavelore {

class MarkerView : public QObject {
    Q_OBJECT
public:
    // A child of the marker: it goes with it.
    explicit MarkerView(Marker *marker);
    ~MarkerView() override;

    Marker *const marker;

    MarkerFrequencyInputWidget *frequencyInput = nullptr;
    QPushButton *btnColorPicker = nullptr;
    QRadioButton *isMouseControlledRadioButton = nullptr;
    QHBoxLayout *layout = nullptr;  // frequency box, colour button, radio button
    QGroupBox *group_box = nullptr;
    // The value label of every field id.
    QHash<QString, MarkerLabel *> label;
    // Under the read-outs, while the dB charts show the sweep against a memory trace: the
    // marker's values in that view. Hidden when empty.
    QLabel *viewLine = nullptr;
    void setViewText(const QString &text);

    void buildForm();
    void setColoredText(bool flag);
    bool coloredText() const { return coloredText_; }
    void setScale(double scale);

    // A caption with the marker's name and the row of its controls, for the marker panel.
    std::pair<QLabel *, QHBoxLayout *> getRow();
    QGroupBox *get_data_layout() { return group_box; }

private:
    void pickColor();
    void showColor();
    void showReadouts();
    void applyStyleSheet();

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
