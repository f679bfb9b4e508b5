// Memory traces, the views of the dB charts and session files, through the main window.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "core/Session/SessionFile.h"
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Charts/TDR.h"
#include "gui/Marker/MarkerSet.h"
#include "gui/Marker/Widget.h"
#include "gui/Wavelore.h"
#include "gui/Windows/FilesWindow.h"
#include "gui/Windows/MemoryTraceWindow.h"
#include "gui/Windows/SweepSettingsWindow.h"
#include "support/IdealStandards.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/Widgets.h"

#include <QCloseEvent>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace wavelore;

namespace {

// A sweep of `count` samples from 1 MHz in 1 MHz steps whose S11 magnitude is `level`,
// its phase turning by `turn` radians a step.
DataList flatSweep(double level, int count = 51, double phase = 0.0, double turn = 0.1)
{
    DataList list;
    for (int i = 0; i < count; ++i)
        list.push_back({1000000 + i * 1000000LL, level * std::cos(phase + i * turn), level * std::sin(phase + i * turn)});
    return list;
}

class MemorySession : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are cleared first so that no recent sessions or other state carry over from an
        // earlier test. The files test relies on this when it expects its recent list to start
        // disabled.
        test::mainSettings().clear();
        w = makeWindow();
    }

    // Each window gets its hooks set before any test uses it. A restart in a test calls this
    // again, so the new window reports into the same `boxes`.
    std::unique_ptr<Wavelore> makeWindow()
    {
        auto window = std::make_unique<Wavelore>();
        // The window's exit hook is swapped for a lambda that ignores its code, so a call through
        // it cannot end the test run.
        window->exitProcess = [](int) {};
        // Warnings go into `boxes` as "title | text" and no dialog opens. Tests match on that
        // joined form, for example "Session not opened | ...".
        window->fileDialogs.warning = [this](QWidget *, const QString &title, const QString &text) {
            boxes << title + " | " + text;
        };
        return window;
    }

    // Three traces of different levels, the second renamed, the third hidden.
    void storeThree()
    {
        // Each pass stores the sweep just saved. The S21 list is always half the S11 level, so the
        // three traces differ in both lists.
        for (double level : {0.5, 0.25, 0.125}) {
            w->saveData(flatSweep(level), flatSweep(level / 2));
            w->storeMemoryTrace();
        }
        // A reference into the window's list, so it only stays valid while `w` lives. Traces are
        // then changed by id, not by position.
        const auto &traces = w->memoryTraces().traces();
        ASSERT_EQ(traces.size(), 3u);
        w->memoryTraces().rename(traces[1].id, "before tuning");
        w->memoryTraces().setShown(traces[2].id, false);
    }

    // Writes raw bytes, so a test can open a session file that is cut short or hand-edited as
    // JSON.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // The S11 chart in "log_mag" form, which the view tests read as the return-loss chart.
    Chart *returnLoss() const { return w->charts().chart("s11", "log_mag"); }

    // Declared before `w`, so it is destroyed after the window: the session files outlive every
    // use of them in a test.
    QTemporaryDir dir;
    std::unique_ptr<Wavelore> w;
    QStringList boxes;
};

// How many pixels of a chart's picture have exactly this colour.
int pixelsOf(Chart *chart, const QColor &color)
{
    // A fixed 400x300 size makes the pixel counts comparable between renders of the same chart.
    chart->resize(400, 300);
    QImage image(chart->size(), QImage::Format_ARGB32);
    // The image is filled white first, so pixels the chart leaves unpainted count only if the
    // colour asked for is white.
    image.fill(Qt::white);
    chart->render(&image);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == color.rgb();
    return count;
}

}  // namespace

