/*
 * Edits the display settings, keeps them in the settings store and pushes them to the charts,
 * markers, chart grid and bands. The constructor reads a DisplaySettings into current_, builds the
 * controls, fills them from current_ and writes the values back. It then applies every value once
 * by calling the change handlers directly, and only after that connects the controls. Each handler
 * follows the same path: it updates current_, stores its key with store() (which also writes the
 * settings store) and reapplies the style. Colour buttons are registered by name in `colors`,
 * together with their settings key and the DisplaySettings member they edit, so a single takeColor
 * serves every colour.
 */
#include "gui/Windows/DisplaySettingsWindow.h"

#include "core/NumberText.h"
#include "core/Settings/Store.h"
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Charts/LogMag.h"
#include "gui/Marker/MarkerSet.h"
#include "gui/Settings/BandsModel.h"
#include "gui/Settings/WindowScheme.h"
#include "gui/Windows/BandsWindow.h"
#include "gui/Windows/MarkerSettingsWindow.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>

namespace wavelore {

namespace {
const QString SWEEP = QStringLiteral("sweep");
const QString SECONDARY_SWEEP = QStringLiteral("secondary_sweep");
const QString REFERENCE = QStringLiteral("reference");
const QString SECONDARY_REFERENCE = QStringLiteral("secondary_reference");

QString vswrText(double value)
{
    return QString::fromStdString(decimalText(value));
}

void showWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}
}  // namespace

DisplaySettingsWindow::DisplaySettingsWindow(Services services, const QIcon &icon, QWidget *parent,
                                             Dialogs dialogs_)
    : QWidget(parent, Qt::Window), dialogs(std::move(dialogs_)), charts(services.charts), grid(services.grid),
      markers(services.markers), bands(services.bands), settings(services.settings),
      current_(DisplaySettings::read(services.settings))
{
    setWindowTitle(QStringLiteral("Display settings"));
    setWindowIcon(icon);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);

    // The marker window is built without a parent and then reparented as a separate window, so
    // this window owns it but it stays a window of its own.
    marker_window = new MarkerSettingsWindow(markers, settings, icon);
    marker_window->setParent(this, Qt::Window);
    bands_window = new BandsWindow(bands, icon, this);

    auto *columns = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    left->addWidget(buildOptions());
    left->addWidget(buildDisplayedCharts());
    left->addWidget(buildMarkers());
    left->addStretch(1);
    right->addWidget(buildChartColors());
    right->addWidget(buildFont());
    right->addWidget(buildBands());
    right->addWidget(buildVswrMarkers());
    right->addWidget(buildLimits());
    right->addStretch(1);

    // What was read (damaged values already replaced) goes back into the store at once,
    // then to the charts, the markers and the grid.
    showControls();
    // showControls runs before connectControls, so filling the controls fires no handler and
    // stores nothing.
    current_.write(settings);
    writeSettingsStore(settings);
    bands.setColor(current_.bandsColor);
    // These direct calls do once what the connected handlers do on each change, so the charts
    // start out matching the controls.
    setShowBands(bands.enabled);
    changeReturnLoss();
    changeFont();
    for (double value : std::as_const(current_.vswrMarkers))
        charts.addSWRMarker(value);
    for (const ChartGrid::Cell &cell : ChartGrid::CELLS)
        changeChart(cell.row, cell.column, chart_dropdowns[cell.row][cell.column]->currentText());
    // changeCustomColors ends in applyStyle, so it also applies dark mode, sizes and colours to
    // the charts.
    changeCustomColors();
    // The controls are connected last, so nothing set above in the constructor calls a handler a
    // second time.
    connectControls();
}

