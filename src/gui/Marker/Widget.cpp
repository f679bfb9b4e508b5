#include "gui/Marker/Widget.h"

#include "core/Formatting.h"
#include "core/Logging.h"

#include <QColorDialog>
#include <QFontInfo>
#include <QFrame>
#include <QSettings>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Marker.Widget");
}

const QString FIELD_ACTUALFREQ = QStringLiteral("actualfreq");
const QString FIELD_RETURNLOSS = QStringLiteral("returnloss");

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

QColor storedColor(const QVariant &value)
{
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    // A colour typed into the file by hand ("#ff0000", "red").
    return QColor::fromString(value.toString());
}
}  // namespace

const std::array<QColor, 7> Marker::COLORS = {
    QColor(128, 128, 128), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
    QColor(0, 255, 255),   QColor(255, 0, 255), QColor(255, 255, 0),
};

int Marker::_instances = 0;
QStringList Marker::active_labels;

Marker::Marker(const QString &name_, QSettings *qsettings_, QObject *parent)
    : QObject(parent), qsettings(qsettings_), index(qsettings_ ? ++_instances : 0)
{
    if (qsettings)
        active_labels = marker::readMarkerFields(*qsettings);
    name = name_.isEmpty() ? QStringLiteral("Marker %1").arg(_instances) : name_;

    frequencyInput = new MarkerFrequencyInputWidget;
    frequencyInput->setAlignment(Qt::AlignRight);
    connect(frequencyInput, &QLineEdit::editingFinished, this,
            [this] { setFrequency(parse_frequency(QStringView(frequencyInput->text()))); });

    btnColorPicker = new QPushButton(QStringLiteral("\u2588"));
    btnColorPicker->setFixedWidth(20);
    connect(btnColorPicker, &QPushButton::clicked, this, &Marker::pickColor);

    isMouseControlledRadioButton = new QRadioButton;

    layout = new QHBoxLayout;
    layout->addWidget(frequencyInput);
    layout->addWidget(btnColorPicker);
    layout->addWidget(isMouseControlledRadioButton);

    group_box = new QGroupBox(name);
    group_box->setMaximumWidth(340);
    auto *columns = new QHBoxLayout(group_box);
    // Narrow margins: two columns of read-outs share a box of fixed maximum width.
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(4);
    leftColumn = new QFormLayout;
    rightColumn = new QFormLayout;
    auto *line = new QFrame(group_box);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    columns->addLayout(leftColumn);
    columns->addWidget(line);
    columns->addLayout(rightColumn);

    for (const marker::Label &field : marker::TYPES) {
        auto *value = new MarkerLabel(field.name, group_box);
        value->hide();
        label.insert(field.label_id, value);
        auto *caption = new QLabel(field.name + ":", group_box);
        caption->hide();
        captions.insert(field.label_id, caption);
    }
    label[FIELD_ACTUALFREQ]->setMinimumWidth(100);
    label[FIELD_RETURNLOSS]->setMinimumWidth(80);

    ownedWidgets = {frequencyInput, btnColorPicker, isMouseControlledRadioButton, group_box};
    ownedRow = layout;

    setColor(initialColor());
    buildForm();
}

Marker::~Marker()
{
    if (qsettings)
        --_instances;
    // A focused frequency box reports "editing finished" as it dies: not to this marker.
    for (const QPointer<QWidget> &widget : ownedWidgets)
        if (widget)
            widget->disconnect(this);
    // The row layout first: it only refers to the widgets.
    if (ownedRow && !ownedRow->parent())
        delete ownedRow.data();
    for (const QPointer<QWidget> &widget : ownedWidgets)
        delete widget.data();
}

QColor Marker::initialColor() const
{
    if (!qsettings)
        return COLORS[1];
    const QColor fallback = index < static_cast<int>(COLORS.size()) ? COLORS[index] : COLORS[0];
    const QString key = colorKey();
    if (!qsettings->contains(key))
        return fallback;
    const QColor stored = storedColor(qsettings->value(key));
    if (!stored.isValid()) {
        logger().warning("Ignoring damaged setting %s", key);
        return fallback;
    }
    return stored;
}

void Marker::setFrequency(const QString &frequency)
{
    freq = parse_frequency(QStringView(frequency));
    emit updated(this);
}

void Marker::setFrequency(std::int64_t frequency)
{
    freq = parse_frequency(frequency);
    emit updated(this);
}