TEST_F(MemorySession, MemoryTracesSurviveARestartOnlyThroughSessionFiles)
{
    storeThree();
    // Copied by value, because the reference from `traces()` would die with the window reset
    // below.
    const std::vector<MemoryTrace> stored = w->memoryTraces().traces();
    const QString path = dir.filePath("bench.wls");
    ASSERT_TRUE(w->saveSessionTo(path));
    // The close event goes through the window's normal close handling before it is destroyed.
    // Whatever that writes to the settings is then searched for the renamed trace's name.
    QCloseEvent close;
    QCoreApplication::sendEvent(w.get(), &close);
    w.reset();

    // Nothing of them in the settings: a restart starts without them.
    QSettings settings = test::mainSettings();
    for (const QString &key : settings.allKeys())
        EXPECT_FALSE(settings.value(key).toString().contains("before tuning")) << key.toStdString();
    w = makeWindow();
    // A fresh window starts with no memory traces: they come back only from the session file.
    EXPECT_TRUE(w->memoryTraces().traces().empty());

    ASSERT_TRUE(w->openSessionFrom(path));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    const auto &restored = w->memoryTraces().traces();
    ASSERT_EQ(restored.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(restored[i].name, stored[i].name);
        EXPECT_EQ(restored[i].color, stored[i].color);
        EXPECT_EQ(restored[i].shown, stored[i].shown);
        // `s11` and `s21` are compared through the pointer, so the lists themselves must match,
        // not just the pointers.
        EXPECT_EQ(*restored[i].s11, *stored[i].s11);
        EXPECT_EQ(*restored[i].s21, *stored[i].s21);
    }
    // The path was saved by one window and opened by the next, yet it is listed once, as an
    // absolute path.
    EXPECT_EQ(w->recentSessions(), QStringList{QFileInfo(path).absoluteFilePath()});
}

TEST_F(MemorySession, StoreNeedsASweepAndKeepsAtMostEight)
{
    // With no sweep saved yet, storing only warns, and the warning starts "No data to store".
    w->storeMemoryTrace();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("No data to store")) << boxes[0].toStdString();
    // An empty S21 list is enough: a stored trace needs only the S11 sweep.
    w->saveData(flatSweep(0.5), {});
    ASSERT_TRUE(test::findButton(w.get(), "Store"));
    // Nine clicks on the Store button. The count stays at MAX_TRACES, and exactly one "Memory
    // full" warning is added to the earlier one.
    for (int i = 0; i < 9; ++i)
        test::findButton(w.get(), "Store")->click();
    EXPECT_EQ(w->memoryTraces().traces().size(), MemoryTraces::MAX_TRACES);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith("Memory full")) << boxes[1].toStdString();
}

TEST_F(MemorySession, ChartsDrawShownMemoryTracesBehindTheSweep)
{
    // The memory's phase turns three times as fast: its group delay differs from the sweep's.
    w->saveData(flatSweep(0.5, 51, 0.0, 0.3), flatSweep(0.5, 51, 0.0, 0.3));
    w->storeMemoryTrace();
    w->saveData(flatSweep(0.05), flatSweep(0.05));
    // A copy keeps the id and colour for the loop below, whatever later calls do to the window's
    // list.
    const MemoryTrace trace = w->memoryTraces().traces().front();
    // The trace holds its colour as a packed RGBA value. `pixelsOf` then compares only its RGB
    // part.
    const QColor color = QColor::fromRgba(trace.color);
    // Every chart of the sweep, each with the lists it takes (the TDR chart has no memory).
    for (Chart *chart : w->charts().selectable_charts()) {
        // The TDR chart is skipped; the comment above says it draws no memory.
        if (chart == w->charts().tdr_mainwindow_chart())
            continue;
        SCOPED_TRACE(chart->name.toStdString());
        // More than 20 pixels of the trace colour while shown, and none once hidden. Each chart is
        // set shown again before the next one.
        EXPECT_GT(pixelsOf(chart, color), 20);
        w->memoryTraces().setShown(trace.id, false);
        EXPECT_EQ(pixelsOf(chart, color), 0);
        w->memoryTraces().setShown(trace.id, true);
    }
    // Renamed, recoloured and removed in the memory window's list.
    MemoryTraceWindow *window = w->memoryWindow();
    ASSERT_EQ(window->list->count(), 1);
    // Editing the list item's text renames the trace in the model, with no separate apply step.
    window->list->item(0)->setText("antenna as found");
    EXPECT_EQ(w->memoryTraces().traces().front().name, "antenna as found");
    window->list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w->memoryTraces().traces().front().shown);
    window->list->setCurrentRow(0);
    window->btnRemove->click();
    EXPECT_TRUE(w->memoryTraces().traces().empty());
    // Removing the trace also clears it from the charts, not just from the memory list.
    EXPECT_TRUE(returnLoss()->memoryTraces().empty());
}

