#pragma once
// The small "Files" window: import a Touchstone file as sweep or reference, export the
// sweep as a 1-port or 2-port file.

#include <QPushButton>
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

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    FileCommands commands;
};

}  // namespace wavelore
