/*
 * These tests check the About window's update check, the start-up question about automatic checks,
 * the check box that stores that choice, the firmware label and the standard non-blocking question
 * box. Each test writes the choice and the version-file address into a cleared settings store
 * before `make` builds the window, because construction reads them: "Yes" starts a check at once,
 * and an empty choice starts a timer that asks later. The fake Dialogs record every question and
 * information box and answer questions from `answer`. A LocalHttpServer serves or refuses the
 * version file, and waitForCheck blocks until the window signals that its background check has
 * ended.
 */
#include "gui/Windows/AboutWindow.h"
#include "LocalHttpServer.h"
#include "hardware/VNA.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace wavelore;
using log::Level;

namespace {

// Its version, 0.3.9, is newer than the 0.3.8 the fixture gives the window, so every check against
// this file reports an update; RELEASE_URL becomes the link in the status label.
const char *const NEWER_FILE =
    "# the latest release\nVERSION = '0.3.9'\nRELEASE_URL = 'https://example.org/r/0.3.9'\n";
const char *const NEW_VERSION_LINK = "<a href=\"https://example.org/r/0.3.9\">New version available</a>.";
// A manual check shows only this sentence; the automatic one at start also names the version and
// points to the About window.
const char *const MANUAL_TEXT = "There is a new update for Wavelore available!";
const char *const AUTOMATIC_TEXT =
    "There is a new update for Wavelore available!\nVersion 0.3.9\n\nPress \"About\" to find the update.";

// Only the name and firmware version are set, which is what the firmware label reads; no device
// stands behind its interface.
class FakeDriver : public VNA {
public:
    FakeDriver(const QString &model, const QString &firmware)
        : VNA(std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("fake")))
    {
        name = model;
        version = Version(firmware);
    }
};

struct Box {
    QWidget *parent;
    QString title;
    QString text;
};

// An About window on an isolated settings store whose message boxes answer from the
// fixture and are recorded.
class AboutWindowTest : public ::testing::Test {
protected:
    // mainSettings is a store that the tests share, so each test starts from an empty one.
    void SetUp() override { settings.clear(); }

    // An empty choice leaves the key unset, which is the undecided state. The question fake
    // answers synchronously with `answer` as it is when the question is asked, so a test may
    // change it after `make`.
    std::unique_ptr<AboutWindow> make(const QString &choice, const QUrl &address)
    {
        if (!choice.isEmpty())
            settings.setValue(AboutWindow::KEY_CHECK_FOR_UPDATES, choice);
        settings.setValue(AboutWindow::KEY_VERSION_FILE_URL, address.toString());
        Dialogs fake;
        fake.question = [this](QWidget *parent, const QString &title, const QString &text,
                               const Dialogs::Answer &answered) {
            questions.push_back({parent, title, text});
            answered(answer);
        };
        fake.information = [this](QWidget *parent, const QString &title, const QString &text) {
            information.push_back({parent, title, text});
        };
        // The wrapping lambda reads the member at each call, so a test can swap driverSource after
        // the window exists.
        return std::make_unique<AboutWindow>(
            settings, QStringLiteral("0.3.8"), [this] { return driverSource(); }, QIcon(), &mainWindow, fake);
    }

    // wait() runs the event loop until checkFinished arrives or ms elapse, and returns false on
    // time-out.
    static bool waitForCheck(AboutWindow &window, int ms = 10000)
    {
        QSignalSpy finished(&window, &AboutWindow::checkFinished);
        return finished.wait(ms);
    }

    QString stored() const { return settings.value(AboutWindow::KEY_CHECK_FOR_UPDATES).toString(); }

    QSettings settings = test::mainSettings();
    QWidget mainWindow;
    // By default there is no connected instrument.
    std::function<std::shared_ptr<VNA>()> driverSource = [] { return std::shared_ptr<VNA>(); };
    QMessageBox::StandardButton answer = QMessageBox::No;
    std::vector<Box> questions;
    std::vector<Box> information;
};

