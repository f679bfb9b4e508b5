#pragma once
// Every choice about how data are shown: colours, sizes, marker drawing, the sign of
// return loss, font size, band shading, VSWR reference values, the number of markers and
// which chart stands in each cell of the main window's grid. Each choice is stored the
// moment it changes and pushed to the charts and markers it concerns. The constructor
// loads the stored choices and applies them: it is the display settings' start-up loader.

#include "gui/Dialogs.h"
#include "gui/Settings/DisplaySettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QSettings;

namespace wavelore {

class BandsModel;
class BandsWindow;
class ChartGrid;
class ChartSet;
class MarkerSet;
class MarkerSettingsWindow;

class DisplaySettingsWindow : public QWidget {
    Q_OBJECT
public:
    // What the window changes.
    struct Services {
        ChartSet &charts;
        ChartGrid &grid;
        MarkerSet &markers;
        BandsModel &bands;
        QSettings &settings;
    };
    // Names of the colours that setColor takes.
    static constexpr auto BACKGROUND = "background";
    static constexpr auto FOREGROUND = "foreground";
    static constexpr auto TEXT = "text";
    static constexpr auto BANDS = "bands";
    static constexpr auto VSWR = "vswr";
    static constexpr auto LIMIT = "limit";
    static constexpr auto FAILING = "failing";
    static constexpr auto NONE = "None";

    explicit DisplaySettingsWindow(Services services, const QIcon &icon = {}, QWidget *parent = nullptr,
                                   Dialogs dialogs = Dialogs::standard());

    // The colour picker and the VSWR value's question; tests answer them.
    Dialogs dialogs;
    // The choices in force.
    const DisplaySettings &current() const { return current_; }

    // Options.
    QRadioButton *returnloss_negative = nullptr;
    QRadioButton *returnloss_positive = nullptr;
    QCheckBox *show_lines_option = nullptr;
    QCheckBox *dark_mode_option = nullptr;
    QPushButton *btn_sweep_color = nullptr;
    QPushButton *btn_secondary_sweep_color = nullptr;
    QPushButton *btn_reference_color = nullptr;
    QPushButton *btn_secondary_reference_color = nullptr;
    QSpinBox *point_size_input = nullptr;
    QSpinBox *line_thickness_input = nullptr;
    QSpinBox *marker_size_input = nullptr;
    QCheckBox *show_marker_number_option = nullptr;
    QCheckBox *filled_marker_option = nullptr;
    QRadioButton *marker_at_center = nullptr;
    QRadioButton *marker_at_tip = nullptr;
    // Displayed charts, by grid row and column.
    std::array<std::array<QComboBox *, 3>, 2> chart_dropdowns{};
    // Markers.
    QPushButton *btn_add_marker = nullptr;
    QPushButton *btn_remove_marker = nullptr;
    QPushButton *btn_marker_settings = nullptr;
    MarkerSettingsWindow *marker_window = nullptr;
    // Chart colours.
    QCheckBox *use_custom_colors = nullptr;
    QPushButton *btn_background_color = nullptr;
    QPushButton *btn_foreground_color = nullptr;
    QPushButton *btn_text_color = nullptr;
    // Font.
    QComboBox *font_dropdown = nullptr;
    // Bands.
    QCheckBox *show_bands = nullptr;
    QPushButton *btn_bands_color = nullptr;
    QPushButton *btn_manage_bands = nullptr;
    BandsWindow *bands_window = nullptr;
    // VSWR reference values.
    QPushButton *btn_vswr_color = nullptr;
    QComboBox *vswr_marker_dropdown = nullptr;
    QPushButton *btn_add_vswr = nullptr;
    QPushButton *btn_remove_vswr = nullptr;
    // Limit lines and the samples beyond them.
    QPushButton *btn_limit_color = nullptr;
    QPushButton *btn_failing_color = nullptr;

public slots:
    void changeReturnLoss();
    void changeShowLines();
    void changeShowMarkerNumber();
    void changeFilledMarkers();
    void changeMarkerAtTip();
    void changePointSize(int size);
    void changeLineThickness(int size);
    // Only an even size counts; the charts get half of it.
    void changeMarkerSize(int size);
    // An odd size typed into the box is raised by one.
    void validateMarkerSize();
    // An invalid colour (a cancelled dialog) changes nothing.
    void setSweepColor(const QColor &color);
    void setSecondarySweepColor(const QColor &color);
    void setReferenceColor(const QColor &color);
    void setSecondaryReferenceColor(const QColor &color);
    // For BACKGROUND, FOREGROUND, TEXT, BANDS, VSWR, LIMIT and FAILING.
    void setColor(const QString &name, const QColor &color);
    void changeDarkMode();
    void changeCustomColors();
    void changeFont();
    void setShowBands(bool show);
    void displayBandsWindow();
    void displayMarkerWindow();
    void addMarker();
    void removeMarker();
    void addVSWRMarker();
    void removeVSWRMarker();
    void changeChart(int row, int column, const QString &name);

private:
    // A colour choice: its button, the key and the member that keep it.
    struct ColorChoice {
        QPushButton *button;
        const char *key;
        QColor DisplaySettings::*member;
    };
    QWidget *buildOptions();
    QWidget *buildDisplayedCharts();
    QWidget *buildMarkers();
    QWidget *buildChartColors();
    QWidget *buildFont();
    QWidget *buildBands();
    QWidget *buildVswrMarkers();
    QWidget *buildLimits();
    QPushButton *colorButton(const QString &name, const char *key, QColor DisplaySettings::*member);
    void showColor(const ColorChoice &choice);
    // Keeps, shows and stores a valid colour; false for an invalid one.
    bool takeColor(const QString &name, const QColor &color);
    void store(const char *key, const QVariant &value);
    void applyStyle();
    void showControls();
    void connectControls();

    ChartSet &charts;
    ChartGrid &grid;
    MarkerSet &markers;
    BandsModel &bands;
    QSettings &settings;
    DisplaySettings current_;
    QHash<QString, ColorChoice> colors;
};

}  // namespace wavelore
