#pragma once
// The marker panel: one row per marker of the set, the delta marker switch, the button
// that shows or hides the read-out column and "Locked" (no marker under mouse control).
// It follows markers added to and removed from the set.

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

class QSettings;

namespace wavelore {

class Marker;
class MarkerSet;

class MarkerControl : public QGroupBox {
    Q_OBJECT
public:
    static constexpr auto KEY_MARKERS_VISIBLE = "MarkersVisible";

    // The read-out column the panel shows and hides; without one it counts as shown.
    struct ReadoutColumn {
        std::function<bool()> isShown;
        std::function<void(bool)> setShown;
    };

    MarkerControl(MarkerSet &markers, QSettings &settings, ReadoutColumn column = {});

    QFormLayout *formLayout = nullptr;
    QCheckBox *check_delta = nullptr;
    QPushButton *showMarkerButton = nullptr;
    QRadioButton *lock_radiobutton = nullptr;

public slots:
    void toggle_delta();
    void toggle_frame();

private:
    bool columnShown() const;
    // Rows of markers added and removed after start-up, just above the delta switch.
    void addRow(Marker *marker);
    void removeRow(Marker *marker);

    MarkerSet &markers;
    QSettings &settings;
    ReadoutColumn column;
};

}  // namespace wavelore
