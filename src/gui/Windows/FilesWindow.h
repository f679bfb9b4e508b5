#pragma once
// The small "Files" window: import a Touchstone file as sweep or reference, export the
// sweep as a 1-port or 2-port file.

#include <QPushButton>
#include <QWidget>

namespace wavelore {

class Wavelore;

class FilesWindow : public QWidget {
    Q_OBJECT
public:
    explicit FilesWindow(Wavelore *app);

    QPushButton *btnLoadSweep = nullptr;
    QPushButton *btnLoadReference = nullptr;
    QPushButton *btnExportS1P = nullptr;
    QPushButton *btnExportS2P = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Wavelore *app;
};

}  // namespace wavelore
