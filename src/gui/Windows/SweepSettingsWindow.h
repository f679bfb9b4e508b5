#pragma once
// What the sweep panel does not show: the sweep's name (the charts' titles follow it),
// its mode, logarithmic spacing, averaging, the attenuator in the S21 path, and the
// range of a band from the band table, optionally widened.

#include "core/Settings/Sweep.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace wavelore {

class BandsModel;
class ChartSet;
class SweepSession;

class SweepSettingsWindow : public QWidget {
    Q_OBJECT
public:
    // The padding choices in percent, in the order of their buttons.
    static constexpr int PADDINGS[] = {0, 10, 25, 100};

    // applyRange writes a start and stop (Hz) into the sweep panel as if typed there.
    SweepSettingsWindow(SweepSession &session, ChartSet &charts, BandsModel &bands,
                        std::function<void(std::int64_t start, std::int64_t stop)> applyRange,
                        const QIcon &icon, QWidget *parent = nullptr);

    int padding = 0;
    QLineEdit *sweep_name = nullptr;
    QRadioButton *radio_single = nullptr;
    QRadioButton *radio_continuous = nullptr;
    QRadioButton *radio_averaged = nullptr;
    QCheckBox *logarithmic = nullptr;
    QLineEdit *averages = nullptr;
    QLineEdit *discard = nullptr;
    QLineEdit *s21att = nullptr;
    QComboBox *band_list = nullptr;
    QButtonGroup *band_pad_group = nullptr;  // button ids are the percentages
    QLabel *band_label = nullptr;
    QPushButton *btn_set_band_sweep = nullptr;

    void update_title(const QString &text);
    void update_mode(SweepMode mode);
    void update_logarithmic(bool on);
    void update_averaging(QLineEdit *averageField, QLineEdit *discardField);
    void update_attenuator(QLineEdit *field);
    void update_padding(int percent);
    void update_band(bool apply = false);
    // Shows the session's sweep definition (name, mode, spacing, averaging) in the fields;
    // a field being typed in keeps what is typed. A new name becomes the charts' title.
    // Called whenever the session announces a changed definition.
    void show_sweep();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The sweep's properties record, taken under its lock.
    std::shared_ptr<Properties> properties() const;
    // The mode buttons with the mode each chooses.
    std::array<std::pair<QRadioButton *, SweepMode>, 3> modeButtons() const;
    // Changes the record through the session, which announces the change.
    void changeProperties(const std::function<void(Properties &)> &change);
    QWidget *buildNameGroup();
    QWidget *buildSettingsGroup();
    QWidget *buildBandGroup();

    SweepSession &session_;
    ChartSet &charts_;
    BandsModel &bands_;
    std::function<void(std::int64_t, std::int64_t)> applyRange_;
};

}  // namespace wavelore