TEST_F(AboutWindowTest, ManualCheckFindsNewerVersion)
{
    test::LocalHttpServer server;
    server.serve(NEWER_FILE);
    auto window = make("No", server.url());
    test::LogCapture capture;

    window->findUpdates(false);
    // The check runs in the background: nothing is known yet when the call returns.
    EXPECT_TRUE(window->checking());
    EXPECT_FALSE(window->btnCheckForUpdates->isEnabled());
    // While the check runs, the time after "Last checked: " stays empty.
    EXPECT_EQ(window->statusLabel->text(), "Last checked: ");
    ASSERT_TRUE(waitForCheck(*window));

    ASSERT_EQ(information.size(), 1u);
    // After a manual check the box belongs to the About window; after the start-up question it
    // belongs to the main window.
    EXPECT_EQ(information[0].parent, window.get());
    EXPECT_EQ(information[0].title, "Updates available");
    EXPECT_EQ(information[0].text, MANUAL_TEXT);
    EXPECT_EQ(window->statusLabel->text(), NEW_VERSION_LINK);
    EXPECT_EQ(window->statusLabel->textFormat(), Qt::RichText);
    EXPECT_TRUE(window->statusLabel->openExternalLinks());
    EXPECT_TRUE(window->btnCheckForUpdates->isEnabled());
    EXPECT_TRUE(capture.contains(Level::Info, "Latest version is 0.3.9"));
    EXPECT_TRUE(capture.contains(Level::Info, "This is 0.3.8"));
    EXPECT_TRUE(capture.contains(Level::Info, "New update available: 0.3.9!"));

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].startsWith("GET /latest-version.txt HTTP/1.1\r\n"));
    // The User-Agent carries the version passed to `make`.
    EXPECT_TRUE(server.requests()[0].contains("\r\nUser-Agent: Wavelore/0.3.8\r\n"))
        << server.requests()[0].data();
}

TEST_F(AboutWindowTest, AutomaticCheckAtStartNamesTheVersion)
{
    test::LocalHttpServer server;
    server.serve(NEWER_FILE);
    auto window = make("Yes", server.url());
    // The stored "Yes" both ticks the box and starts a check from the constructor, with no call to
    // findUpdates.
    EXPECT_TRUE(window->updateCheckBox->isChecked());
    EXPECT_TRUE(window->checking());
    ASSERT_TRUE(waitForCheck(*window));

    ASSERT_EQ(information.size(), 1u);
    EXPECT_EQ(information[0].title, "Updates available");
    EXPECT_EQ(information[0].text, AUTOMATIC_TEXT);
    EXPECT_EQ(window->statusLabel->text(), NEW_VERSION_LINK);
    // No question is asked because the choice is already decided.
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(stored(), "Yes");
}

TEST_F(AboutWindowTest, FileWithoutVersionLineIsNotNewer)
{
    test::LocalHttpServer server;
    server.serve("RELEASE_URL = 'https://example.org/r/0.3.9'\n");
    auto window = make("No", server.url());
    test::LogCapture capture;
    // The shown time has whole seconds only, so `before` is truncated to its second: 12:00:04.700
    // becomes 12:00:04.000, and a shown 12:00:04 passes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    window->findUpdates(false);
    ASSERT_TRUE(waitForCheck(*window));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    EXPECT_TRUE(information.empty());
    const QString status = window->statusLabel->text();
    const auto match =
        QRegularExpression("^Last checked: (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)$").match(status);
    ASSERT_TRUE(match.hasMatch()) << status.toStdString();
    const QDateTime shown = QDateTime::fromString(match.captured(1), "yyyy-MM-dd hh:mm:ss");
    EXPECT_TRUE(shown >= before.addMSecs(-before.time().msec()) && shown <= after) << status.toStdString();
    // Without a newer version the label is plain text, not a link.
    EXPECT_EQ(window->statusLabel->textFormat(), Qt::PlainText);
    // A missing VERSION line is logged as 0.0.0, which is not newer than 0.3.8, so no box appears.
    EXPECT_TRUE(capture.contains(Level::Info, "Latest version is 0.0.0"));
    EXPECT_FALSE(capture.contains(Level::Info, "New update available"));
}

