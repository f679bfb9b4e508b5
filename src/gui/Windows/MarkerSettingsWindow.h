#pragma once
// Chooses the read-out fields of every marker and whether marker names are drawn in the
// marker colour, with a live example marker. Nothing is stored before Apply or OK.

#include "gui/Marker/MarkerSet.h"

#include <QCheckBox>
#include <QIcon>
#include <QListView>
#include <QStandardItemModel>
#include <QStringList>
#include <QWidget>

class QSettings;

namespace wavelore {

class Marker;
class MarkerView;

class MarkerSettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto KEY_COLORED_MARKER_NAMES = MarkerSet::KEY_COLORED_MARKER_NAMES;

    // Applies to the markers of the set and stores in settings.
    MarkerSettingsWindow(MarkerSet &markers, QSettings &settings, const QIcon &icon = {});
    ~MarkerSettingsWindow() override;

    QStringList savedFieldSelection;    // in force, as stored
    QStringList currentFieldSelection;  // being edited
    Marker *exampleMarker = nullptr;
    MarkerView *exampleView = nullptr;
    QCheckBox *checkboxColouredMarker = nullptr;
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
    QListView *fieldSelectionView = nullptr;
    MarkerSet &markers;
    QSettings &settings;
};

}  // namespace wavelore
