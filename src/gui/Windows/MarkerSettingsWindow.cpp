/*
 * Lets the user choose which read-out fields every marker shows and whether marker names are drawn
 * in colour, and previews the choice on an example marker built from fixed S11 and S21 samples.
 * Two field lists are kept. savedFieldSelection is what settings hold and the marker set uses.
 * currentFieldSelection is what the ticks in the list model say. update_displayed_data_form turns
 * currentFieldSelection into ticked rows, updateField turns each tick back into
 * currentFieldSelection, and updateMarker redraws the example after every change. Apply copies
 * current into saved and pushes it out, Cancel copies saved back into current, and Defaults
 * replaces current only.
 */
#include "gui/Windows/MarkerSettingsWindow.h"

#include "core/Marker/Values.h"
#include "gui/Marker/MarkerSet.h"
#include "gui/Marker/Widget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>

namespace wavelore {

namespace {
// The example sits on the middle S11 sample; its S21 sample is the one at the same index.
const DataList EXAMPLE_S11 = {{123000000, 0.89, -0.11}, {123500000, 0.9, -0.1}, {124000000, 0.91, -0.95}};
const DataList EXAMPLE_S21 = {{123000000, -0.25, 0.49}, {123456000, -0.3, 0.5}, {124000000, -0.2, 0.5}};
// Equals the middle S21 frequency and lies 44000 Hz from the middle S11 frequency of 123500000,
// but 456000 Hz from the first one.
constexpr std::int64_t EXAMPLE_FREQUENCY = 123456000;
// Each list row keeps its field's label_id under this role; the row's text is only the description
// shown.
constexpr int FIELD_ID_ROLE = Qt::UserRole;
}  // namespace

// Reads the stored field list and colour flag and hands them to the marker set at once, so markers
// follow the settings even before this window is shown; a missing colour key counts as true.
MarkerSettingsWindow::MarkerSettingsWindow(MarkerSet &markers_, QSettings &settings_, const QIcon &icon)
    : QWidget(nullptr), markers(markers_), settings(settings_)
{
    setWindowTitle(QStringLiteral("Marker settings"));
    setWindowIcon(icon);
    // Escape runs Cancel, so unapplied ticks are dropped and the window closes.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &MarkerSettingsWindow::cancelButtonClick);

    exampleMarker = new Marker(QStringLiteral("Example marker"), 0, nullptr, this);
    exampleView = new MarkerView(exampleMarker);

    auto *layout = new QVBoxLayout(this);

    auto *settingsBox = new QGroupBox(QStringLiteral("Settings"));
    auto *settingsLayout = new QVBoxLayout(settingsBox);
    checkboxColouredMarker = new QCheckBox(QStringLiteral("Colored marker name"));
    checkboxColouredMarker->setChecked(settings.value(KEY_COLORED_MARKER_NAMES, true).toBool());
    // Toggling only redraws the example; the marker set gets the flag on Apply or OK.
    connect(checkboxColouredMarker, &QCheckBox::stateChanged, this, &MarkerSettingsWindow::updateMarker);
    settingsLayout->addWidget(checkboxColouredMarker);
    layout->addWidget(settingsBox);

    auto *fieldsBox = new QGroupBox(QStringLiteral("Displayed data"));
    auto *fieldsLayout = new QVBoxLayout(fieldsBox);
    model = new QStandardItemModel(this);
    // Every tick or untick in the list arrives here and is turned into currentFieldSelection by
    // updateField.
    connect(model, &QStandardItemModel::itemChanged, this, &MarkerSettingsWindow::updateField);
    fieldSelectionView = new QListView;
    fieldSelectionView->setModel(model);
    fieldsLayout->addWidget(fieldSelectionView);
    layout->addWidget(fieldsBox);

    layout->addWidget(exampleView->get_data_layout());

    auto *buttons = new QHBoxLayout;
    const std::pair<QString, void (MarkerSettingsWindow::*)()> actions[] = {
        {QStringLiteral("OK"), &MarkerSettingsWindow::okButtonClick},
        {QStringLiteral("Apply"), &MarkerSettingsWindow::applyButtonClick},
        {QStringLiteral("Defaults"), &MarkerSettingsWindow::defaultButtonClick},
        {QStringLiteral("Cancel"), &MarkerSettingsWindow::cancelButtonClick},
    };
    for (const auto &[text, action] : actions) {
        auto *button = new QPushButton(text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // The selection must be set before the list is built, since update_displayed_data_form ticks
    // rows from currentFieldSelection.
    savedFieldSelection = marker::readMarkerFields(settings);
    currentFieldSelection = savedFieldSelection;
    update_displayed_data_form();
    updateMarker();
    markers.setFieldSelection(currentFieldSelection);
    markers.setColoredText(checkboxColouredMarker->isChecked());
}

MarkerSettingsWindow::~MarkerSettingsWindow() = default;

// Redraws the example from scratch: the frequency is set before findLocation searches EXAMPLE_S11,
// and the colour and field choice are set before the labels are refilled from both example lists.
void MarkerSettingsWindow::updateMarker()
{
    exampleMarker->setFrequency(EXAMPLE_FREQUENCY);
    exampleView->setColoredText(checkboxColouredMarker->isChecked());
    exampleMarker->setFieldSelection(currentFieldSelection);
    exampleMarker->findLocation(EXAMPLE_S11);
    exampleMarker->resetLabels();
    exampleMarker->updateLabels(EXAMPLE_S11, EXAMPLE_S21);
}

// Unticking removes the id. Ticking rebuilds the list from every ticked row, so the order follows
// the table, not the clicks: with table order A, B, C and selection [C], ticking A gives [A, C]. A
// change on a ticked row whose id is already selected leaves the list alone.
void MarkerSettingsWindow::updateField(QStandardItem *field)
{
    const QString id = field->data(FIELD_ID_ROLE).toString();
    if (field->checkState() == Qt::Checked) {
        if (!currentFieldSelection.contains(id)) {
            // A newly checked field puts the whole selection back into table order.
            currentFieldSelection.clear();
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->item(row)->checkState() == Qt::Checked)
                    currentFieldSelection.append(model->item(row)->data(FIELD_ID_ROLE).toString());
        }
    } else {
        // removeAll also drops any repeated copies of the id.
        currentFieldSelection.removeAll(id);
    }
    updateMarker();
}

// Saved becomes current; then both the field list and the colour flag go to settings and to the
// marker set.
void MarkerSettingsWindow::applyButtonClick()
{
    savedFieldSelection = currentFieldSelection;
    marker::writeMarkerFields(settings, savedFieldSelection);
    settings.setValue(KEY_COLORED_MARKER_NAMES, checkboxColouredMarker->isChecked());
    markers.setFieldSelection(savedFieldSelection);
    markers.setColoredText(checkboxColouredMarker->isChecked());
}

void MarkerSettingsWindow::okButtonClick()
{
    applyButtonClick();
    close();
}

void MarkerSettingsWindow::cancelButtonClick()
{
    currentFieldSelection = savedFieldSelection;
    update_displayed_data_form();
    updateMarker();
    close();
}

// Changes only the edited list; nothing is stored or sent to the markers until Apply or OK.
void MarkerSettingsWindow::defaultButtonClick()
{
    currentFieldSelection = marker::default_label_ids();
    update_displayed_data_form();
    updateMarker();
}

// Builds one checkable, read-only row per field in marker::TYPES order, ticked when its label_id
// is in currentFieldSelection; a selected id with no entry in TYPES gets no row but stays
// selected.
void MarkerSettingsWindow::update_displayed_data_form()
{
    // Items are complete before they enter the model, so no itemChanged fires here.
    model->clear();
    for (const marker::Label &field : marker::TYPES) {
        auto *item = new QStandardItem(field.description);
        item->setData(field.label_id, FIELD_ID_ROLE);
        item->setCheckable(true);
        item->setEditable(false);
        item->setCheckState(currentFieldSelection.contains(field.label_id) ? Qt::Checked : Qt::Unchecked);
        model->appendRow(item);
    }
}

}  // namespace wavelore
