/*
 * Builds the Files window's buttons in titled groups and connects each one to a command from
 * FileCommands. The session group is built only when saveSession is set, and its note button only
 * when editSessionNote is also set. The recent-sessions menu is rebuilt from recentSessions every
 * time it is about to show. Escape hides the window.
 */
#include "gui/Windows/FilesWindow.h"

#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace wavelore {

namespace {
constexpr int MIN_WIDTH = 200;
constexpr int GROUP_MAX_WIDTH = 300;

// Each box gets its vertical layout at once, so button() can add to box->layout() straight away.
QGroupBox *group(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setMaximumWidth(GROUP_MAX_WIDTH);
    new QVBoxLayout(box);
    return box;
}

QPushButton *button(const QString &text, QGroupBox *box)
{
    auto *b = new QPushButton(text, box);
    box->layout()->addWidget(b);
    return b;
}
}  // namespace

// Passing Qt::Window makes this a top-level window even when it has a parent.
FilesWindow::FilesWindow(FileCommands commands_, QWidget *parent)
    : QWidget(parent, Qt::Window), commands(std::move(commands_))
{
    setWindowTitle(QStringLiteral("Files"));
    setMinimumWidth(MIN_WIDTH);
    auto *layout = new QVBoxLayout(this);

    auto *importBox = group(QStringLiteral("Import file"), this);
    btnLoadSweep = button(QStringLiteral("Load as sweep"), importBox);
    btnLoadReference = button(QStringLiteral("Load reference"), importBox);
    layout->addWidget(importBox);

    auto *exportBox = group(QStringLiteral("Export file"), this);
    btnExportS1P = button(QStringLiteral("Save 1-Port file (S1P)"), exportBox);
    btnExportS2P = button(QStringLiteral("Save 2-Port file (S2P)"), exportBox);
    btnExportCsv = button(QStringLiteral("Save CSV ..."), exportBox);
    btnReport = button(QStringLiteral("Report ..."), exportBox);
    layout->addWidget(exportBox);

    if (commands.saveSession)
        buildSessionGroup(layout);

    // These lambdas call their commands without a check, so all six must be set; an empty
    // std::function throws std::bad_function_call when its button is clicked.
    connect(btnLoadSweep, &QPushButton::clicked, this, [this] { commands.loadSweep(); });
    connect(btnLoadReference, &QPushButton::clicked, this, [this] { commands.loadReference(); });
    // exportFile gets the number of S-parameters: 1 for an S1P file, 4 for an S2P file.
    connect(btnExportS1P, &QPushButton::clicked, this, [this] { commands.exportFile(1); });
    connect(btnExportS2P, &QPushButton::clicked, this, [this] { commands.exportFile(4); });
    connect(btnExportCsv, &QPushButton::clicked, this, [this] { commands.exportCsv(); });
    connect(btnReport, &QPushButton::clicked, this, [this] { commands.report(); });
}

void FilesWindow::buildSessionGroup(QBoxLayout *layout)
{
    auto *sessionBox = group(QStringLiteral("Session"), this);
    btnSaveSession = button(QStringLiteral("Save session ..."), sessionBox);
    btnOpenSession = button(QStringLiteral("Open session ..."), sessionBox);
    btnRecentSessions = button(QStringLiteral("Recent sessions"), sessionBox);
    btnRecentSessions->setMenu(new QMenu(btnRecentSessions));
    if (commands.editSessionNote) {
        btnSessionNote = button(QStringLiteral("Session note ..."), sessionBox);
        // An empty note sets the "no note" tip, so the button has a tip before any session is
        // loaded.
        showSessionNote(QString());
        connect(btnSessionNote, &QPushButton::clicked, this, [this] { commands.editSessionNote(); });
    }
    layout->addWidget(sessionBox);
    connect(btnSaveSession, &QPushButton::clicked, this, [this] { commands.saveSession(); });
    connect(btnOpenSession, &QPushButton::clicked, this, [this] { commands.openSession(); });
    // Rebuilding on aboutToShow picks up sessions saved or opened since the last showing; the call
    // below fills the menu and sets the button's enabled state now.
    connect(btnRecentSessions->menu(), &QMenu::aboutToShow, this, &FilesWindow::refreshRecentSessions);
    refreshRecentSessions();
}

void FilesWindow::showSessionNote(const QString &note)
{
    // btnSessionNote stays null without editSessionNote, and then this does nothing.
    if (btnSessionNote)
        btnSessionNote->setToolTip(note.isEmpty() ? QStringLiteral("The session has no note.") : note);
}

void FilesWindow::refreshRecentSessions()
{
    QMenu *menu = btnRecentSessions->menu();
    // Clearing first keeps repeated refreshes from adding duplicate entries.
    menu->clear();
    // Without recentSessions the list is empty and the button is disabled.
    const QStringList recent = commands.recentSessions ? commands.recentSessions() : QStringList();
    for (const QString &path : recent)
        menu->addAction(QDir::toNativeSeparators(path), this, [this, path] { commands.openSessionFile(path); });
    btnRecentSessions->setEnabled(!recent.isEmpty());
}

void FilesWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace wavelore
