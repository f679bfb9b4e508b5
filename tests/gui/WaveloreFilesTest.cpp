/*
 * Exercises the main window's file commands from end to end: loading a sweep or a reference from a
 * Touchstone file, exporting one- and two-port files, and the files window that offers these
 * commands. The fixture swaps the window's three dialog hooks for lambdas. These answer from
 * openAnswer and saveAnswer and append one line describing each request to asked. Each test
 * therefore sets an answer, triggers a command, and then compares asked, the stored lists, the
 * title and the files on disk. Test files live in a temporary folder that exists as long as the
 * fixture.
 */
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Wavelore.h"
#include "gui/Windows/FilesWindow.h"
#include "support/TestEnvironment.h"
#include "support/Widgets.h"

#include <QFile>
#include <QGroupBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace wavelore;
using log::Level;

namespace {

// Fixed start of every window title in these tests; each test appends the parenthesised sweep and
// reference part to it.
const char *const TITLE = "Wavelore 0.3.8 by Corvanta ";

// A main window whose dialogs answer from a script and record what they were asked.
class WaveloreFiles : public ::testing::Test {
protected:
    // Clears the stored settings before building the window, so each test starts from defaults.
    // The hooks are installed once w exists, and each one checks that the dialog would be parented
    // to the main window.
    void SetUp() override
    {
        test::mainSettings().clear();
        w = std::make_unique<Wavelore>();
        // Records the filter and returns openAnswer; a test leaves openAnswer empty to act as a
        // cancelled dialog.
        w->fileDialogs.openFile = [this](QWidget *parent, const QString &filter) {
            EXPECT_EQ(parent, w.get());
            asked << "open " + filter;
            return openAnswer;
        };
        // The second argument is ignored. Both std::nullopt and an empty string decline the save,
        // and CancelledEmptyAndFailedExportsWriteNothing shows that they are logged differently.
        w->fileDialogs.saveFile = [this](QWidget *parent, const QString &, const QString &filter,
                                         const QString &suffix) -> std::optional<QString> {
            EXPECT_EQ(parent, w.get());
            asked << "save " + filter + " | " + suffix;
            return saveAnswer;
        };
        // Records title and text joined by " | ", so tests can compare the exact message a user
        // would see.
        w->fileDialogs.warning = [this](QWidget *, const QString &title, const QString &text) {
            asked << "warning " + title + " | " + text;
        };
    }

    // Returns the full path in the temporary folder, ready to use as openAnswer. A failed open is
    // reported as a test failure, but the path is still returned.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Gives an empty array when the file cannot be opened, so a missing export never equals the
    // expected text.
    QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    std::unique_ptr<Wavelore> w;
    QStringList asked;
    QString openAnswer;
    std::optional<QString> saveAnswer;
};

// The option line says MHz with real/imaginary pairs, so frequency 1 must be stored as 1000000 Hz.
const QByteArray ONE_PORT = "# MHZ S RI R 50\n1 0.5 -0.25\n2 0.25 0.125\n3 0 0\n";
// Two-port rows carry eight values after the frequency; the reference test reads the third and
// fourth values, 0.1 0.2, as S21.
const QByteArray TWO_PORT = "# HZ S RI R 50\n10 0.5 0 0.1 0.2 0 0 0 0\n20 0.25 0 0.3 0.4 0 0 0 0\n";

}  // namespace

// A one-port file replaces both lists, so S21 becomes empty instead of keeping the earlier point.
// The title then names the file path and its point count.
TEST_F(WaveloreFiles, LoadAsSweepReplacesTheDataAndTitle)
{
    openAnswer = write("a.s1p", ONE_PORT);
    w->saveData({{5, 1, 1}}, {{5, 1, 1}}, QString("earlier sweep"));
    w->loadSweepFile();
    // A single entry means no warning followed the open request.
    EXPECT_EQ(asked, QStringList{"open Touchstone Files (*.s1p *.s2p);;All files (*.*)"});
    const auto [s11, s21] = w->currentData();
    EXPECT_EQ(*s11, (DataList{{1000000, 0.5, -0.25}, {2000000, 0.25, 0.125}, {3000000, 0, 0}}));
    EXPECT_TRUE(s21->empty());
    EXPECT_EQ(w->windowTitle(), TITLE + QString("(Sweep: %1 @ 3 points)").arg(openAnswer));
}

