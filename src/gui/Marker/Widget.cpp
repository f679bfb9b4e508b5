/*
 * Builds one marker's widgets and keeps them in step with it: the constructor makes the panel row
 * (frequency box, colour button, radio button) and the read-out group box, then subscribes to the
 * marker's signals, so each change of colour, name, fields, read-outs or frequency text redraws
 * only the widgets it affects. Edits go the other way: a finished frequency edit calls
 * setFrequency, the button opens a colour dialog, the radio button calls setActive. A hidden value
 * and caption are made once per field type; buildForm only moves the selected ones into the two
 * columns. The destructor frees the widgets that never got a parent.
 */
#include "gui/Marker/Widget.h"

#include "core/Formatting.h"

#include <QColorDialog>
#include <QFontInfo>
#include <QFrame>

namespace wavelore {

namespace {
const QString FIELD_ACTUALFREQ = QStringLiteral("actualfreq");
const QString FIELD_RETURNLOSS = QStringLiteral("returnloss");

// Takes out row 0 until none is left; only layout items are deleted, and the widgets stay children
// of the group box, hidden, for buildForm to reuse.
void clearForm(QFormLayout *form)
{
    while (form->rowCount() > 0) {
        const QFormLayout::TakeRowResult row = form->takeRow(0);
        for (QLayoutItem *item : {row.labelItem, row.fieldItem}) {
            if (!item)
                continue;
            if (QWidget *widget = item->widget())
                widget->hide();
            delete item;
        }
    }
}
}  // namespace

// The marker is the QObject parent, so deleting a marker deletes its view.
MarkerView::MarkerView(Marker *marker_) : QObject(marker_), marker(marker_)
{
    // Made without a parent; ownedWidgets frees it unless a panel adopts it first.
    frequencyInput = new MarkerFrequencyInputWidget;
    frequencyInput->setAlignment(Qt::AlignRight);
    // parse_frequency gives -1 for text that does not parse, and the marker takes that value as
    // its frequency.
    connect(frequencyInput, &QLineEdit::editingFinished, this,
            [this] { marker->setFrequency(parse_frequency(QStringView(frequencyInput->text()))); });

    btnColorPicker = new QPushButton(QStringLiteral("\u2588"));
    btnColorPicker->setFixedWidth(20);
    connect(btnColorPicker, &QPushButton::clicked, this, &MarkerView::pickColor);

    isMouseControlledRadioButton = new QRadioButton;
    isMouseControlledRadioButton->setChecked(marker->active());
    connect(isMouseControlledRadioButton, &QRadioButton::toggled, marker, &Marker::setActive);
    connect(marker, &Marker::activeChanged, this, [this](bool active) {
        // A checked radio button among its siblings refuses to uncheck itself.
        isMouseControlledRadioButton->setAutoExclusive(active);
        // Exclusivity is lifted only when unchecking, so setChecked(false) takes effect, then
        // restored so the markers' buttons stay mutually exclusive.
        isMouseControlledRadioButton->setChecked(active);
        isMouseControlledRadioButton->setAutoExclusive(true);
    });

    layout = new QHBoxLayout;
    layout->addWidget(frequencyInput);
    layout->addWidget(btnColorPicker);
    layout->addWidget(isMouseControlledRadioButton);

    group_box = new QGroupBox(marker->name);
    group_box->setMaximumWidth(340);
    auto *outer = new QVBoxLayout(group_box);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(2);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns);
    viewLine = new QLabel(group_box);
    viewLine->setWordWrap(true);
    viewLine->hide();
    outer->addWidget(viewLine);
    // Narrow margins: two columns of read-outs share a box of fixed maximum width.
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(4);
    leftColumn = new QFormLayout;
    rightColumn = new QFormLayout;
    auto *line = new QFrame(group_box);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    columns->addLayout(leftColumn);
    columns->addWidget(line);
    columns->addLayout(rightColumn);

    // Every field type gets its value and caption here, hidden and parented to the group box, so
    // changing the selection never creates or deletes labels.
    for (const marker::Label &field : marker::TYPES) {
        auto *value = new MarkerLabel(field.name, group_box);
        value->hide();
        label.insert(field.label_id, value);
        auto *caption = new QLabel(field.name + ":", group_box);
        caption->hide();
        captions.insert(field.label_id, caption);
    }
    // These widths are the unscaled values that setScale multiplies.
    label[FIELD_ACTUALFREQ]->setMinimumWidth(100);
    label[FIELD_RETURNLOSS]->setMinimumWidth(80);