TEST_F(MemorySession, DbChartsAndMarkersShowTheChosenView)
{
    const DataList before = flatSweep(0.5);
    w->saveData(before, flatSweep(0.5));
    w->storeMemoryTrace();
    // The view is chosen by trace id. The same id later ends the view when the trace is removed.
    const std::uint64_t id = w->memoryTraces().traces().front().id;
    w->memoryTraces().rename(id, "before");
    // The same sweep again: data / memory is exactly 0 dB everywhere.
    w->saveData(before, flatSweep(0.5));
    // The data-over-memory view: each sample is the sweep divided by the stored one. Here that is
    // 0.5/0.5, so gain is 20·log10(1) = 0 dB exactly.
    w->memoryWindow()->setView(TraceView::dataOverMemory, id);

    Chart *smith = w->charts().chart("s11", "smith");
    for (Chart *chart : {returnLoss(), w->charts().chart("s21", "log_mag")}) {
        SCOPED_TRACE(chart->name.toStdString());
        ASSERT_EQ(chart->data().size(), before.size());
        for (const Datapoint &d : chart->data())
            EXPECT_EQ(d.gain(), 0.0);
        EXPECT_EQ(chart->viewLabel(), "data / memory: before");
        // A dB chart showing data/memory leaves that memory trace out. The Smith chart below still
        // draws it over the raw sweep.
        EXPECT_TRUE(chart->memoryTraces().empty()) << "no memory drawn over its own view";
    }
    EXPECT_EQ(smith->data(), before);  // the other charts show the sweep itself
    EXPECT_EQ(smith->memoryTraces().size(), 1u);

    Marker *marker = w->markerSet().markers().front();
    // 10 MHz is sample 9 of `flatSweep` (1 MHz + 9·1 MHz), so the read-out takes both lists at
    // that sample.
    marker->moveTo(10000000);
    const QString line = w->markerSet().view(marker)->viewLine->text();
    EXPECT_EQ(line, "data / memory (before): S11 0.000 dB, S21 0.000 dB");

    // New sweeps are shown against the memory as they come; "data" goes back.
    w->saveData(flatSweep(0.25), flatSweep(0.5));
    EXPECT_NEAR(returnLoss()->data()[3].gain(), 20 * std::log10(0.5), 1e-12);
    // Choosing "data" in the combo box gives back the raw shared list, clears the chart label and
    // hides the marker view line.
    w->memoryWindow()->showInput->setCurrentText("data");
    EXPECT_EQ(*returnLoss()->sharedData(), flatSweep(0.25));
    EXPECT_TRUE(returnLoss()->viewLabel().isEmpty());
    EXPECT_TRUE(w->markerSet().view(marker)->viewLine->isHidden());

    // Removing the view's memory trace ends the view.
    w->memoryWindow()->setView(TraceView::dataMinusMemory, id);
    EXPECT_FALSE(returnLoss()->viewLabel().isEmpty());
    // Removing the trace the view refers to drops the view, not just the trace: the label empties
    // and the raw sweep returns.
    w->memoryTraces().remove(id);
    EXPECT_TRUE(returnLoss()->viewLabel().isEmpty());
    EXPECT_EQ(*returnLoss()->sharedData(), flatSweep(0.25));
}