// Each bad file is loaded on top of a good sweep. The sweep and title must stay unchanged, and the
// entry after the open request must be one warning that names the file and the reason and ends
// with the kept-sweep sentence.
TEST_F(WaveloreFiles, AFileThatFailsToLoadKeepsTheSweepAndSaysWhy)
{
    const QString good = write("a.s1p", ONE_PORT);
    w->loadSweepFileFrom(good);
    const QString title = w->windowTitle();
    const auto before = w->currentData();

    struct Case {
        const char *name;
        QByteArray content;  // empty: the file does not exist
        QString says;
    };
    const Case cases[] = {
        {"damaged.s2p", TWO_PORT + "30 1 2 3\n",
         "damaged.s2p, line 4:\nInconsistent number of pairs: 30 1 2 3"},
        {"badoption.s1p", "# PARSECS S RI R 50\n1 0 0\n", "badoption.s1p, line 1:\n"},
        {"comments.s1p", "! only a comment\n# MHZ S RI R 50\n", "comments.s1p holds no measurements."},
        {"gone.s1p", {}, "Could not read "},
    };
    for (const Case &c : cases) {
        asked.clear();
        // For the missing-file case, the path is built but nothing is written there.
        openAnswer = c.content.isEmpty() ? dir.filePath(c.name) : write(c.name, c.content);
        w->loadSweepFile();
        // This compares the held pointers, so the very same stored list must remain, not just an
        // equal one.
        EXPECT_EQ(w->currentData().first, before.first) << c.name;
        EXPECT_EQ(w->windowTitle(), title) << c.name;
        ASSERT_EQ(asked.size(), 2) << c.name;
        EXPECT_TRUE(asked[1].startsWith("warning Cannot load sweep | ")) << asked[1].toStdString();
        EXPECT_TRUE(asked[1].contains(c.says)) << asked[1].toStdString();
        EXPECT_TRUE(asked[1].endsWith("The file was not loaded; the current sweep is kept.")) << c.name;
    }
}

// A reference load must change only the reference lists, enable the reset button and add the
// reference part to the title. The one-point sweep stays as it was.
TEST_F(WaveloreFiles, LoadReferenceReplacesTheReferenceOnly)
{
    w->saveData({{5, 1, 1}}, {{5, 1, 1}}, QString("run"));
    w->setReference({{7, 0, 0}}, {}, QString("old reference"));
    openAnswer = write("ref.s2p", TWO_PORT);
    w->loadReferenceFile();
    EXPECT_EQ(w->referenceS11data()->size(), 2u);
    // S21 of the first row comes from its third and fourth values, at 10 Hz.
    EXPECT_EQ(w->referenceS21data()->at(0), (Datapoint{10, 0.1, 0.2}));
    EXPECT_EQ(w->currentData().first->size(), 1u);
    EXPECT_TRUE(w->btnResetReference()->isEnabled());
    EXPECT_EQ(w->windowTitle(),
              TITLE + QString("(Sweep: run @ 1 points, Reference: %1 @ 2 points)").arg(openAnswer));

    // Ten bytes that are not Touchstone text. The explicit length keeps the embedded zero bytes,
    // which conversion from a plain literal would stop at.
    openAnswer = write("junk.s1p", QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0",
                                              10));
    const QString reference = w->windowTitle();
    asked.clear();
    w->loadReferenceFile();
    // A file that is no Touchstone file leaves the reference as it was.
    EXPECT_EQ(w->referenceS11data()->size(), 2u);
    EXPECT_TRUE(w->btnResetReference()->isEnabled());
    EXPECT_EQ(w->windowTitle(), reference);
    // Two entries are expected: the open request, then the warning.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith("warning Cannot load reference | ")) << asked[1].toStdString();
    EXPECT_TRUE(asked[1].endsWith("The file was not loaded; the current reference is kept."));
}

