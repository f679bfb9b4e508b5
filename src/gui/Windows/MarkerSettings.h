#pragma once
// Chooses the read-out fields of every marker and whether marker names are drawn in the
// marker colour, with a live example marker. Nothing is stored before Apply or OK.

#include <QCheckBox>
#include <QListView>
#include <QStandardItemModel>
#include <QStringList>
#include <QWidget>

namespace wavelore {

class Marker;
class Wavelore;

class MarkerSettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto KEY_COLORED_MARKER_NAMES = "ColoredMarkerNames";

    explicit MarkerSettingsWindow(Wavelore *app);
    ~MarkerSettingsWindow() override;

    QStringList savedFieldSelection;    // in force, as stored
    QStringList currentFieldSelection;  // being edited
    Marker *exampleMarker = nullptr;
    QCheckBox *checkboxColouredMarker = nullptr;
    QListView *fieldSelectionView = nullptr;
    QStandardItemModel *model = nullptr;

public slots:
    void updateMarker();
    void updateField(QStandardItem *field);
    void applyButtonClick();
    void okButtonClick();
    void cancelButtonClick();
    void defaultButtonClick();
    void update_displayed_data_form();

private:
    Wavelore *app;
};

}  // namespace wavelore