TEST_F(MemorySession, OpeningASessionRestoresTheSetup)
{
    Calibration calibration = test::idealStandards(1000000, 100000000, 9900000);
    calibration.notes = {"from the bench"};
    Session s;
    // The fields are set by position. The checks below read start 2 MHz, end 90 MHz, 101 points, 2
    // segments, the name "dipole", averaged mode with averages {4, 1}.
    s.sweep = SessionSweep{2000000, 90000000, 101, 2, "dipole", SweepMode::AVERAGE, {4, 1}, false};
    s.calibration = SessionCalibration{calibration.text(), "bench.cal"};
    s.offsetDelay = 25e-12;
    s.markers = std::vector<SessionMarker>{{14000000, "low"}, {28000000, "high"}};
    s.memory = std::vector<SessionMemoryTrace>{{"one", MemoryTraces::PALETTE[3], true, flatSweep(0.5), {}}};
    s.reference = SessionReference{flatSweep(0.3), flatSweep(0.2), "ref.s2p"};
    // The grid entry keyed "Chart02" is checked further down as `chartAt(0, 2)`. The view's memory
    // index 0 is the single trace in `memory`.
    s.display = SessionDisplay{{{"Chart02", "S11 VSWR"}}, TraceView::dataMinusMemory, 0};
    s.note = "matching the dipole";
    const QString path = dir.filePath("dipole.wls");
    // The file is written with the core `saveSession`, not through the window. Opening it
    // therefore tests reading a file that no window wrote.
    saveSession(path, s);

    ASSERT_TRUE(w->openSessionFrom(path));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    const Sweep sweep = w->session().sweep();
    EXPECT_EQ(sweep.start, 2000000);
    EXPECT_EQ(sweep.end, 90000000);
    EXPECT_EQ(sweep.segments, 2);
    EXPECT_EQ(sweep.points, 101);
    EXPECT_EQ(sweep.properties->name(), "dipole");
    EXPECT_EQ(sweep.properties->mode(), SweepMode::AVERAGE);
    EXPECT_EQ(sweep.properties->averages(), (Averages{4, 1}));
    // The sweep settings window shows what is now in force.
    auto *settingsWindow = qobject_cast<SweepSettingsWindow *>(w->windows.value("sweep_settings"));
    ASSERT_TRUE(settingsWindow);
    EXPECT_EQ(settingsWindow->sweep_name->text(), "dipole");
    EXPECT_TRUE(settingsWindow->radio_averaged->isChecked());
    EXPECT_EQ(settingsWindow->averages->text(), "4");
    EXPECT_EQ(settingsWindow->discard->text(), "1");
    EXPECT_EQ(returnLoss()->sweepTitle, "dipole");
    ASSERT_TRUE(w->calibration());
    // The calibration is rebuilt from its saved text and comes back calculated, with its source
    // name and notes.
    EXPECT_TRUE(w->calibration()->isCalculated);
    EXPECT_EQ(w->calibration()->source, "bench.cal");
    EXPECT_EQ(w->calibration()->notes, QStringList{"from the bench"});
    EXPECT_DOUBLE_EQ(w->session().offsetDelay(), 25e-12);
    ASSERT_EQ(w->markerSet().markers().size(), 2);
    EXPECT_EQ(w->markerSet().markers()[0]->name, "low");
    EXPECT_EQ(w->markerSet().markers()[1]->freq, 28000000);
    ASSERT_EQ(w->memoryTraces().traces().size(), 1u);
    EXPECT_EQ(w->referenceSource(), "ref.s2p");
    EXPECT_EQ(*w->referenceS21data(), flatSweep(0.2));
    EXPECT_EQ(w->chartGrid()->chartAt(0, 2)->name, "S11 VSWR");
    EXPECT_EQ(w->memoryWindow()->view(), TraceView::dataMinusMemory);
    EXPECT_EQ(w->currentSession().note, "matching the dipole");

    // Saved again, the session reads back the same.
    const QString again = dir.filePath("again.wls");
    // Saving what was opened and reading it back must give the same sections. The view's memory is
    // checked as index 0, since it refers to the only trace.
    ASSERT_TRUE(w->saveSessionTo(again));
    const Session reread = loadSession(again).session;
    EXPECT_EQ(reread.sweep, s.sweep);
    EXPECT_EQ(reread.markers, s.markers);
    EXPECT_EQ(reread.memory, s.memory);
    EXPECT_EQ(reread.reference, s.reference);
    EXPECT_EQ(reread.display->view, s.display->view);
    EXPECT_EQ(reread.display->viewMemory, 0);
    EXPECT_EQ(reread.display->grid.value("Chart02"), "S11 VSWR");
    EXPECT_EQ(reread.offsetDelay, s.offsetDelay);
    EXPECT_EQ(reread.note, s.note);
}