void Marker::findLocation(const DataList &data)
{
    location = -1;
    frequencyInput->nextFrequency = -1;
    frequencyInput->previousFrequency = -1;
    if (data.empty() || freq < 0)  // a negative frequency is a text that did not parse
        return;
    const std::size_t n = data.size();
    if (n == 1) {
        // No step to measure "near" by: a single sample is where the marker can sit.
        location = 0;
        return;
    }
    const double lowerStep = static_cast<double>(data[1].freq - data[0].freq);
    const double upperStep = static_cast<double>(data[n - 1].freq - data[n - 2].freq);
    const double f = static_cast<double>(freq);
    if (f + lowerStep / 2 < static_cast<double>(data[0].freq) ||
        f - upperStep / 2 > static_cast<double>(data[n - 1].freq))
        return;
    // Less-or-equal: of two equally near samples the higher one wins.
    std::int64_t smallest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t distance = std::llabs(data[i].freq - freq);
        if (distance <= smallest) {
            smallest = distance;
            continue;
        }
        location = static_cast<int>(i - 1);
        frequencyInput->nextFrequency = data[i].freq;
        if (i >= 2)
            frequencyInput->previousFrequency = data[i - 2].freq;
        return;
    }
    location = static_cast<int>(n - 1);
    frequencyInput->previousFrequency = data[n - 2].freq;
}

void Marker::resetLabels()
{
    for (MarkerLabel *value : std::as_const(label))
        value->clear();
}

void Marker::updateLabels(const DataList &s11, const DataList &s21)
{
    if (s11.empty())
        return;
    const auto n = static_cast<std::int64_t>(s11.size());
    if (location == -1) {
        // Spread evenly: marker 1 on the first sample, the last marker on the last.
        const int markers = count();
        std::int64_t spread = 0;
        if (index > 0 && markers > 1)
            spread = std::min<std::int64_t>((index - 1) * (n - 1) / (markers - 1), n - 1);
        location = static_cast<int>(spread);
    }
    if (location < 0 || location >= n) {
        // A position beyond a shorter new sweep: start over at the first sample next time.
        location = 0;
        return;
    }
    const auto at = static_cast<std::size_t>(location);
    frequencyInput->setText(static_cast<double>(s11[at].freq));
    store(at, s11, s21);
    applyReadouts(marker::markerReadouts(*this, s21.size() == s11.size(), returnloss_is_positive));
}

void Marker::applyReadouts(const marker::Readouts &texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i])
            label[marker::TYPES[i].label_id]->setText(*texts[i]);
}

void Marker::setFieldSelection(const QStringList &fields)
{
    field_selection = fields;
    buildForm();
}

std::pair<QStringList, QStringList> Marker::formColumns() const
{
    QStringList fields;
    for (const QString &id : activeLabels())
        if (marker::fieldIndex(id) && !fields.contains(id))  // a label sits in one row only
            fields.append(id);
    if (fields.size() <= 3)
        return {fields, {}};
    const qsizetype left = (fields.size() + 1) / 2;
    return {fields.mid(0, left), fields.mid(left)};
}

void Marker::buildForm()
{
    clearForm(leftColumn);
    clearForm(rightColumn);
    const auto [left, right] = formColumns();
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

void Marker::pickColor()
{
    setColor(
        QColorDialog::getColor(color, btnColorPicker->window(), QString(), QColorDialog::ShowAlphaChannel));
}

void Marker::setColor(const QColor &newColor)
{
    if (newColor.isValid()) {
        color = newColor;
        QPalette palette = btnColorPicker->palette();
        palette.setColor(QPalette::ButtonText, color);
        btnColorPicker->setPalette(palette);
    }
    applyStyleSheet();
}

void Marker::applyStyleSheet()
{
    int points = group_box->font().pointSize();
    if (points <= 0)  // a font given in pixels
        points = QFontInfo(group_box->font()).pointSize();
    group_box->setStyleSheet(
        coloredText_ ? QStringLiteral("QGroupBox { color: %1; font-size: %2};").arg(color.name()).arg(points)
                     : QStringLiteral("QGroupBox { font-size: %1};").arg(points));
}

void Marker::setColoredText(bool flag)
{
    coloredText_ = flag;
    setColor(color);
}

void Marker::setScale(double scale)
{
    group_box->setMaximumWidth(static_cast<int>(340 * scale));
    label[FIELD_ACTUALFREQ]->setMinimumWidth(static_cast<int>(100 * scale));
    label[FIELD_RETURNLOSS]->setMinimumWidth(static_cast<int>(80 * scale));
    setColor(color);
}

void Marker::update_settings()
{
    if (qsettings)
        qsettings->setValue(colorKey(), color);
}

std::pair<QLabel *, QHBoxLayout *> Marker::getRow()
{
    return {new QLabel(name), layout};
}

}  // namespace wavelore
