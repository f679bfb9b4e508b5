/*
 * Edits the session's current sweep: its name, mode, logarithmic steps and averaging, plus the S21
 * attenuator and a range taken from a band. Each edit goes through changeProperties into
 * SweepSession::changeSweep. The window listens to sweepChanged, and show_sweep copies the
 * session's values back into the widgets without overwriting a field the user is typing in. The
 * band group reads BandsModel rows, pads them by the chosen percentage and shows the span; only
 * "Set band sweep" passes that range to applyRange_.
 */
#include "gui/Windows/SweepSettingsWindow.h"

#include "core/Formatting.h"
#include "core/Logging.h"
#include "core/NumberText.h"
#include "core/Settings/SweepInputs.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Settings/BandsModel.h"
#include "sweep/SweepSession.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <mutex>
#include <utility>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Windows.SweepSettings");
}

// A word-wrapped label for the explanatory paragraphs.
QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

const char *boolText(bool on)
{
    return on ? "True" : "False";
}
}  // namespace

// Builds the three groups, shows the span of the band first selected, and only then listens for
// sweep changes, once every field show_sweep touches exists.
SweepSettingsWindow::SweepSettingsWindow(SweepSession &session, ChartSet &charts, BandsModel &bands,
                                         std::function<void(std::int64_t, std::int64_t)> applyRange,
                                         const QIcon &icon, QWidget *parent)
    : QWidget(parent, Qt::Window), session_(session), charts_(charts), bands_(bands),
      applyRange_(std::move(applyRange))
{
    setWindowTitle(QStringLiteral("Sweep settings"));
    setWindowIcon(icon);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildNameGroup());
    layout->addWidget(buildSettingsGroup());
    layout->addWidget(buildBandGroup());
    update_band();
    connect(&session_, &SweepSession::sweepChanged, this, &SweepSettingsWindow::show_sweep);
}

// Holding the returned pointer keeps this properties object alive while it is read.
std::shared_ptr<Properties> SweepSettingsWindow::properties() const
{
    return session_.sweep().properties;
}

// Pairs each mode radio with its mode; used both to build the radios and to re-tick them in
// show_sweep.
std::array<std::pair<QRadioButton *, SweepMode>, 3> SweepSettingsWindow::modeButtons() const
{
    return {{{radio_single, SweepMode::SINGLE}, {radio_continuous, SweepMode::CONTINOUS}, {radio_averaged, SweepMode::AVERAGE}}};
}

void SweepSettingsWindow::changeProperties(const std::function<void(Properties &)> &change)
{
    session_.changeSweep([&change](Sweep &sweep) { change(*sweep.properties); });
}

void SweepSettingsWindow::show_sweep()
{
    const std::shared_ptr<Properties> current = properties();
    // Puts the value into a field, unless it is there or the user is typing into the field;
    // whether it did.
    const auto show = [](QLineEdit *field, const QString &text) {
        // A focused field with unsaved typing is left alone: while the user types "5" into
        // averages, a sweep change elsewhere does not replace it.
        if (field->text() == text || (field->hasFocus() && field->isModified()))
            return false;
        field->setText(text);
        return true;
    };
    // The chart title changes only when the name text actually changed.
    if (show(sweep_name, current->name()))
        charts_.setSweepTitle(current->name());
    // setChecked does not emit clicked, so re-ticking here does not call update_mode again.
    for (const auto &[button, mode] : modeButtons())
        if (mode == current->mode())
            button->setChecked(true);
    {
        // Blocked because toggled would call update_logarithmic and write the same value back into
        // the sweep.
        const QSignalBlocker quiet(logarithmic);
        logarithmic->setChecked(current->logarithmic());
    }
    // setText does not emit editingFinished, so refreshing these fields writes nothing back.
    const Averages counts = current->averages();
    show(averages, QString::number(counts.count));
    show(discard, QString::number(counts.discard));
}

