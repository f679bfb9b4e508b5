#pragma once
// The marker panel: creates the markers at start-up, one row per marker, switches the
// delta marker and shows or hides the read-out column.

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace wavelore {

class Wavelore;

class MarkerControl : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int DEFAULT_MARKER_COUNT = 3;
    // A stored count beyond this is damage, not a choice: building that many rows would
    // hang the start.
    static constexpr int MAX_MARKER_COUNT = 100;

    explicit MarkerControl(Wavelore *app);

    QFormLayout *formLayout = nullptr;
    QCheckBox *check_delta = nullptr;
    QPushButton *showMarkerButton = nullptr;
    QRadioButton *lock_radiobutton = nullptr;

public slots:
    void toggle_delta();
    void toggle_frame();

private:
    int storedMarkerCount() const;

    Wavelore *app;
};

}  // namespace wavelore