// The files window's buttons take the same load path as the window's methods, and the lists must
// reach the charts in the grid.
TEST_F(WaveloreFiles, SweepAndReferenceFromTheFilesWindowReachTheCharts)
{
    auto *files = qobject_cast<FilesWindow *>(w->windows.value("file"));
    ASSERT_NE(files, nullptr);
    openAnswer = write("sweep.s1p", ONE_PORT);
    files->btnLoadSweep->click();
    const QString sweepPath = openAnswer;
    openAnswer = write("ref.s1p", "# MHZ S RI R 50\n1 0.1 0\n2 0.2 0\n");
    files->btnLoadReference->click();

    // In the default grid these two cells hold S11 charts, so each one gets the 3 sweep points and
    // the 2 reference points.
    for (const auto &[row, column] : {std::pair{0, 0}, {0, 1}}) {
        const Chart *chart = w->chartGrid()->chartAt(row, column);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->data().size(), 3u) << chart->name.toStdString();
        EXPECT_EQ(chart->reference().size(), 2u) << chart->name.toStdString();
    }
    EXPECT_EQ(w->windowTitle(),
              TITLE + QString("(Sweep: %1 @ 3 points, Reference: %2 @ 2 points)").arg(sweepPath, openAnswer));
}

// With an empty openAnswer, the two open requests are the only entries: no warning follows, and
// neither the lists nor the title change.
TEST_F(WaveloreFiles, CancellingAnOpenDialogChangesNothing)
{
    w->saveData({{5, 1, 1}}, {{5, 1, 1}}, QString("run"));
    w->setReference({{7, 0, 0}}, {}, QString("ref"));
    const QString title = w->windowTitle();
    openAnswer.clear();
    w->loadSweepFile();
    w->loadReferenceFile();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(w->currentData().first->size(), 1u);
    EXPECT_EQ(w->referenceS11data()->size(), 1u);
}

// exportFile(1) asks for an .s1p name and exportFile(4) for an .s2p name, as the recorded filters
// and suffixes show. Both files are compared byte for byte.
TEST_F(WaveloreFiles, ExportWritesOneAndTwoPortFiles)
{
    w->saveData({{1000, 0.5, -0.25}, {2000, 0.125, 1e-05}}, {{1000, 0.1, 0.0}, {2000, -0.5, 0.5}},
                QString("run"));
    saveAnswer = dir.filePath("out.s1p");
    w->exportFile(1);
    saveAnswer = dir.filePath("out.s2p");
    w->exportFile(4);
    EXPECT_EQ(asked, QStringList({"save Touchstone 1-Port Files (*.s1p);;All files (*.*) | s1p",
                                  "save Touchstone 2-Port Files (*.s2p);;All files (*.*) | s2p"}));
    // Frequencies are written in Hz under the same option line, and 1e-05 keeps its exponent form.
    EXPECT_EQ(read(dir.filePath("out.s1p")), "# HZ S RI R 50\n1000 0.5 -0.25\n2000 0.125 1e-05\n");
    // The two columns after S21 are written as zeros.
    EXPECT_EQ(read(dir.filePath("out.s2p")), "# HZ S RI R 50\n"
                                             "1000 0.5 -0.25 0.1 0.0 0 0 0 0\n"
                                             "2000 0.125 1e-05 -0.5 0.5 0 0 0 0\n");

    // What was exported loads back as the same sweep.
    const auto before = w->currentData();
    // Loading the two-port export back must give lists equal in value to the exported ones.
    openAnswer = dir.filePath("out.s2p");
    w->loadSweepFile();
    EXPECT_EQ(*w->currentData().first, *before.first);
    EXPECT_EQ(*w->currentData().second, *before.second);
}