    // Kept as QPointers, so the destructor can tell whether a panel parent has already deleted
    // them.
    ownedWidgets = {frequencyInput, btnColorPicker, isMouseControlledRadioButton, group_box};
    ownedRow = layout;

    connect(marker, &Marker::colorChanged, this, &MarkerView::showColor);
    connect(marker, &Marker::nameChanged, this, [this] { group_box->setTitle(marker->name); });
    connect(marker, &Marker::fieldsChanged, this, &MarkerView::buildForm);
    connect(marker, &Marker::readoutsChanged, this, &MarkerView::showReadouts);
    connect(marker, &Marker::frequencyTextChanged, this,
            [this] { frequencyInput->setText(marker->frequencyText()); });

    // showColor also sets the style sheet; buildForm then fills the columns from formColumns.
    showColor();
    showReadouts();
    buildForm();
}

MarkerView::~MarkerView()
{
    // A focused frequency box reports "editing finished" as it dies: not to the marker.
    for (const QPointer<QWidget> &widget : ownedWidgets)
        if (widget)
            widget->disconnect();
    // The row layout first: it only refers to the widgets.
    if (ownedRow && !ownedRow->parent())
        delete ownedRow.data();
    // A QPointer whose widget a parent has already deleted is null, and deleting null does
    // nothing.
    for (const QPointer<QWidget> &widget : ownedWidgets)
        delete widget.data();
}

void MarkerView::showReadouts()
{
    // Hidden fields get their text too, so a field selected later shows its value at once.
    for (const marker::Label &field : marker::TYPES)
        label[field.label_id]->setText(marker->readout(field.label_id));
    // The frequency box keeps the neighbours of the last findLocation for stepping.
    frequencyInput->nextFrequency = marker->nextFrequency;
    frequencyInput->previousFrequency = marker->previousFrequency;
}

void MarkerView::setViewText(const QString &text)
{
    viewLine->setText(text);
    viewLine->setVisible(!text.isEmpty());
}

void MarkerView::buildForm()
{
    clearForm(leftColumn);
    clearForm(rightColumn);
    // formColumns gives the ids of each column in order; each id's caption and value become one
    // row.
    const auto [left, right] = marker->formColumns();
    for (const auto &[form, ids] : {std::pair{leftColumn, left}, std::pair{rightColumn, right}}) {
        for (const QString &id : ids) {
            QLabel *caption = captions[id];
            MarkerLabel *value = label[id];
            form->addRow(caption, value);
            caption->show();
            value->show();
        }
    }
}

void MarkerView::pickColor()
{
    // A cancelled dialog returns an invalid colour, which setColor ignores.
    marker->setColor(QColorDialog::getColor(marker->color, btnColorPicker->window(), QString(),
                                            QColorDialog::ShowAlphaChannel));
}

void MarkerView::showColor()
{
    QPalette palette = btnColorPicker->palette();
    palette.setColor(QPalette::ButtonText, marker->color);
    btnColorPicker->setPalette(palette);
    applyStyleSheet();
}

void MarkerView::applyStyleSheet()
{
    int points = group_box->font().pointSize();
    // pointSize() is -1 for a font given in pixels; QFontInfo gives the point size it resolves to.
    if (points <= 0)  // a font given in pixels
        points = QFontInfo(group_box->font()).pointSize();
    group_box->setStyleSheet(
        coloredText_
            ? QStringLiteral("QGroupBox { color: %1; font-size: %2};").arg(marker->color.name()).arg(points)
            : QStringLiteral("QGroupBox { font-size: %1};").arg(points));
}

void MarkerView::setColoredText(bool flag)
{
    coloredText_ = flag;
    applyStyleSheet();
}

void MarkerView::setScale(double scale)
{
    // A scale of 1.5 gives 510, 150 and 120.
    group_box->setMaximumWidth(static_cast<int>(340 * scale));
    label[FIELD_ACTUALFREQ]->setMinimumWidth(static_cast<int>(100 * scale));
    label[FIELD_RETURNLOSS]->setMinimumWidth(static_cast<int>(80 * scale));
    applyStyleSheet();
}

std::pair<QLabel *, QHBoxLayout *> MarkerView::getRow()
{
    // A new parentless caption on each call, for the caller to place; the row layout is the same
    // object every time.
    return {new QLabel(marker->name), layout};
}

}  // namespace wavelore
