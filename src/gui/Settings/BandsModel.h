#pragma once
// The user-editable table of named frequency bands, kept in its own settings store.

#include <QAbstractTableModel>
#include <QColor>
#include <QSettings>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace wavelore {

class BandsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr auto KEY_BANDS = "bands";
    static constexpr auto KEY_SHOW_BANDS = "ShowBands";
    static const QStringList _DEFAULT_BANDS;
    static const QStringList _HEADER_DATA;
    static const QColor DEFAULT_COLOR;

    using Row = std::array<QVariant, 3>;

    explicit BandsModel(QObject *parent = nullptr);

    QSettings settings;
    bool enabled = false;
    QColor color = DEFAULT_COLOR;

    const std::vector<Row> &bands() const { return bands_; }
    // Start and end of a row as whole hertz, when both cells hold whole numbers.
    static std::optional<std::pair<std::int64_t, std::int64_t>> range(const Row &row);

    // False when the store could not be written (the error is logged).
    bool saveSettings();
    void resetBands();
    void addRow();
    bool removeRow(int row, const QModelIndex &parent = QModelIndex());
    void setColor(const QColor &newColor) { color = newColor; }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    static std::vector<Row> rowsFromText(const QStringList &lines);
    std::vector<Row> bands_;
};

}  // namespace wavelore