// With nothing stored, both commands warn before any save dialog. After a one-port load, only the
// two-port export is refused, because there is no S21.
TEST_F(WaveloreFiles, ExportRefusesMissingDataBeforeAskingForAName)
{
    w->exportFile(1);
    w->exportFile(4);
    EXPECT_EQ(asked, QStringList({"warning No data to save | There is no data to save.",
                                  "warning No data to save | There is no data to save."}));
    openAnswer = write("one.s1p", ONE_PORT);
    w->loadSweepFile();
    asked.clear();
    w->exportFile(4);
    // A single warning and no save request: the name is never asked for.
    EXPECT_EQ(asked, QStringList{"warning No S21 data to save | There is no S21 data to save."});
}

// Three ways an export writes nothing: a declined dialog, an empty name, and a path inside folders
// that do not exist.
TEST_F(WaveloreFiles, CancelledEmptyAndFailedExportsWriteNothing)
{
    w->saveData({{1000, 0.5, -0.25}}, {{1000, 0.1, 0.0}}, QString("run"));
    test::LogCapture capture;
    saveAnswer = std::nullopt;
    w->exportFile(1);
    // A nullopt answer counts as a cancel and is not even logged.
    EXPECT_FALSE(capture.contains(Level::Debug, "No file name selected."));
    saveAnswer = QString();
    w->exportFile(4);
    EXPECT_TRUE(capture.contains(Level::Debug, "No file name selected."));
    // Neither attempt left a file in the temporary folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // Nothing creates missing/dir, so the write must fail and be both logged and shown.
    saveAnswer = dir.filePath("missing/dir/out.s1p");
    w->exportFile(1);
    EXPECT_TRUE(capture.contains(Level::Error, "Error during file export: Cannot write"));
    // The user is told, not only the log.
    const QStringList warnings = asked.filter("warning");
    ASSERT_EQ(warnings.size(), 1);
    // The path appears with native separators, followed by a colon and a newline before the
    // reason.
    EXPECT_TRUE(warnings[0].startsWith("warning Cannot save file | Could not save " +
                                       QDir::toNativeSeparators(*saveAnswer) + ":\n"))
        << warnings[0].toStdString();
}

// The files window exists from construction as a hidden top-level window. Its groups and four
// buttons are checked by text, each button is clicked once, and Escape hides the window again.
TEST_F(WaveloreFiles, FilesWindowOffersTheFourCommands)
{
    auto *files = qobject_cast<FilesWindow *>(w->windows.value("file"));
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->isWindow());
    EXPECT_FALSE(files->isVisible());
    EXPECT_EQ(files->windowTitle(), "Files");
    EXPECT_GE(files->minimumWidth(), 200);
    QStringList groups;
    // Titles are collected in the order findChildren returns the boxes, and each box must be
    // capped at 300 pixels wide.
    for (auto *box : files->findChildren<QGroupBox *>()) {
        groups << box->title();
        EXPECT_EQ(box->maximumWidth(), 300);
    }
    EXPECT_EQ(groups, QStringList({"Import file", "Export file", "Session"}));
    EXPECT_EQ(files->btnLoadSweep->text(), "Load as sweep");
    EXPECT_EQ(files->btnLoadReference->text(), "Load reference");
    EXPECT_EQ(files->btnExportS1P->text(), "Save 1-Port file (S1P)");
    EXPECT_EQ(files->btnExportS2P->text(), "Save 2-Port file (S2P)");

    // The main window's Files button is what makes the window visible.
    QPushButton *open = test::findButton(w.get(), "Files ...");
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_TRUE(files->isVisible());

    openAnswer = write("s.s1p", ONE_PORT);
    files->btnLoadSweep->click();
    EXPECT_EQ(w->currentData().first->size(), 3u);
    openAnswer = write("r.s2p", TWO_PORT);
    files->btnLoadReference->click();
    EXPECT_EQ(w->referenceS11data()->size(), 2u);
    saveAnswer = dir.filePath("x.s1p");
    files->btnExportS1P->click();
    EXPECT_TRUE(QFile::exists(*saveAnswer));
    files->btnExportS2P->click();  // the loaded 1-port sweep has no S21
    EXPECT_EQ(asked.last(), "warning No S21 data to save | There is no S21 data to save.");

    QTest::keyClick(files, Qt::Key_Escape);
    EXPECT_FALSE(files->isVisible());
}