QPushButton *DisplaySettingsWindow::colorButton(const QString &name, const char *key,
                                                QColor DisplaySettings::*member)
{
    // The button shows a full block glyph, and showColor paints that glyph in the chosen colour.
    auto *button = new QPushButton(QStringLiteral("\u2588"));
    button->setFixedWidth(20);
    colors.insert(name, {button, key, member});
    // The lambda looks the entry up by name at click time, so the dialog opens on the colour in
    // current_ at that moment.
    connect(button, &QPushButton::clicked, this, [this, name] {
        const ColorChoice &choice = colors[name];
        const QColor picked = dialogs.color(this, current_.*choice.member);
        // The four trace colours go to their own setters, and all other names go to setColor.
        // Every path reaches takeColor, which drops an invalid colour.
        if (name == SWEEP)
            setSweepColor(picked);
        else if (name == SECONDARY_SWEEP)
            setSecondarySweepColor(picked);
        else if (name == REFERENCE)
            setReferenceColor(picked);
        else if (name == SECONDARY_REFERENCE)
            setSecondaryReferenceColor(picked);
        else
            setColor(name, picked);
    });
    return button;
}

QWidget *DisplaySettingsWindow::buildOptions()
{
    auto *box = new QGroupBox(QStringLiteral("Options"));
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);  // size boxes stay narrow
    // Each pair gets its own button group, so the return-loss pair and the marker-position pair do
    // not exclude each other.
    const auto radioPair = [box](const QString &first, const QString &second, QRadioButton *&a,
                                 QRadioButton *&b) {
        a = new QRadioButton(first);
        b = new QRadioButton(second);
        auto *group = new QButtonGroup(box);  // apart from the other pair in this box
        group->addButton(a);
        group->addButton(b);
        auto *row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        row->addStretch(1);
        return row;
    };
    // The check box stands in the label column and the note in the field column.
    const auto noted = [form](const QString &text, const QString &note) {
        auto *check = new QCheckBox(text);
        form->addRow(check, new QLabel(note));
        return check;
    };
    const auto sizeBox = [](int lowest, int highest, int step) {
        auto *spin = new QSpinBox;
        spin->setRange(lowest, highest);
        spin->setSingleStep(step);
        spin->setSuffix(QStringLiteral(" px"));
        spin->setAlignment(Qt::AlignRight);
        return spin;
    };

    form->addRow(QStringLiteral("Return loss is:"),
                 radioPair(QStringLiteral("Negative"), QStringLiteral("Positive"), returnloss_negative,
                           returnloss_positive));
    show_lines_option =
        noted(QStringLiteral("Show lines"), QStringLiteral("Displays a thin line between data points"));
    dark_mode_option = noted(QStringLiteral("Dark mode"), QStringLiteral("Black background with white text"));
    btn_sweep_color = colorButton(SWEEP, DisplaySettings::KEY_SWEEP_COLOR, &DisplaySettings::sweepColor);
    btn_secondary_sweep_color = colorButton(SECONDARY_SWEEP, DisplaySettings::KEY_SECONDARY_SWEEP_COLOR,
                                            &DisplaySettings::secondarySweepColor);
    btn_reference_color =
        colorButton(REFERENCE, DisplaySettings::KEY_REFERENCE_COLOR, &DisplaySettings::referenceColor);
    btn_secondary_reference_color =
        colorButton(SECONDARY_REFERENCE, DisplaySettings::KEY_SECONDARY_REFERENCE_COLOR,
                    &DisplaySettings::secondaryReferenceColor);
    form->addRow(QStringLiteral("Sweep color"), btn_sweep_color);
    form->addRow(QStringLiteral("Second sweep color"), btn_secondary_sweep_color);
    form->addRow(QStringLiteral("Reference color"), btn_reference_color);
    form->addRow(QStringLiteral("Second reference color"), btn_secondary_reference_color);
    point_size_input = sizeBox(DisplaySettings::MIN_SIZE, DisplaySettings::MAX_SIZE, 1);
    line_thickness_input = sizeBox(DisplaySettings::MIN_SIZE, DisplaySettings::MAX_SIZE, 1);
    // The step of 2 keeps marker sizes even, which changeMarkerSize requires.
    marker_size_input = sizeBox(DisplaySettings::MIN_MARKER_SIZE, DisplaySettings::MAX_MARKER_SIZE, 2);
    form->addRow(QStringLiteral("Point size"), point_size_input);
    form->addRow(QStringLiteral("Line thickness"), line_thickness_input);
    form->addRow(QStringLiteral("Marker size"), marker_size_input);
    show_marker_number_option = noted(QStringLiteral("Show marker numbers"),
                                      QStringLiteral("Displays the marker number next to the marker"));
    filled_marker_option =
        noted(QStringLiteral("Filled markers"), QStringLiteral("Shows the marker as a filled triangle"));
    form->addRow(QStringLiteral("Data point is:"),
                 radioPair(QStringLiteral("At the center of the marker"),
                           QStringLiteral("At the tip of the marker"), marker_at_center, marker_at_tip));
    return box;
}

