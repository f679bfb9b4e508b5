#pragma once
// The small "Files" window: import a Touchstone file as sweep or reference, export the
// sweep as a 1-port or 2-port file.

#include <QBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace wavelore {

// What the window's buttons do; the main window supplies them.
struct FileCommands {
    std::function<void()> loadSweep;
    std::function<void()> loadReference;
    std::function<void(int nr_params)> exportFile;  // 1 (S1P) or 4 (S2P) parameters
    std::function<void()> exportCsv;                 // chosen quantities as CSV
    std::function<void()> report;                    // a PDF report
    // Sessions; without them the window offers none.
    std::function<void()> saveSession = {};
    std::function<void()> openSession = {};
    std::function<void(const QString &path)> openSessionFile = {};
    std::function<QStringList()> recentSessions = {};
    // Reads and edits the current session's note.
    std::function<void()> editSessionNote = {};
};

class FilesWindow : public QWidget {
    Q_OBJECT
public:
    explicit FilesWindow(FileCommands commands, QWidget *parent = nullptr);

    QPushButton *btnLoadSweep = nullptr;
    QPushButton *btnLoadReference = nullptr;
    QPushButton *btnExportS1P = nullptr;
    QPushButton *btnExportS2P = nullptr;
    QPushButton *btnExportCsv = nullptr;
    QPushButton *btnReport = nullptr;
    QPushButton *btnSaveSession = nullptr;
    QPushButton *btnOpenSession = nullptr;
    // Its menu lists the recent sessions, newest first, each opening its file.
    QPushButton *btnRecentSessions = nullptr;
    QPushButton *btnSessionNote = nullptr;
    // Lists the recent sessions again (after one was saved or opened).
    void refreshRecentSessions();
    // The current session's note, shown as the tip of "Session note ...".
    void showSessionNote(const QString &note);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildSessionGroup(QBoxLayout *layout);
    FileCommands commands;
};

}  // namespace wavelore
