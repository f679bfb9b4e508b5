/*
 * Edits one chart's limit segments in a table and writes them to the LimitStore. load and addRow
 * build rows from the store, and tableLimits reads them back by parsing every row through the
 * chart's kinds, stopping at the first bad row. withTable lays those kinds over the limits in
 * force, so Apply, OK and Export keep the kinds of other charts. Import merges a file into the
 * store at once and reloads the table. Every warning and file choice goes through the Dialogs
 * value, so tests run without modal boxes.
 */
#include "gui/Limits/LimitsDialog.h"

#include "core/Errors.h"
#include "core/Limits/LimitFile.h"
#include "core/Limits/SegmentText.h"
#include "gui/Limits/LimitStore.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace wavelore {

namespace {
const QString FILE_FILTER = QStringLiteral("Limits (*.json);;All files (*)");

QString withUnit(const QString &title, const limits::Kind &kind)
{
    // Appends the kind's unit in parentheses when it has one, else keeps the bare title.
    return kind.unitText().isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, kind.unitText());
}
}  // namespace

LimitsDialog::LimitsDialog(LimitStore &store, std::vector<const limits::Kind *> kinds, const QString &chartName,
                           Dialogs dialogs, QWidget *parent)
    : QDialog(parent), store_(store), kinds_(std::move(kinds)), dialogs_(std::move(dialogs))
{
    setWindowTitle(QStringLiteral("Limits: %1").arg(chartName));
    auto *layout = new QVBoxLayout(this);

    QStringList headers;
    // The trace column exists only when the chart has more than one kind; column() shifts every
    // other field left by one otherwise.
    if (kinds_.size() > 1)
        headers << QStringLiteral("Trace");
    // The value headers take the unit of the first kind only. kinds_ must not be empty, since
    // front() is also read in addSegment and tableLimits.
    const limits::Kind &first = *kinds_.front();
    headers << QStringLiteral("Limit") << QStringLiteral("Start") << QStringLiteral("Stop")
            << withUnit(QStringLiteral("Start value"), first) << withUnit(QStringLiteral("Stop value"), first);
    table = new QTableWidget(0, static_cast<int>(headers.size()), this);
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setVisible(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setMinimumWidth(520);
    layout->addWidget(table);

    auto *row = new QHBoxLayout;
    btn_add = new QPushButton(QStringLiteral("Add"), this);
    btn_remove = new QPushButton(QStringLiteral("Remove"), this);
    btn_import = new QPushButton(QStringLiteral("Import limits"), this);
    btn_export = new QPushButton(QStringLiteral("Export limits"), this);
    row->addWidget(btn_add);
    row->addWidget(btn_remove);
    row->addStretch(1);
    row->addWidget(btn_import);
    row->addWidget(btn_export);
    layout->addLayout(row);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    connect(btn_add, &QPushButton::clicked, this, &LimitsDialog::addSegment);
    connect(btn_remove, &QPushButton::clicked, this, &LimitsDialog::removeSegment);
    connect(btn_import, &QPushButton::clicked, this, &LimitsDialog::importLimits);
    connect(btn_export, &QPushButton::clicked, this, &LimitsDialog::exportLimits);
    connect(buttons, &QDialogButtonBox::accepted, this, &LimitsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LimitsDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &LimitsDialog::apply);

    load(store_.limits());
}

int LimitsDialog::column(int field) const
{
    // Field values count the Trace column, so with one kind each moves left by one: Start (2)
    // lands in column 1.
    return kinds_.size() > 1 ? field : field - 1;
}

void LimitsDialog::load(const limits::LimitSet &set)
{
    // Clears every row first, so loading replaces the table; rows come grouped in the order of the
    // chart's kinds.
    table->setRowCount(0);
    for (const limits::Kind *kind : kinds_)
        for (const limits::Segment &segment : set.segmentsOf(QString::fromLatin1(kind->id)))
            addRow(*kind, segment);
}

void LimitsDialog::addRow(const limits::Kind &kind, const limits::Segment &segment)
{
    const int row = table->rowCount();
    table->insertRow(row);
    if (kinds_.size() > 1) {
        auto *trace = new QComboBox(table);
        for (const limits::Kind *each : kinds_)
            trace->addItem(each->displayName());
        // The position of this kind in kinds_ matches the combo's item order; every caller here
        // passes a member of kinds_.
        trace->setCurrentIndex(static_cast<int>(std::find(kinds_.begin(), kinds_.end(), &kind) - kinds_.begin()));
        table->setCellWidget(row, column(Trace), trace);
    }
    auto *side = new QComboBox(table);
    side->addItems({QStringLiteral("Upper"), QStringLiteral("Lower")});
    // Index 0 is Upper and 1 is Lower; tableLimits reads the index back in the same order.
    side->setCurrentIndex(segment.side == limits::Side::Upper ? 0 : 1);
    table->setCellWidget(row, column(Side), side);
    // textsOf gives the cells in the kind's notation and unit, and segmentFrom parses these same
    // texts back.
    const limits::SegmentTexts texts = limits::textsOf(kind, segment);
    table->setItem(row, column(Start), new QTableWidgetItem(texts.startFrequency));
    table->setItem(row, column(Stop), new QTableWidgetItem(texts.stopFrequency));
    table->setItem(row, column(StartValue), new QTableWidgetItem(texts.startValue));
    table->setItem(row, column(StopValue), new QTableWidgetItem(texts.stopValue));
}

void LimitsDialog::addSegment()
{
    // After the last segment, as wide and at its stop value; else a first guess to edit.
    limits::Segment segment{limits::Side::Upper, 1000000, 100000000, 0, 0};
    // When some row fails to parse, the default guess is kept. Example: a last segment from
    // 10000000 to 30000000 with stop value -20 gives a new flat segment from 30000000 to 50000000
    // at -20, on the same side.
    const auto read = tableLimits();
    if (const auto *set = std::get_if<limits::LimitSet>(&read)) {
        const limits::Segment *latest = nullptr;
        // The latest is the segment with the highest stop frequency over all kinds; on a tie the
        // first one found stays, since the test is strict.
        for (const auto &[id, segments] : set->byKind())
            for (const limits::Segment &s : segments)
                if (!latest || s.stopFrequency > latest->stopFrequency)
                    latest = &s;
        if (latest) {
            const std::int64_t width = latest->stopFrequency - latest->startFrequency;
            segment = {latest->side, latest->stopFrequency, latest->stopFrequency + width, latest->stopValue,
                       latest->stopValue};
        }
    }
    // A new row always starts on the first kind; its trace combo can change that.
    addRow(*kinds_.front(), segment);
    // Makes the new row's start cell current, so the user can start with it.
    table->setCurrentCell(table->rowCount() - 1, column(Start));
}

void LimitsDialog::removeSegment()
{
    QList<int> rows;
    // selectedRows() lists only fully selected rows; row selection behaviour makes each click
    // select whole rows.
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows << index.row();
    // With nothing selected the last row goes; an empty table loses nothing.
    if (rows.isEmpty() && table->rowCount() > 0)
        rows << table->rowCount() - 1;
    // Removed from the bottom up, so a removal does not shift the indices still to be removed.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows)
        table->removeRow(row);
}

std::variant<limits::LimitSet, QString> LimitsDialog::tableLimits() const
{
    std::map<const limits::Kind *, std::vector<limits::Segment>> byKind;
    const auto text = [this](int row, int field) {
        const QTableWidgetItem *item = table->item(row, column(field));
        // A cell never typed into has no item and reads as empty text.
        return item ? item->text() : QString();
    };
    for (int row = 0; row < table->rowCount(); ++row) {
        const limits::Kind *kind = kinds_.front();
        if (kinds_.size() > 1)
            kind = kinds_[static_cast<std::size_t>(
                static_cast<QComboBox *>(table->cellWidget(row, column(Trace)))->currentIndex())];
        limits::SegmentTexts texts;
        texts.side = static_cast<QComboBox *>(table->cellWidget(row, column(Side)))->currentIndex() == 0
                         ? limits::Side::Upper
                         : limits::Side::Lower;
        texts.startFrequency = text(row, Start);
        texts.stopFrequency = text(row, Stop);
        texts.startValue = text(row, StartValue);
        texts.stopValue = text(row, StopValue);
        const auto read = limits::segmentFrom(*kind, texts);
        if (const auto *problem = std::get_if<QString>(&read))
            return QStringLiteral("Row %1: %2").arg(row + 1).arg(*problem);
        // Rows of one kind keep their table order.
        byKind[kind].push_back(std::get<limits::Segment>(read));
    }
    limits::LimitSet set;
    for (auto &[kind, segments] : byKind)
        set.setSegments(QString::fromLatin1(kind->id), std::move(segments));
    return set;
}

std::variant<limits::LimitSet, QString> LimitsDialog::withTable() const
{
    auto read = tableLimits();
    if (std::holds_alternative<QString>(read))
        return read;
    const limits::LimitSet &own = std::get<limits::LimitSet>(read);
    // Starts from the limits in force; each of this chart's kinds is then replaced from the table,
    // rows or none, while other charts' kinds keep their stored segments.
    limits::LimitSet set = store_.limits();
    for (const limits::Kind *kind : kinds_) {
        const QString id = QString::fromLatin1(kind->id);
        set.setSegments(id, own.segmentsOf(id));
    }
    return set;
}

bool LimitsDialog::apply()
{
    const auto read = withTable();
    if (const auto *problem = std::get_if<QString>(&read)) {
        // A bad row leaves the store untouched; false tells accept to keep the dialog open.
        dialogs_.warning(this, QStringLiteral("Limits"), *problem);
        return false;
    }
    store_.setLimits(std::get<limits::LimitSet>(read));
    return true;
}

void LimitsDialog::accept()
{
    // OK closes only after a successful apply, so a bad row keeps the dialog and its edits.
    if (apply())
        QDialog::accept();
}

void LimitsDialog::importLimits()
{
    const QString path = dialogs_.openFile(this, FILE_FILTER);
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    const limits::ReadResult read = limits::readLimitsFile(path);
    if (!read.limits) {
        dialogs_.warning(this, QStringLiteral("Import limits"),
                         QStringLiteral("%1 is not a limits file: %2").arg(QFileInfo(path).fileName(), read.error));
        return;
    }
    // The file's kinds replace those in force at once, before OK or Apply. The table is then
    // reloaded from the store, which drops edits not yet applied.
    store_.merge(*read.limits);
    load(store_.limits());
}

void LimitsDialog::exportLimits()
{
    // Checked before the save dialog opens, so a bad row is reported without asking for a path.
    // The file gets the stored limits with this table's kinds laid over them, applied or not.
    const auto read = withTable();
    if (const auto *problem = std::get_if<QString>(&read)) {
        dialogs_.warning(this, QStringLiteral("Export limits"), *problem);
        return;
    }
    const std::optional<QString> path =
        dialogs_.saveFile(this, QStringLiteral("Export limits"), FILE_FILTER, QStringLiteral("json"));
    // A cancelled dialog and an empty name both end the export quietly.
    if (!path || path->isEmpty())
        return;
    try {
        // Only IoError is caught and shown; the store and the table stay as they were either way.
        limits::writeLimitsFile(*path, std::get<limits::LimitSet>(read));
    } catch (const IoError &error) {
        dialogs_.warning(this, QStringLiteral("Export limits"),
                         QStringLiteral("Could not write %1: %2").arg(*path, QString::fromUtf8(error.what())));
    }
}

}  // namespace wavelore