TEST_F(MemorySession, DamagedOrUnusualSessionsAreTold)
{
    storeThree();
    const std::size_t kept = w->memoryTraces().traces().size();
    const QString good = dir.filePath("good.wls");
    ASSERT_TRUE(w->saveSessionTo(good));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();

    // Truncated: refused whole, the reason named, nothing changed.
    w->saveData(flatSweep(0.9), {});
    w->storeMemoryTrace();
    // One third of the saved text is not valid JSON. The open fails and names that reason.
    EXPECT_FALSE(w->openSessionFrom(write("cut.wls", text.left(text.size() / 3))));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Session not opened | ")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("nothing was changed")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("not readable JSON")) << boxes[0].toStdString();
    // The trace stored just before the failed open is still there (kept + 1), which shows that a
    // refused file changes nothing.
    EXPECT_EQ(w->memoryTraces().traces().size(), kept + 1);

    // From a newer version: opened, the unknown items named.
    QJsonObject newer = QJsonDocument::fromJson(text).object();
    // The version is raised by one and an unknown key is added. The file still opens, and
    // "spectrogram" is named among the skipped items.
    newer.insert("version", SESSION_VERSION + 1);
    newer.insert("spectrogram", true);
    boxes.clear();
    EXPECT_TRUE(w->openSessionFrom(write("newer.wls", QJsonDocument(newer).toJson())));
    // The successful open replaces the memory with the file's three traces, dropping the extra
    // one.
    EXPECT_EQ(w->memoryTraces().traces().size(), kept);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("newer version")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("Skipped what this version does not know: spectrogram.")) << boxes[0].toStdString();

    // A calibration of another range than the sweep: opened, and said as the calibration
    // window says it.
    Session other;
    other.sweep = SessionSweep{};
    other.sweep->start = 1000000;
    other.sweep->end = 300000000;
    // The calibration covers 1–60 MHz while the sweep runs to 300 MHz. The single warning names
    // the uncorrected 60–300 MHz part.
    other.calibration = SessionCalibration{test::idealStandards(1000000, 60000000, 5900000).text(), "short.cal"};
    saveSession(dir.filePath("other.wls"), other);
    boxes.clear();
    EXPECT_TRUE(w->openSessionFrom(dir.filePath("other.wls")));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Session opened | Calibrated 1\u201360 MHz: 60\u2013300 MHz is not corrected accurately");
}

TEST_F(MemorySession, FilesWindowSavesOpensAndListsRecentSessions)
{
    auto *files = qobject_cast<FilesWindow *>(w->windows.value("file"));
    ASSERT_TRUE(files);
    // Disabled at start, because SetUp cleared the settings that hold the recent sessions.
    EXPECT_FALSE(files->btnRecentSessions->isEnabled());
    const QString path = dir.filePath("files.wls");
    // Instead of a dialog, the save prompt returns the temporary path. It also checks the filter
    // and default suffix the window asks with.
    w->fileDialogs.saveFile = [&](QWidget *, const QString &, const QString &filter, const QString &suffix) {
        EXPECT_EQ(filter, "Wavelore sessions (*.wls);;All files (*.*)");
        EXPECT_EQ(suffix, "wls");
        return std::optional<QString>(path);
    };
    // The note prompt answers "a note", and that text is what ends up in the saved file.
    w->fileDialogs.getMultiLineText = [](QWidget *, const QString &, const QString &, const QString &) {
        return std::optional<QString>("a note");
    };
    files->btnSaveSession->click();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(loadSession(path).session.note, "a note");
    ASSERT_TRUE(files->btnRecentSessions->isEnabled());
    const QList<QAction *> entries = files->btnRecentSessions->menu()->actions();
    ASSERT_EQ(entries.size(), 1);
    // The menu entry shows the absolute path with the platform's native separators.
    EXPECT_EQ(entries[0]->text(), QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));

    // Opened from the list.
    w->saveData(flatSweep(0.5), {});
    w->storeMemoryTrace();
    // Opening the recent entry loads `files.wls`, saved before any trace was stored. The trace
    // stored just now is therefore gone.
    entries[0]->trigger();
    EXPECT_TRUE(w->memoryTraces().traces().empty());
}

