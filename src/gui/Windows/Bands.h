#pragma once
// Edits the shared band table in place.

#include <QTableView>
#include <QWidget>

#include <functional>

namespace wavelore {

class Wavelore;

class BandsWindow : public QWidget {
    Q_OBJECT
public:
    explicit BandsWindow(Wavelore *app);

    QTableView *bands_table = nullptr;
    // Asks before the table is reset; replaced by tests.
    std::function<bool()> confirmReset;

public slots:
    void deleteRows();
    void resetBands();

private:
    Wavelore *app;
};

}  // namespace wavelore
