/*
 * Couples the range boxes through signal wiring. Typing in start or stop recomputes centre and
 * span, typing in centre or span recomputes start and stop, and any change to span or segments
 * recomputes the step label. Each of these paths ends in update_sweep, which writes the range, the
 * segments and the session's point count into the session's sweep. The set_ methods emit
 * textEdited themselves, so they drive the same coupling as typing. Session signals drive the
 * buttons, the progress bar and whether the boxes are editable, and the constructor and storeRange
 * carry the range across program runs through the settings store.
 */
#include "gui/Controls/SweepControl.h"

#include "core/Formatting.h"
#include "core/NumberText.h"
#include "gui/Controls/StillProgressBar.h"
#include "sweep/SweepSession.h"

#include <QSettings>

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

#include <algorithm>

namespace wavelore {

namespace {
// Builds one right-aligned frequency box; a minimumWidth of zero or less keeps the style's own
// width.
FrequencyInputWidget *frequencyBox(QWidget *parent, int minimumWidth)
{
    auto *box = new FrequencyInputWidget(parent);
    box->setAlignment(Qt::AlignRight);
    if (minimumWidth > 0)
        box->setMinimumWidth(minimumWidth);
    return box;
}
}  // namespace

SweepControl::SweepControl(SweepSession &session_, QSettings &settings, QWidget *parent)
    : QGroupBox(QStringLiteral("Sweep control"), parent), session(session_)
{
    setMaximumWidth(250);
    auto *layout = new QVBoxLayout(this);

    auto *rangeRow = new QHBoxLayout;
    auto *leftForm = new QFormLayout;
    auto *rightForm = new QFormLayout;
    // Wide enough for the longest text the boxes are given (six digits of gigahertz).
    const int boxWidth = std::max(60, fontMetrics().horizontalAdvance(QStringLiteral("8.88888GHz")) + 12);
    input_start = frequencyBox(this, boxWidth);
    input_end = frequencyBox(this, boxWidth);
    input_center = frequencyBox(this, boxWidth);
    input_span = frequencyBox(this, boxWidth);
    leftForm->addRow(QStringLiteral("Start"), input_start);
    leftForm->addRow(QStringLiteral("Stop"), input_end);
    rightForm->addRow(QStringLiteral("Center"), input_center);
    rightForm->addRow(QStringLiteral("Span"), input_span);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    rangeRow->addLayout(leftForm);
    rangeRow->addWidget(line);
    rangeRow->addLayout(rightForm);
    layout->addLayout(rangeRow);

    auto *segmentsForm = new QFormLayout;
    auto *segmentsRow = new QHBoxLayout;
    // If the settings store holds no segment count, the box starts with one segment.
    input_segments = new QLineEdit(settings.value(KEY_SEGMENTS, QStringLiteral("1")).toString(), this);
    input_segments->setAlignment(Qt::AlignRight);
    input_segments->setFixedWidth(60);
    label_step = new QLabel(QStringLiteral("Hz/step"), this);
    label_step->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    segmentsRow->addWidget(input_segments);
    segmentsRow->addWidget(label_step);
    segmentsForm->addRow(QStringLiteral("Segments"), segmentsRow);
    layout->addLayout(segmentsForm);

    btn_settings = new QPushButton(QStringLiteral("Sweep settings ..."), this);
    layout->addWidget(btn_settings);

    progress_bar = new StillProgressBar(this);
    progress_bar->setRange(0, 100);
    progress_bar->setValue(0);
    layout->addWidget(progress_bar);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    btn_start = new QPushButton(QStringLiteral("Sweep"), this);
    btn_start->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    btn_stop = new QPushButton(QStringLiteral("Stop"), this);
    btn_stop->setShortcut(QKeySequence(Qt::Key_Escape));
    btn_stop->setEnabled(false);
    buttons->addWidget(btn_start);
    buttons->addWidget(btn_stop);
    layout->addLayout(buttons);

    // textEdited fires only for typing or the explicit emits in this file, and setText fires only
    // textChanged. So the boxes written by update_center_span and update_start_end do not call
    // back into each other, yet the step still follows.
    connect(input_start, &QLineEdit::textEdited, this, &SweepControl::update_center_span);
    connect(input_start, &QLineEdit::textChanged, this, &SweepControl::update_step_size);
    connect(input_end, &QLineEdit::textEdited, this, &SweepControl::update_center_span);
    connect(input_end, &QLineEdit::textChanged, this, &SweepControl::update_step_size);
    connect(input_center, &QLineEdit::textEdited, this, &SweepControl::update_start_end);
    connect(input_span, &QLineEdit::textEdited, this, &SweepControl::update_start_end);
    // The step follows the final span however the span came about.
    connect(input_span, &QLineEdit::textChanged, this, &SweepControl::update_step_size);
    // The segments box listens only to textEdited, which is why set_segments calls
    // update_step_size itself.
    connect(input_segments, &QLineEdit::textEdited, this, &SweepControl::update_step_size);
    connect(btn_settings, &QPushButton::clicked, this, &SweepControl::settingsRequested);
    connect(btn_start, &QPushButton::clicked, this, &SweepControl::startRequested);
    connect(btn_stop, &QPushButton::clicked, this, &SweepControl::stopRequested);
    connect(&session, &SweepSession::runStarted, this, &SweepControl::runStarted);
    connect(&session, &SweepSession::progressChanged, this,
            [this](double percent) { progress_bar->setValueInNextFrame(static_cast<int>(percent)); });
    connect(&session, &SweepSession::listsChanged, this,
            [this] { progress_bar->setValueInNextFrame(static_cast<int>(session.progress())); });
    connect(&session, &SweepSession::runEnded, this, &SweepControl::runEnded);
    connect(&session, &SweepSession::connectionChanged, this, [this](bool connected) {
        connected_ = connected;
        enableStart();
    });
    // Reads the state once here, because the signal connected above can only report changes made
    // after this point.
    connected_ = session.vnaConnected();
    enableStart();

    // The last range used, so the panel does not look broken before an instrument is there;
    // connecting replaces it with the instrument's own.
    const std::int64_t start = parse_frequency(QStringView(settings.value(KEY_START).toString()));
    const std::int64_t stop = parse_frequency(QStringView(settings.value(KEY_STOP).toString()));
    // A stored range is used only if both texts parse and stop is above start; otherwise the boxes
    // keep their current text.
    if (start >= 0 && stop > start) {
        input_start->setText(static_cast<double>(start));
        input_end->setText(static_cast<double>(stop));
    }
    // Emitting both signals by hand runs the coupling once for the starting text, so centre, span,
    // the step label and the session's sweep are all filled in as if start had been typed.
    emit input_start->textEdited(input_start->text());
    emit input_start->textChanged(input_start->text());
    // The boxes' texts decide: with a larger font the panel grows past its usual width.
    setMaximumWidth(std::max(250, minimumSizeHint().width()));
}

std::int64_t SweepControl::get_start() const
{
    return parse_frequency(QStringView(input_start->text()));
}
std::int64_t SweepControl::get_end() const
{
    return parse_frequency(QStringView(input_end->text()));
}
std::int64_t SweepControl::get_center() const
{
    return parse_frequency(QStringView(input_center->text()));
}
std::int64_t SweepControl::get_span() const
{
    return parse_frequency(QStringView(input_span->text()));
}

int SweepControl::get_segments() const
{
    bool ok = false;
    const int segments = input_segments->text().trimmed().toInt(&ok);
    // Example: " 3 " gives 3, while "abc" or an empty box gives 1; zero and negative numbers are
    // returned as they are.
    return ok ? segments : 1;
}

void SweepControl::setFrequency(FrequencyInputWidget *box, std::int64_t hz)
{
    // setText alone would not trigger the coupling wired to textEdited, so after writing the text
    // in the sweep format the signal is emitted by hand.
    box->setText(format_frequency_sweep(static_cast<double>(hz)));
    emit box->textEdited(box->text());
}

void SweepControl::set_start(std::int64_t hz)
{
    setFrequency(input_start, hz);
}
void SweepControl::set_end(std::int64_t hz)
{
    setFrequency(input_end, hz);
}
void SweepControl::set_center(std::int64_t hz)
{
    setFrequency(input_center, hz);
}
void SweepControl::set_span(std::int64_t hz)
{
    setFrequency(input_span, hz);
}

void SweepControl::set_segments(int segments)
{
    input_segments->setText(QString::number(segments));
    update_step_size();
}

void SweepControl::toggle_settings(bool disabled)
{
    // The frequency boxes are cast up to QLineEdit so that the initializer list has one element
    // type shared with the segments box.
    for (QLineEdit *box :
         {static_cast<QLineEdit *>(input_start), static_cast<QLineEdit *>(input_end),
          static_cast<QLineEdit *>(input_center), static_cast<QLineEdit *>(input_span), input_segments})
        box->setDisabled(disabled);
}

void SweepControl::update_center_span()
{
    const std::int64_t start = get_start();
    const std::int64_t stop = get_end();
    const std::int64_t span = stop - start;
    // Example: start 100 MHz and stop 200 MHz give a span of 100 MHz and a centre of 150 MHz.
    const std::int64_t center = roundHalfEven((static_cast<double>(start) + static_cast<double>(stop)) / 2.0);
    // Text that does not parse gives -1, and a reversed range gives a negative span. In either
    // case centre, span and the session are left alone while the user is still typing.
    if (span < 0 || start < 0 || stop < 0)
        return;
    input_span->setText(static_cast<double>(span));
    input_center->setText(static_cast<double>(center));
    update_sweep();
}

void SweepControl::update_start_end()
{
    const std::int64_t center = get_center();
    const std::int64_t span = get_span();
    // A negative value means the text did not parse, and the edit is then ignored.
    if (span < 0 || center < 0)
        return;
    const std::int64_t start = roundHalfEven(static_cast<double>(center) - static_cast<double>(span) / 2.0);
    const std::int64_t stop = roundHalfEven(static_cast<double>(center) + static_cast<double>(span) / 2.0);
    // A span wider than twice the centre would put start below zero. Example: centre 100 Hz and
    // span 300 Hz give a start of -50 Hz, and the edit is then ignored.
    if (start < 0 || stop < 0)
        return;
    input_start->setText(static_cast<double>(start));
    input_end->setText(static_cast<double>(stop));
    update_sweep();
}

void SweepControl::update_step_size()
{
    const std::int64_t span = get_span();
    if (span < 0)
        return;
    const int segments = get_segments();
    if (segments > 0) {
        // The points across all segments have segments × points − 1 gaps between them. Example: a
        // span of 1 000 000 Hz, 1 segment and 101 points give 1 000 000 / 100 = 10 kHz per step.
        const double step =
            static_cast<double>(span) / (static_cast<double>(segments) * session.datapoints() - 1);
        label_step->setText(format_frequency_short(step) + QStringLiteral("/step"));
    }
    update_sweep();
}

void SweepControl::update_sweep()
{
    const std::int64_t start = get_start();
    const std::int64_t end = get_end();
    const int segments = get_segments();
    // The point count comes from the session itself, so of the values written below only start,
    // end and segments come from this panel.
    const int points = session.datapoints();
    session.changeSweep([&](Sweep &sweep) {
        sweep.start = start;
        sweep.end = end;
        sweep.segments = segments;
        sweep.points = points;
    });
}

void SweepControl::runStarted()
{
    // The bar restarts from zero at once, not in the next frame, so a new run never shows the old
    // run's value.
    progress_bar->setValue(0);
    // Disabling the focused button would hand the keyboard focus to the next widget in the
    // chain (a marker's frequency box); give it to the button that now does something.
    btn_stop->setDisabled(false);
    if (btn_start->hasFocus())
        btn_stop->setFocus();
    running_ = true;
    // running_ is set before enableStart so that Sweep is disabled for the whole run.
    enableStart();
    // The boxes are locked while a run is going, so the sweep definition cannot change in the
    // middle of a run.
    toggle_settings(true);
}

void SweepControl::runEnded()
{
    // The bar shows full at the end of every run, whether the run finished or was stopped.
    progress_bar->setValue(100);
    running_ = false;
    enableStart();
    // Focus goes back to Sweep only if Sweep is enabled; otherwise Qt moves it on when Stop is
    // disabled just below.
    if (btn_stop->hasFocus() && btn_start->isEnabled())
        btn_start->setFocus();
    btn_stop->setDisabled(true);
    toggle_settings(false);
}

void SweepControl::enableStart()
{
    btn_start->setEnabled(connected_ && !running_);
    // Only the disconnected case gets an explanation; while a run is going the button is disabled
    // without a tooltip.
    btn_start->setToolTip(connected_ ? QString()
                                     : QStringLiteral("Connect to an instrument first (\"Connect to device\")."));
}

void SweepControl::storeRange(QSettings &settings) const
{
    // Segments are always stored, but the range only when it is valid, so a broken entry keeps the
    // last good range for the next start.
    settings.setValue(KEY_SEGMENTS, get_segments());
    const std::int64_t start = get_start();
    const std::int64_t stop = get_end();
    if (start >= 0 && stop > start) {
        settings.setValue(KEY_START, QString::number(start));
        settings.setValue(KEY_STOP, QString::number(stop));
    }
}

}  // namespace wavelore