TEST_F(MemorySession, SessionNoteIsReadAndEditedBetweenSaves)
{
    Session opened;
    opened.note = "dipole on the roof\nfeed point at 7 m";
    saveSession(dir.filePath("roof.wls"), opened);
    ASSERT_TRUE(w->openSessionFrom(dir.filePath("roof.wls")));
    auto *files = qobject_cast<FilesWindow *>(w->windows.value("file"));
    ASSERT_TRUE(files);
    ASSERT_TRUE(files->btnSessionNote);
    // The button's tooltip carries the opened session's whole note.
    EXPECT_EQ(files->btnSessionNote->toolTip(), *opened.note);

    // "Session note ..." shows the opened session's note and keeps what was edited; a
    // cancelled edit keeps the note as it was.
    QString prefilled;
    std::optional<QString> answer = "dipole on the roof\nfeed point at 7 m\nshortened by 4 cm";
    // Records the text the prompt was opened with and returns whatever `answer` holds at the time
    // of the call.
    w->fileDialogs.getMultiLineText = [&](QWidget *, const QString &title, const QString &, const QString &text) {
        EXPECT_EQ(title, "Session note");
        prefilled = text;
        return answer;
    };
    files->btnSessionNote->click();
    EXPECT_EQ(prefilled, *opened.note);
    EXPECT_EQ(w->sessionNote().text(), *answer);
    EXPECT_EQ(files->btnSessionNote->toolTip(), *answer);
    const QString edited = *answer;
    // An empty optional stands for a cancelled prompt. The note must stay as last edited.
    answer.reset();
    files->btnSessionNote->click();
    EXPECT_EQ(w->sessionNote().text(), edited);

    // The save prompt starts from the edited note; what it returns is written, every line.
    const QString path = dir.filePath("edited.wls");
    w->fileDialogs.saveFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return std::optional<QString>(path);
    };
    files->btnSaveSession->click();
    // The note prompt is part of saving. Cancelling it there means no file is written, even though
    // the path prompt answered.
    EXPECT_FALSE(QFile::exists(path)) << "cancelled at the note: nothing saved";
    answer = edited + "\nmatched";
    files->btnSaveSession->click();
    // The prompt opened with the edited note, not the one read from the file.
    EXPECT_EQ(prefilled, edited);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(loadSession(path).session.note, edited + "\nmatched");
}

TEST_F(MemorySession, SessionGivenOnTheCommandLineOpensAtStart)
{
    storeThree();
    const QString path = dir.filePath("start.wls");
    ASSERT_TRUE(w->saveSessionTo(path));
    w.reset();

    // The path follows `--session`. Without a value the parse gives no options, as the next check
    // shows.
    const CommandLineResult parsed = parseCommandLine({"wavelore", "--session", path});
    ASSERT_TRUE(parsed.options && parsed.options->session) << parsed.err;
    EXPECT_EQ(*parsed.options->session, path);
    EXPECT_FALSE(parseCommandLine({"wavelore", "--session"}).options);

    ProgramWindow program = openProgramWindow(*parsed.options);
    // Polls until the three stored traces are in the new program window, rather than expecting
    // them right after `openProgramWindow` returns.
    EXPECT_TRUE(test::waitFor([&] { return program.window->memoryTraces().traces().size() == 3; }));
}