TEST_F(AboutWindowTest, EveryFailureShowsItsStatusAndLogLine)
{
    // Each case prepares its own server and returns the address to check, then gives the label
    // text, the log level and line it expects, and how many requests the server should have
    // received.
    const struct {
        const char *name;
        std::function<QUrl(test::LocalHttpServer &)> prepare;
        const char *status;
        Level level;
        const char *log;
        int requests;
    } cases[] = {
        {"HTTP error status",
         [](test::LocalHttpServer &s) {
             s.reply(404, "Not Found", "no such file");
             return s.url();
         },
         "Connection error.", Level::Error,
         "Checking for updates produced an HTTP exception: HTTP 404 Not Found", 1},
        {"bytes that are not UTF-8",
         [](test::LocalHttpServer &s) {
             s.serve("VERSION = '0.3.9'\n\xff\xfe\n");
             return s.url();
         },
         "Data error reading versions.", Level::Error,
         "Checking for updates provided an unparseable file: not UTF-8 text", 1},
        {"a version that does not parse",
         [](test::LocalHttpServer &s) {
             s.serve("VERSION = 'soon'\n");
             return s.url();
         },
         "Data error reading versions.", Level::Error,
         "Checking for updates provided an unparseable file: no version in \"soon\"", 1},
        {"a file far too large",
         [](test::LocalHttpServer &s) {
             // The log only says "larger than", so the case relies on the window rejecting 200000
             // bytes.
             s.serve(QByteArray(200000, 'x'));
             return s.url();
         },
         "Data error reading versions.", Level::Error,
         "Checking for updates provided an unparseable file: larger than", 1},
        {"refused connection", [](test::LocalHttpServer &) { return test::LocalHttpServer::refusingUrl(); },
         "Connection error.", Level::Error,
         "Checking for updates produced a URL exception: Connection refused", 0},
        {"plain HTTP to another computer",
         [](test::LocalHttpServer &) { return QUrl("http://wavelore.example/latest-version.txt"); },
         "Update check refused: the version file address must use HTTPS.", Level::Warning,
         "Checking for updates refused the address: ", 0},
        {"redirect to plain HTTP elsewhere",
         [](test::LocalHttpServer &s) {
             // The first request reaches the local server, and the redirect it answers with is not
             // followed.
             s.reply(302, "Found", "", "Location: http://wavelore.example/latest-version.txt\r\n");
             return s.url();
         },
         "Update check refused: the version file address must use HTTPS.", Level::Warning,
         "Checking for updates refused the address: ", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Fixture members outlive each loop pass, so the boxes of the previous case are cleared.
        information.clear();
        test::LocalHttpServer server;
        const QUrl address = c.prepare(server);
        auto window = make("No", address);
        test::LogCapture capture;
        window->findUpdates(false);
        ASSERT_TRUE(waitForCheck(*window));
        EXPECT_EQ(window->statusLabel->text(), c.status);
        EXPECT_TRUE(capture.contains(c.level, c.log)) << capture.text();
        // No failure gets as far as logging a latest version.
        EXPECT_FALSE(capture.contains(Level::Info, "Latest version is"));
        EXPECT_TRUE(information.empty());
        EXPECT_TRUE(window->btnCheckForUpdates->isEnabled());
        EXPECT_EQ(server.requests().size(), c.requests);
    }
}

TEST_F(AboutWindowTest, SilentServerTimesOutWhileTheWindowStaysResponsive)
{
    test::LocalHttpServer server;
    // The server accepts the request but never answers, which leads to the 3000 ms time-out in the
    // log.
    server.stayQuiet();
    auto window = make("No", server.url());
    window->show();
    test::LogCapture capture;
    window->findUpdates(false);

    // While the server keeps quiet the user can still work the window.
    bool clickedWhileChecking = false;
    // After 300 ms, while the check still waits, a click near the box's left edge toggles it;
    // recording checking() shows the click came during the check.
    QTimer::singleShot(300, window.get(), [&] {
        clickedWhileChecking = window->checking();
        QTest::mouseClick(window->updateCheckBox, Qt::LeftButton, {},
                          QPoint(4, window->updateCheckBox->height() / 2));
    });
    ASSERT_TRUE(waitForCheck(*window));
    EXPECT_TRUE(clickedWhileChecking);
    // The stored "Yes" proves the click was handled while the check was running.
    EXPECT_EQ(stored(), "Yes");

    EXPECT_EQ(window->statusLabel->text(), "Connection error.");
    EXPECT_TRUE(capture.contains(Level::Error,
                                 "Checking for updates produced a URL exception: no reply within 3000 ms"))
        << capture.text();
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(window->btnCheckForUpdates->isEnabled());
}

TEST_F(AboutWindowTest, AsksOnceAfterStartWhileUndecided)
{
    test::LogCapture capture;
    // With no stored choice the window only starts a timer, so nothing is asked or checked during
    // construction.
    auto window = make(QString(), QUrl("https://wavelore.example/unused"));
    EXPECT_TRUE(capture.contains(Level::Debug, "Starting timer"));
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(window->checking());

    answer = QMessageBox::No;
    // qWaitFor runs the event loop for up to 5 s until the timer has asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !questions.empty(); }, 5000));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].parent, &mainWindow);
    EXPECT_EQ(questions[0].title, "Enable checking for updates?");
    EXPECT_EQ(questions[0].text, "Would you like Wavelore to check for updates automatically?");
    EXPECT_TRUE(capture.contains(Level::Debug, "Asking about automatic update checks"));

    // Answering No stores "No", clears the box and tells the user where to check by hand.
    EXPECT_EQ(stored(), "No");
    EXPECT_FALSE(window->updateCheckBox->isChecked());
    ASSERT_EQ(information.size(), 1u);
    EXPECT_EQ(information[0].parent, &mainWindow);
    EXPECT_EQ(information[0].title, "Checking for updates disabled");
    EXPECT_EQ(information[0].text, "You can check for updates using the \"About\" window.");
    EXPECT_FALSE(window->checking());
}

TEST_F(AboutWindowTest, YesChecksAtOnceAndAnyOtherAnswerKeepsAsking)
{
    test::LocalHttpServer server;
    server.serve(NEWER_FILE);
    auto window = make("No", server.url());

    // Escape is neither Yes nor No, so the choice becomes "Ask" even though "No" was stored, and
    // no check starts.
    answer = QMessageBox::Escape;
    window->askAboutUpdates();
    EXPECT_EQ(stored(), "Ask");
    EXPECT_TRUE(information.empty());
    EXPECT_FALSE(window->checking());

    // Yes stores the choice, ticks the box and starts a check at once.
    answer = QMessageBox::Yes;
    window->askAboutUpdates();
    EXPECT_EQ(stored(), "Yes");
    EXPECT_TRUE(window->updateCheckBox->isChecked());
    ASSERT_TRUE(window->checking());
    ASSERT_TRUE(waitForCheck(*window));
    ASSERT_EQ(information.size(), 1u);
    EXPECT_EQ(information[0].text, MANUAL_TEXT);  // asked, so not an automatic check
}

TEST_F(AboutWindowTest, CheckBoxStoresTheChoice)
{
    auto window = make("No", QUrl("https://wavelore.example/unused"));
    EXPECT_FALSE(window->updateCheckBox->isChecked());
    // Each click flips the stored choice without starting a check.
    window->updateCheckBox->click();
    EXPECT_EQ(stored(), "Yes");
    window->updateCheckBox->click();
    EXPECT_EQ(stored(), "No");
    EXPECT_FALSE(window->checking());
}

TEST_F(AboutWindowTest, FirmwareLabelFollowsTheConnectedDriver)
{
    auto window = make("No", QUrl("https://wavelore.example/unused"));
    const QString initial = window->firmwareLabel->text();
    EXPECT_TRUE(initial.startsWith("Tavrin Firmware Version: "));

    window->show();
    // With a null driver, showing the window leaves the label unchanged.
    EXPECT_EQ(window->firmwareLabel->text(), initial);  // no driver yet

    driverSource = [] { return std::make_shared<FakeDriver>("Tavrin", "0.9.1-beta"); };
    window->hide();
    // Showing the window again reads the driver once more; the label joins name and firmware as
    // "Tavrin v0.9.1-beta".
    window->show();
    EXPECT_EQ(window->firmwareLabel->text(), "Tavrin Firmware Version: Tavrin v0.9.1-beta");

    // A failure while reading leaves the label as it was.
    driverSource = []() -> std::shared_ptr<VNA> { throw std::runtime_error("port gone"); };
    // The exception does not escape updateLabels, and the label keeps its last text.
    window->updateLabels();
    EXPECT_EQ(window->firmwareLabel->text(), "Tavrin Firmware Version: Tavrin v0.9.1-beta");
}

TEST_F(AboutWindowTest, WindowTextsAndClosing)
{
    auto window = make("No", QUrl("https://wavelore.example/unused"));
    EXPECT_EQ(window->windowTitle(), "About Wavelore");
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->versionLabel->text(), "Wavelore v0.3.8");
    EXPECT_EQ(window->btnCheckForUpdates->text(), "Check for updates");
    EXPECT_EQ(window->updateCheckBox->text(), "Check for updates on startup");
    EXPECT_EQ(window->btnOk->text(), "Ok");

    window->show();
    // Ok hides the window and so does Escape, so it can be shown again later.
    window->btnOk->click();
    EXPECT_FALSE(window->isVisible());
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// The standard question shows a box parented to the given widget and returns before any answer;
// the click then calls the callback exactly once with the button pressed.
TEST(Dialogs, StandardQuestionReturnsAtOnceAndAnswersWhenClicked)
{
    QWidget parent;
    std::vector<QMessageBox::StandardButton> answers;
    Dialogs::standard().question(&parent, "Title?", "Text?",
                                 [&](QMessageBox::StandardButton b) { answers.push_back(b); });
    // Shown, not waited for.
    EXPECT_TRUE(answers.empty());
    auto *box = parent.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Title?");
    EXPECT_EQ(box->text(), "Text?");
    box->button(QMessageBox::No)->click();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], QMessageBox::No);
}

}  // namespace