QWidget *SweepSettingsWindow::buildNameGroup()
{
    auto *box = new QGroupBox(QStringLiteral("Sweep name"), this);
    auto *layout = new QVBoxLayout(box);
    sweep_name = new QLineEdit(properties()->name(), box);
    layout->addWidget(sweep_name);
    // editingFinished fires on Enter or when the field loses focus.
    connect(sweep_name, &QLineEdit::editingFinished, this, [this] { update_title(sweep_name->text()); });
    return box;
}

QWidget *SweepSettingsWindow::buildSettingsGroup()
{
    auto *box = new QGroupBox(QStringLiteral("Settings"), this);
    auto *form = new QFormLayout(box);
    const std::shared_ptr<Properties> current = properties();
    const Properties &properties = *current;

    radio_single = new QRadioButton(QStringLiteral("Single sweep"), box);
    radio_continuous = new QRadioButton(QStringLiteral("Continous sweep"), box);
    radio_averaged = new QRadioButton(QStringLiteral("Averaged sweep"), box);
    for (const auto &[button, mode] : modeButtons()) {
        button->setChecked(properties.mode() == mode);
        form->addRow(button);
        // mode is copied into the lambda so each button keeps its own mode after the loop.
        connect(button, &QRadioButton::clicked, this, [this, mode = mode] { update_mode(mode); });
    }

    form->addRow(note(QStringLiteral("Logarithmic sweeping changes the step width in each segment in "
                                     "logarithmical manner. Useful in conjunction with small amount of "
                                     "datapoints and many segments. Step display in SweepControl cannot "
                                     "reflect this currently."),
                      box));
    logarithmic = new QCheckBox(QStringLiteral("Logarithmic sweep"), box);
    logarithmic->setChecked(properties.logarithmic());
    form->addRow(logarithmic);
    connect(logarithmic, &QCheckBox::toggled, this, &SweepSettingsWindow::update_logarithmic);

    form->addRow(note(QStringLiteral("Averaging allows discarding outlying samples to get better averages. "
                                     "Common values are 3/0, 5/2, 9/4 and 25/6."),
                      box));
    const Averages counts = properties.averages();
    averages = new QLineEdit(QString::number(counts.count), box);
    discard = new QLineEdit(QString::number(counts.discard), box);
    form->addRow(QStringLiteral("Number of measurements to average"), averages);
    form->addRow(QStringLiteral("Number to discard"), discard);
    // Both fields trigger one update that reads both, since the two counts are checked together.
    for (QLineEdit *field : {averages, discard})
        connect(field, &QLineEdit::editingFinished, this, [this] { update_averaging(averages, discard); });

    form->addRow(
        note(QStringLiteral("Some times when you measure amplifiers you need to use an attenuator in "
                            "line with  the S21 input (CH1) here you can specify it."),
             box));
    s21att = new QLineEdit(QString::fromStdString(decimalText(session_.s21att())), box);
    form->addRow(QStringLiteral("Attenuator in port CH1 (s21) in dB"), s21att);
    connect(s21att, &QLineEdit::editingFinished, this, [this] { update_attenuator(s21att); });
    return box;
}

QWidget *SweepSettingsWindow::buildBandGroup()
{
    auto *box = new QGroupBox(QStringLiteral("Sweep band"), this);
    auto *form = new QFormLayout(box);
    band_list = new QComboBox(box);
    band_list->setModel(&bands_);
    form->addRow(QStringLiteral("Select band"), band_list);
    connect(band_list, &QComboBox::currentIndexChanged, this, [this] { update_band(); });

    band_pad_group = new QButtonGroup(box);
    // Only the first radio gets the caption; the empty ones line the rest up beneath it.
    const char *rowLabels[] = {"Pad band limits", "", "", ""};
    const char *choices[] = {"None", "10%", "25%", "100%"};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(QString::fromLatin1(choices[i]), box);
        // The button's id is its padding value, which idClicked hands to update_padding.
        band_pad_group->addButton(button, PADDINGS[i]);
        form->addRow(QString::fromLatin1(rowLabels[i]), button);
    }
    // button(0) looks a button up by id, not by position, so this ticks the one whose PADDINGS
    // value is 0.
    band_pad_group->button(0)->setChecked(true);
    connect(band_pad_group, &QButtonGroup::idClicked, this, &SweepSettingsWindow::update_padding);

    band_label = new QLabel(box);
    form->addRow(band_label);
    btn_set_band_sweep = new QPushButton(QStringLiteral("Set band sweep"), box);
    form->addRow(btn_set_band_sweep);
    // The only caller that passes true, so choosing a band or padding only updates the label.
    connect(btn_set_band_sweep, &QPushButton::clicked, this, [this] { update_band(true); });
    return box;
}

void SweepSettingsWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SweepSettingsWindow::update_title(const QString &text)
{
    logger().debug("update_title(%s)", text);
    changeProperties([&text](Properties &p) { p.setName(text); });
    charts_.setSweepTitle(text);
}

void SweepSettingsWindow::update_mode(SweepMode mode)
{
    logger().debug("update_mode(%s)", sweepModeText(mode));
    changeProperties([mode](Properties &p) { p.setMode(mode); });
}

void SweepSettingsWindow::update_logarithmic(bool on)
{
    logger().debug("update_logarithmic(%s)", boolText(on));
    changeProperties([on](Properties &p) { p.setLogarithmic(on); });
}

// Input that readAverages rejects is replaced by 3 and 0. Both fields are then rewritten with the
// counts actually stored, so "abc" and "1" leave the fields showing "3" and "0".
void SweepSettingsWindow::update_averaging(QLineEdit *averageField, QLineEdit *discardField)
{
    std::optional<Averages> counts = readAverages(averageField->text(), discardField->text());
    if (!counts) {
        logger().warning("Illegal averaging values, set default");
        counts = Averages{3, 0};
    }
    logger().debug("update_averaging(%d, %d)", counts->count, counts->discard);
    averageField->setText(QString::number(counts->count));
    discardField->setText(QString::number(counts->discard));
    changeProperties([counts = *counts](Properties &p) { p.setAverages(counts); });
}

void SweepSettingsWindow::update_attenuator(QLineEdit *field)
{
    // A readable value is rewritten in decimalText form; anything else resets the field to "0" and
    // stores 0 dB.
    const std::optional<double> db = readAttenuator(field->text());
    if (db)
        field->setText(QString::fromStdString(decimalText(*db)));
    else {
        logger().warning("Values for attenuator are absolute and with no minus sign, resetting.");
        field->setText(QStringLiteral("0"));
    }
    const double value = db.value_or(0.0);
    logger().debug("Attenuator %sdB inline with S21 input", decimalText(value));
    session_.setS21att(value);
}

// percent is the id of the clicked padding button; the span label is recomputed at once.
void SweepSettingsWindow::update_padding(int percent)
{
    logger().debug("update_padding(%d)", percent);
    padding = percent;
    update_band();
}

// With no current row (-1 for an empty model) or a row past the end, the label is cleared. A band
// whose limits are not whole hertz shows a message instead of a span. Otherwise the padded span is
// shown and, only when apply is true, sent to applyRange_.
void SweepSettingsWindow::update_band(bool apply)
{
    logger().debug("update_band(%s)", boolText(apply));
    const int row = band_list->currentIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= bands_.bands().size()) {
        band_label->clear();
        return;
    }
    const auto range = BandsModel::range(bands_.bands()[static_cast<std::size_t>(row)]);
    if (!range) {
        logger().warning("Band \"%s\" has limits that are not whole numbers of hertz",
                         bands_.bands()[static_cast<std::size_t>(row)][0].toString());
        band_label->setText(QStringLiteral("Sweep span: the band's limits are not whole numbers of hertz"));
        return;
    }
    const auto [start, end] = padBand(range->first, range->second, padding);
    band_label->setText(QStringLiteral("Sweep span: ") + format_frequency_short(static_cast<double>(start)) +
                        QStringLiteral(" to ") + format_frequency_short(static_cast<double>(end)));
    if (apply)
        applyRange_(start, end);
}

}  // namespace wavelore
