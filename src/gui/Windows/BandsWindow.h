#pragma once
// Edits the shared band table in place.

#include <QIcon>
#include <QTableView>
#include <QWidget>

#include <functional>

namespace wavelore {

class BandsModel;

class BandsWindow : public QWidget {
    Q_OBJECT
public:
    explicit BandsWindow(BandsModel &bands, const QIcon &icon = {}, QWidget *parent = nullptr);

    QTableView *bands_table = nullptr;
    // Asks before the table is reset; replaced by tests.
    std::function<bool()> confirmReset;

public slots:
    void deleteRows();
    void resetBands();

private:
    BandsModel &bands;
};

}  // namespace wavelore