QWidget *DisplaySettingsWindow::buildDisplayedCharts()
{
    auto *box = new QGroupBox(QStringLiteral("Displayed charts"));
    auto *layout = new QGridLayout(box);
    const QStringList choices = grid.choices();
    for (const ChartGrid::Cell &cell : ChartGrid::CELLS) {
        auto *dropdown = new QComboBox;
        dropdown->addItems(choices);
        // On a non-editable box, a stored name that is not among the choices leaves the first
        // choice shown. The constructor then gives that choice to the grid.
        dropdown->setCurrentText(grid.storedName(cell));
        chart_dropdowns[cell.row][cell.column] = dropdown;
        layout->addWidget(dropdown, cell.row, cell.column);
    }
    return box;
}

QWidget *DisplaySettingsWindow::buildMarkers()
{
    auto *box = new QGroupBox(QStringLiteral("Markers"));
    auto *row = new QHBoxLayout(box);
    btn_add_marker = new QPushButton(QStringLiteral("Add"));
    btn_remove_marker = new QPushButton(QStringLiteral("Remove"));
    btn_marker_settings = new QPushButton(QStringLiteral("Settings ..."));
    // Remove is enabled only with more than one marker, so at least one marker always remains.
    btn_remove_marker->setEnabled(markers.markers().size() > 1);
    row->addWidget(btn_add_marker);
    row->addWidget(btn_remove_marker);
    row->addWidget(btn_marker_settings);
    return box;
}

QWidget *DisplaySettingsWindow::buildChartColors()
{
    auto *box = new QGroupBox(QStringLiteral("Chart colors"));
    auto *form = new QFormLayout(box);
    use_custom_colors = new QCheckBox(QStringLiteral("Use custom chart colors"));
    btn_background_color =
        colorButton(BACKGROUND, DisplaySettings::KEY_BACKGROUND_COLOR, &DisplaySettings::backgroundColor);
    btn_foreground_color =
        colorButton(FOREGROUND, DisplaySettings::KEY_FOREGROUND_COLOR, &DisplaySettings::foregroundColor);
    btn_text_color = colorButton(TEXT, DisplaySettings::KEY_TEXT_COLOR, &DisplaySettings::textColor);
    form->addRow(use_custom_colors);
    form->addRow(QStringLiteral("Chart background"), btn_background_color);
    form->addRow(QStringLiteral("Chart foreground"), btn_foreground_color);
    form->addRow(QStringLiteral("Chart text"), btn_text_color);
    return box;
}

QWidget *DisplaySettingsWindow::buildFont()
{
    auto *box = new QGroupBox(QStringLiteral("Font"));
    auto *form = new QFormLayout(box);
    font_dropdown = new QComboBox;
    font_dropdown->addItems(DisplaySettings::FONT_SIZES);
    form->addRow(QStringLiteral("Font size"), font_dropdown);
    return box;
}

QWidget *DisplaySettingsWindow::buildBands()
{
    auto *box = new QGroupBox(QStringLiteral("Bands"));
    auto *form = new QFormLayout(box);
    show_bands = new QCheckBox(QStringLiteral("Show bands"));
    btn_bands_color = colorButton(BANDS, DisplaySettings::KEY_BANDS_COLOR, &DisplaySettings::bandsColor);
    btn_manage_bands = new QPushButton(QStringLiteral("Manage bands"));
    form->addRow(show_bands);
    form->addRow(QStringLiteral("Chart bands"), btn_bands_color);
    form->addRow(btn_manage_bands);
    return box;
}

