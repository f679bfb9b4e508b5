/*
 * Table model over named frequency bands, each row holding three cells: name, start and end in
 * hertz. Rows are kept as QVariants in memory and stored in their own INI settings store, one
 * "name;start;end" text per row. Loading parses that text, and the built-in list is used when the
 * key is absent. Edits, removals and resets write the whole list back at once. An added row
 * reaches the store only with the next of these saves.
 */
#include "gui/Settings/BandsModel.h"

#include "core/Logging.h"
#include "core/Settings/Store.h"
#include "gui/Settings/StoredValues.h"

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Settings.Bands");
}
const QChar SEPARATOR(';');

bool inRange(const std::vector<BandsModel::Row> &rows, const QModelIndex &index)
{
    // Three columns, as columnCount reports. Views and setData go through this check before
    // touching bands_.
    return index.isValid() && index.row() >= 0 && static_cast<std::size_t>(index.row()) < rows.size() &&
           index.column() >= 0 && index.column() < 3;
}
}  // namespace

// The defaults use the same text format as the store and are parsed through rowsFromText like
// stored rows.
const QStringList BandsModel::_DEFAULT_BANDS = {
    "2200 m;135700;137800",      "630 m;472000;479000",         "160 m;1800000;2000000",
    "80 m;3500000;3800000",      "60 m;5250000;5450000",        "40 m;7000000;7200000",
    "30 m;10100000;10150000",    "20 m;14000000;14350000",      "17 m;18068000;18168000",
    "15 m;21000000;21450000",    "12 m;24890000;24990000",      "10 m;28000000;29700000",
    "6 m;50000000;52000000",     "4 m;69887500;70512500",       "2 m;144000000;146000000",
    "70 cm;432000000;438000000", "23 cm;1240000000;1300000000", "13 cm;2320000000;2450000000",
};

const QStringList BandsModel::_HEADER_DATA = {"Band", "Start (Hz)", "End (Hz)"};

const QColor BandsModel::DEFAULT_COLOR(128, 128, 128, 48);

BandsModel::BandsModel(QObject *parent)
    : QAbstractTableModel(parent),
      settings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(SETTINGS_ORGANIZATION),
               checkedSettingsStore(QStringLiteral("Bands")))
{
    enabled = stored::readBool(settings, QString::fromLatin1(KEY_SHOW_BANDS), false);
    const QVariant stored = settings.value(KEY_BANDS);
    // When the parse dropped lines, the stored list is reported as damaged. For example, 18 stored
    // lines of which 17 parse give 17 rows and a report.
    bands_ = rowsFromText(stored.isValid() ? stored.toStringList() : _DEFAULT_BANDS);
    if (stored.isValid() && bands_.size() != static_cast<std::size_t>(stored.toStringList().size()))
        reportDamagedSetting(settings, QString::fromLatin1(KEY_BANDS));
}

std::vector<BandsModel::Row> BandsModel::rowsFromText(const QStringList &lines)
{
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString &line : lines) {
        const QStringList cells = line.split(SEPARATOR);
        // Cells are kept as text and are not checked as numbers here. range() does that when the
        // bands are used.
        if (cells.size() != 3) {
            // Only a hand-edited store can hold such a row: edits refuse the separator.
            logger().warning("Dropping band entry without exactly three fields: %s", line);
            continue;
        }
        rows.push_back({cells[0], cells[1], cells[2]});
    }
    return rows;
}

std::optional<std::pair<std::int64_t, std::int64_t>> BandsModel::range(const Row &row)
{
    bool okStart = false;
    bool okEnd = false;
    // Cells hold text from the store or numbers from addRow, and both convert through toString.
    // Start and end are not compared, so start may exceed end.
    const qlonglong start = row[1].toString().trimmed().toLongLong(&okStart);
    const qlonglong end = row[2].toString().trimmed().toLongLong(&okEnd);
    if (!okStart || !okEnd)
        return std::nullopt;
    return std::make_pair<std::int64_t, std::int64_t>(start, end);
}

bool BandsModel::saveSettings()
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(bands_.size()));
    for (const Row &row : bands_)
        lines << QStringList{row[0].toString(), row[1].toString(), row[2].toString()}.join(SEPARATOR);
    settings.setValue(KEY_BANDS, lines);
    return writeSettingsStore(settings);
}

void BandsModel::resetBands()
{
    bands_ = rowsFromText(_DEFAULT_BANDS);
    // layoutChanged tells views that the whole row set may differ.
    emit layoutChanged();
    saveSettings();
}

void BandsModel::addRow()
{
    // A placeholder row with zero start and end. It is not saved here.
    bands_.push_back({QStringLiteral("New"), 0, 0});
    const int row = static_cast<int>(bands_.size()) - 1;
    emit dataChanged(index(row, 0), index(row, 2));
    emit layoutChanged();
}

bool BandsModel::removeRow(int row, const QModelIndex &)
{
    if (row < 0 || static_cast<std::size_t>(row) >= bands_.size())
        return false;
    // The remaining rows shift up, and the list is saved without the removed row.
    bands_.erase(bands_.begin() + row);
    emit layoutChanged();
    saveSettings();
    return true;
}

int BandsModel::columnCount(const QModelIndex &) const
{
    return 3;
}

int BandsModel::rowCount(const QModelIndex &) const
{
    return static_cast<int>(bands_.size());
}

QVariant BandsModel::data(const QModelIndex &index, int role) const
{
    if (!inRange(bands_, index))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return bands_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == 0)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    }
    return {};
}

bool BandsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !inRange(bands_, index))
        return false;
    // Only the separator is refused. Any other text, including a non-number in a frequency cell,
    // is accepted and saved.
    if (value.toString().contains(SEPARATOR)) {
        // The store separates cells with ';': such a text would split the row when read back.
        logger().warning("Refusing band text containing ';': %s", value.toString());
        return false;
    }
    bands_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())] = value;
    emit dataChanged(index, index);
    saveSettings();
    return true;
}

QModelIndex BandsModel::index(int row, int column, const QModelIndex &) const
{
    // Bounds are not checked here. data and setData check them with inRange.
    return createIndex(row, column);
}

QVariant BandsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
        return _HEADER_DATA[section];
    return {};
}

Qt::ItemFlags BandsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    // Every valid cell is editable, the name as well as the frequencies.
    return Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace wavelore