QWidget *DisplaySettingsWindow::buildLimits()
{
    auto *box = new QGroupBox(QStringLiteral("Limits"));
    auto *form = new QFormLayout(box);
    btn_limit_color = colorButton(LIMIT, DisplaySettings::KEY_LIMIT_COLOR, &DisplaySettings::limitColor);
    btn_failing_color = colorButton(FAILING, DisplaySettings::KEY_FAILING_COLOR, &DisplaySettings::failingColor);
    form->addRow(QStringLiteral("Limit lines"), btn_limit_color);
    form->addRow(QStringLiteral("Failing samples"), btn_failing_color);
    return box;
}

QWidget *DisplaySettingsWindow::buildVswrMarkers()
{
    auto *box = new QGroupBox(QStringLiteral("VSWR Markers"));
    auto *form = new QFormLayout(box);
    btn_vswr_color = colorButton(VSWR, DisplaySettings::KEY_VSWR_COLOR, &DisplaySettings::vswrColor);
    form->addRow(QStringLiteral("VSWR Markers"), btn_vswr_color);
    vswr_marker_dropdown = new QComboBox;
    form->addRow(vswr_marker_dropdown);
    btn_add_vswr = new QPushButton(QStringLiteral("Add ..."));
    btn_remove_vswr = new QPushButton(QStringLiteral("Remove"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn_add_vswr);
    buttons->addWidget(btn_remove_vswr);
    form->addRow(buttons);
    return box;
}

void DisplaySettingsWindow::showControls()
{
    (current_.returnLossPositive ? returnloss_positive : returnloss_negative)->setChecked(true);
    show_lines_option->setChecked(current_.showLines);
    dark_mode_option->setChecked(current_.darkMode);
    point_size_input->setValue(current_.pointSize);
    line_thickness_input->setValue(current_.lineThickness);
    marker_size_input->setValue(current_.markerSize);
    show_marker_number_option->setChecked(current_.showMarkerNumbers);
    filled_marker_option->setChecked(current_.filledMarkers);
    (current_.markerAtTip ? marker_at_tip : marker_at_center)->setChecked(true);
    use_custom_colors->setChecked(current_.useCustomColors);
    font_dropdown->setCurrentText(current_.fontSize);
    show_bands->setChecked(bands.enabled);
    for (double value : std::as_const(current_.vswrMarkers))
        vswr_marker_dropdown->addItem(vswrText(value));
    // With no VSWR markers, the NONE entry keeps the list from being empty. addVSWRMarker and
    // removeVSWRMarker take it away and put it back.
    if (vswr_marker_dropdown->count() == 0)
        vswr_marker_dropdown->addItem(QString::fromLatin1(NONE));
    vswr_marker_dropdown->setCurrentIndex(0);
    for (const ColorChoice &choice : std::as_const(colors))
        showColor(choice);
}

void DisplaySettingsWindow::connectControls()
{
    connect(returnloss_positive, &QRadioButton::toggled, this, &DisplaySettingsWindow::changeReturnLoss);
    connect(show_lines_option, &QCheckBox::toggled, this, &DisplaySettingsWindow::changeShowLines);
    connect(dark_mode_option, &QCheckBox::toggled, this, &DisplaySettingsWindow::changeDarkMode);
    connect(point_size_input, &QSpinBox::valueChanged, this, &DisplaySettingsWindow::changePointSize);
    connect(line_thickness_input, &QSpinBox::valueChanged, this, &DisplaySettingsWindow::changeLineThickness);
    connect(marker_size_input, &QSpinBox::valueChanged, this, &DisplaySettingsWindow::changeMarkerSize);
    connect(marker_size_input, &QSpinBox::editingFinished, this, &DisplaySettingsWindow::validateMarkerSize);
    connect(show_marker_number_option, &QCheckBox::toggled, this,
            &DisplaySettingsWindow::changeShowMarkerNumber);
    connect(filled_marker_option, &QCheckBox::toggled, this, &DisplaySettingsWindow::changeFilledMarkers);
    connect(marker_at_tip, &QRadioButton::toggled, this, &DisplaySettingsWindow::changeMarkerAtTip);
    for (const ChartGrid::Cell &cell : ChartGrid::CELLS)
        connect(chart_dropdowns[cell.row][cell.column], &QComboBox::currentTextChanged, this,
                [this, cell](const QString &name) { changeChart(cell.row, cell.column, name); });
    connect(btn_add_marker, &QPushButton::clicked, this, &DisplaySettingsWindow::addMarker);
    connect(btn_remove_marker, &QPushButton::clicked, this, &DisplaySettingsWindow::removeMarker);
    connect(btn_marker_settings, &QPushButton::clicked, this, &DisplaySettingsWindow::displayMarkerWindow);
    connect(use_custom_colors, &QCheckBox::toggled, this, &DisplaySettingsWindow::changeCustomColors);
    connect(font_dropdown, &QComboBox::currentTextChanged, this, &DisplaySettingsWindow::changeFont);
    connect(show_bands, &QCheckBox::toggled, this, &DisplaySettingsWindow::setShowBands);
    connect(btn_manage_bands, &QPushButton::clicked, this, &DisplaySettingsWindow::displayBandsWindow);
    connect(btn_add_vswr, &QPushButton::clicked, this, &DisplaySettingsWindow::addVSWRMarker);
    connect(btn_remove_vswr, &QPushButton::clicked, this, &DisplaySettingsWindow::removeVSWRMarker);
}

void DisplaySettingsWindow::store(const char *key, const QVariant &value)
{
    // Every change goes into the settings at once and is written to the store straight away, not
    // when the window closes.
    settings.setValue(QString::fromLatin1(key), value);
    writeSettingsStore(settings);
}

void DisplaySettingsWindow::applyStyle()
{
    applyWindowScheme(current_.darkMode);
    markers.setDarkScheme(current_.darkMode);
    charts.setStyle(current_.chartStyle());
}

void DisplaySettingsWindow::showColor(const ColorChoice &choice)
{
    QPalette palette = choice.button->palette();
    // `current_.*choice.member` reads the DisplaySettings field this button edits, through the
    // member pointer given to colorButton.
    palette.setColor(QPalette::ButtonText, current_.*choice.member);
    choice.button->setPalette(palette);
}

bool DisplaySettingsWindow::takeColor(const QString &name, const QColor &color)
{
    const auto found = colors.constFind(name);
    // An unknown name or an invalid colour changes nothing and returns false, so callers skip
    // restyling.
    if (found == colors.constEnd() || !color.isValid())
        return false;
    current_.*found->member = color;
    showColor(*found);
    store(found->key, color);
    return true;
}

void DisplaySettingsWindow::changeReturnLoss()
{
    const bool positive = returnloss_positive->isChecked();
    current_.returnLossPositive = positive;
    store(DisplaySettings::KEY_RETURN_LOSS_POSITIVE, positive);
    markers.setReturnLossPositive(positive);
    // The example marker in the marker window follows the same sign, so its preview matches.
    marker_window->exampleMarker->returnloss_is_positive = positive;
    marker_window->updateMarker();
    // The S11 return-loss chart and its copies (the S21 gain chart is not in the S11 list).
    for (Chart *chart : charts.s11charts()) {
        if (auto *returnLoss = qobject_cast<LogMagChart *>(chart)) {
            returnLoss->isInverted = positive;
            returnLoss->update();
        }
    }
}

void DisplaySettingsWindow::changeShowLines()
{
    current_.showLines = show_lines_option->isChecked();
    store(DisplaySettings::KEY_SHOW_LINES, current_.showLines);
    applyStyle();
}

void DisplaySettingsWindow::changeShowMarkerNumber()
{
    current_.showMarkerNumbers = show_marker_number_option->isChecked();
    store(DisplaySettings::KEY_SHOW_MARKER_NUMBERS, current_.showMarkerNumbers);
    applyStyle();
}

void DisplaySettingsWindow::changeFilledMarkers()
{
    current_.filledMarkers = filled_marker_option->isChecked();
    store(DisplaySettings::KEY_FILLED_MARKERS, current_.filledMarkers);
    applyStyle();
}

void DisplaySettingsWindow::changeMarkerAtTip()
{
    current_.markerAtTip = marker_at_tip->isChecked();
    store(DisplaySettings::KEY_MARKER_AT_TIP, current_.markerAtTip);
    applyStyle();
}

void DisplaySettingsWindow::changePointSize(int size)
{
    current_.pointSize = size;
    store(DisplaySettings::KEY_POINT_SIZE, size);
    applyStyle();
}

void DisplaySettingsWindow::changeLineThickness(int size)
{
    current_.lineThickness = size;
    store(DisplaySettings::KEY_LINE_THICKNESS, size);
    applyStyle();
}

void DisplaySettingsWindow::changeMarkerSize(int size)
{
    // While stepping or typing, an odd value such as 7 is skipped here. When editing finishes,
    // validateMarkerSize sets 8, and this method stores that.
    if (size % 2 != 0)
        return;  // on its way to an even size (validateMarkerSize)
    current_.markerSize = size;
    store(DisplaySettings::KEY_MARKER_SIZE, size);
    applyStyle();
}

void DisplaySettingsWindow::validateMarkerSize()
{
    const int size = marker_size_input->value();
    // setValue fires valueChanged again with the even size, and that call is stored.
    if (size % 2 != 0)
        marker_size_input->setValue(size + 1);
}

void DisplaySettingsWindow::setSweepColor(const QColor &color)
{
    if (takeColor(SWEEP, color))
        applyStyle();
}

void DisplaySettingsWindow::setSecondarySweepColor(const QColor &color)
{
    if (takeColor(SECONDARY_SWEEP, color))
        applyStyle();
}

void DisplaySettingsWindow::setReferenceColor(const QColor &color)
{
    if (takeColor(REFERENCE, color))
        applyStyle();
}

void DisplaySettingsWindow::setSecondaryReferenceColor(const QColor &color)
{
    if (takeColor(SECONDARY_REFERENCE, color))
        applyStyle();
}

void DisplaySettingsWindow::setColor(const QString &name, const QColor &color)
{
    // Limit colours have dark defaults of their own, as the trace colours.
    if (name == LIMIT || name == FAILING) {
        // The limit colours only restyle; they are not affected by the custom-colour switch.
        if (takeColor(name, color))
            applyStyle();
        return;
    }
    const bool scheme =
        name == BACKGROUND || name == FOREGROUND || name == TEXT || name == BANDS || name == VSWR;
    // Names outside the scheme list are ignored, and so is a colour takeColor refused.
    if (!scheme || !takeColor(name, color))
        return;
    // The bands model keeps its own colour, so it is told here as well.
    if (name == BANDS)
        bands.setColor(color);
    changeCustomColors();
}

void DisplaySettingsWindow::changeDarkMode()
{
    current_.darkMode = dark_mode_option->isChecked();
    store(DisplaySettings::KEY_DARK_MODE, current_.darkMode);
    applyStyle();
}

void DisplaySettingsWindow::changeCustomColors()
{
    const bool custom = use_custom_colors->isChecked();
    current_.useCustomColors = custom;
    store(DisplaySettings::KEY_USE_CUSTOM_COLORS, custom);
    // Custom colours and dark mode exclude each other.
    if (custom && dark_mode_option->isChecked()) {
        // The blocker keeps changeDarkMode from running, so current_ and the stored key are set by
        // hand just below.
        const QSignalBlocker quiet(dark_mode_option);
        dark_mode_option->setChecked(false);
        current_.darkMode = false;
        store(DisplaySettings::KEY_DARK_MODE, false);
    }
    // Dark mode can't be ticked while custom colours are on, and the three chart colour buttons
    // work only with custom colours.
    dark_mode_option->setEnabled(!custom);
    for (QPushButton *button : {btn_background_color, btn_foreground_color, btn_text_color})
        button->setEnabled(custom);
    applyStyle();  // repaints every chart, the bands' colour included
}

void DisplaySettingsWindow::changeFont()
{
    const QString text = font_dropdown->currentText();
    current_.fontSize = text;
    store(DisplaySettings::KEY_FONT_SIZE, text);
    QFont font = QApplication::font();
    // The sizes listed in FONT_SIZES are read as whole point sizes.
    font.setPointSize(text.toInt());
    QApplication::setFont(font);
    // The markers get the new font directly, along with the application-wide change.
    markers.changeFont(font);
}

void DisplaySettingsWindow::setShowBands(bool show)
{
    bands.enabled = show;
    // The bands model has its own settings, so the flag is written and stored there, not in this
    // window's settings.
    bands.settings.setValue(QString::fromLatin1(BandsModel::KEY_SHOW_BANDS), show);
    writeSettingsStore(bands.settings);
    charts.updateAll();
}

void DisplaySettingsWindow::displayBandsWindow()
{
    showWindow(bands_window);
}

void DisplaySettingsWindow::displayMarkerWindow()
{
    showWindow(marker_window);
}

void DisplaySettingsWindow::addMarker()
{
    markers.addMarker();
    // After an add there are at least two markers, so removing becomes possible.
    btn_remove_marker->setEnabled(true);
    charts.updateAll();
}

void DisplaySettingsWindow::removeMarker()
{
    // The count is checked before removing: with two markers now, one will be left, so Remove is
    // disabled.
    if (markers.markers().size() == 2)
        btn_remove_marker->setEnabled(false);
    // The charts are repainted only when the marker set reports a removal.
    if (markers.removeMarker())
        charts.updateAll();
}

void DisplaySettingsWindow::addVSWRMarker()
{
    const std::optional<double> value = dialogs.getDoubleAtLeast(
        this, QStringLiteral("Add VSWR Marker"), QStringLiteral("VSWR value to show:"), 1.5, 1.001, 3);
    // If the dialog gives no value, nothing changes.
    if (!value)
        return;
    // The value is appended without a check for duplicates, so the same VSWR can appear twice in
    // the list and on the charts.
    current_.vswrMarkers.append(*value);
    if (vswr_marker_dropdown->itemText(0) == QLatin1String(NONE))
        vswr_marker_dropdown->removeItem(0);
    vswr_marker_dropdown->addItem(vswrText(*value));
    // The new entry is selected, so Remove acts on it next.
    vswr_marker_dropdown->setCurrentIndex(vswr_marker_dropdown->count() - 1);
    charts.addSWRMarker(*value);
    DisplaySettings::writeVswrMarkers(settings, current_.vswrMarkers);
    writeSettingsStore(settings);
}

void DisplaySettingsWindow::removeVSWRMarker()
{
    const QString text = vswr_marker_dropdown->currentText();
    // The NONE placeholder and an empty selection remove nothing.
    if (text == QLatin1String(NONE) || vswr_marker_dropdown->currentIndex() < 0)
        return;
    const double value = text.toDouble();  // the decimal text reads back as the same double
    // removeOne drops only the first equal value, matching the single list entry removed below.
    current_.vswrMarkers.removeOne(value);
    vswr_marker_dropdown->removeItem(vswr_marker_dropdown->currentIndex());
    if (vswr_marker_dropdown->count() == 0)
        vswr_marker_dropdown->addItem(QString::fromLatin1(NONE));
    // The list is stored before the chart is updated, so the settings already lack the value when
    // it leaves the charts.
    DisplaySettings::writeVswrMarkers(settings, current_.vswrMarkers);
    writeSettingsStore(settings);
    charts.removeSWRMarker(value);
}

void DisplaySettingsWindow::changeChart(int row, int column, const QString &name)
{
    // The grid applies the change; the dropdown's connection and the constructor both come through
    // here.
    grid.changeChart(row, column, name);
}

}  // namespace wavelore
