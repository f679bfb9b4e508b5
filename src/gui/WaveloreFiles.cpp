// The main window's file commands: Touchstone files loaded as the sweep or the
// reference, and the sweep exported as a 1-port or 2-port file or as CSV of chosen quantities.
#include "gui/Wavelore.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "core/Touchstone.h"
#include "sweep/SweepSession.h"
#include "sweep/SweepWorker.h"
#include "gui/Windows/QuantityChoiceDialog.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <optional>

namespace wavelore {

namespace {
// Qt file-dialog filter, with ";;" between the entries; both load commands use it, so either kind
// of Touchstone file can be picked as the sweep or as the reference.
const QString OPEN_FILTER = QStringLiteral("Touchstone Files (*.s1p *.s2p);;All files (*.*)");
const QString S1P_FILTER = QStringLiteral("Touchstone 1-Port Files (*.s1p);;All files (*.*)");
const QString S2P_FILTER = QStringLiteral("Touchstone 2-Port Files (*.s2p);;All files (*.*)");
const QString CSV_FILTER = QStringLiteral("CSV Files (*.csv);;All files (*.*)");

// A file that cannot be read or parsed gives empty or partial lists; the reader logs why.
Touchstone readTouchstone(const QString &path)
{
    Touchstone file(path);
    // Nothing is thrown for a bad file; refusal() later reads problem() and the lists to decide
    // whether the result may be used.
    file.load();
    return file;
}

// All four corrected parameters of the last sweep, when the calibration holds the device
// turned around at its frequencies and the lists shown are that sweep's; none otherwise.
std::optional<std::array<DataList, 4>> measuredTwoPort(const SweepSession &session, const DataList &shown)
{
    // Gives none when there is no calibration, when it has no turned-around measurement or is not
    // calculated, or while a sweep runs, so the worker's raw lists are only read between sweeps.
    const std::shared_ptr<const Calibration> calibration = session.currentCalibration();
    if (!calibration || !calibration->reversed || !calibration->isCalculated || session.running())
        return std::nullopt;
    // The raw lists are moved into correct() because they are not needed after it; the offset
    // delay is applied there just as for the shown sweep.
    auto [raw11, raw21] = session.worker().measuredRaw();
    const auto [s11, s21] = SweepWorker::correct(std::move(raw11), std::move(raw21), session.offsetDelay(), nullptr);
    // Only frequencies are compared, but the four-iterator std::equal also needs equal lengths.
    // For example, 101 worker points against 201 shown points give none, so lists loaded from a
    // file at other frequencies never get S12 or S22 from the instrument.
    const auto sameFrequency = [](const Datapoint &a, const Datapoint &b) { return a.freq == b.freq; };
    if (!std::equal(s11.begin(), s11.end(), shown.begin(), shown.end(), sameFrequency))
        return std::nullopt;
    try {
        // Index 2 of the returned array is S12 and index 3 is S22, as exportFileTo reads them.
        return calibration->correctTwoPort(s11, s21, calibration->reversed->first, calibration->reversed->second);
    } catch (const ValueError &) {
        return std::nullopt;  // turned around at other frequencies: S12 and S22 are not known
    }
}

// Why a file read as the sweep or the reference must not replace what is shown: a file
// read only in part would silently lose the user's data, so it is refused whole.
std::optional<QString> refusal(const Touchstone &file, const QString &kept)
{
    const QString name = QDir::toNativeSeparators(file.filename);
    const QString keptText = QStringLiteral("\n\nThe file was not loaded; the %1 is kept.").arg(kept);
    if (const auto &problem = file.problem()) {
        const QString reason = QString::fromStdString(problem->reason);
        if (problem->line == 0)
            return QStringLiteral("Could not read %1:\n%2").arg(name, reason) + keptText;
        return QStringLiteral("%1, line %2:\n%3").arg(name).arg(problem->line).arg(reason) + keptText;
    }
    // A file that parsed without a problem but gave no S11 points is refused as well.
    if (file.s11data().empty())
        return QStringLiteral("%1 holds no measurements.").arg(name) + keptText;
    return std::nullopt;
}
}  // namespace

// An empty path means the dialog was cancelled, and nothing changes.
void Wavelore::loadSweepFile()
{
    const QString path = fileDialogs.openFile(this, OPEN_FILTER);
    if (!path.isEmpty())
        loadSweepFileFrom(path);
}

void Wavelore::loadReferenceFile()
{
    const QString path = fileDialogs.openFile(this, OPEN_FILTER);
    if (!path.isEmpty())
        loadReferenceFileFrom(path);
}

// Takes the path directly, with no dialog. When the file is refused, saveData is never reached and
// the shown sweep stays as it was.
void Wavelore::loadSweepFileFrom(const QString &path)
{
    const Touchstone file = readTouchstone(path);
    if (const auto refused = refusal(file, QStringLiteral("current sweep"))) {
        fileDialogs.warning(this, QStringLiteral("Cannot load sweep"), *refused);
        return;
    }
    // Announced at once to every chart, marker and read-out.
    saveData(file.s11data(), file.s21data(), path);
}

void Wavelore::loadReferenceFileFrom(const QString &path)
{
    const Touchstone file = readTouchstone(path);
    if (const auto refused = refusal(file, QStringLiteral("current reference"))) {
        fileDialogs.warning(this, QStringLiteral("Cannot load reference"), *refused);
        return;
    }
    // The old reference is cleared before the file's lists are set with the path.
    resetReference();
    setReference(file.s11data(), file.s21data(), path);
}

void Wavelore::exportFile(int nr_params)
{
    {
        // The lists are held only for these checks. exportFileTo fetches the current data again
        // after the save dialog closes.
        const auto [s11, s21] = currentData();
        if (s11->empty()) {
            fileDialogs.warning(this, QStringLiteral("No data to save"),
                                QStringLiteral("There is no data to save."));
            return;
        }
        if (nr_params > 2 && s21->empty()) {
            fileDialogs.warning(this, QStringLiteral("No S21 data to save"),
                                QStringLiteral("There is no S21 data to save."));
            return;
        }
    }
    const bool onePort = nr_params == 1;
    const auto path = fileDialogs.saveFile(this, QString(), onePort ? S1P_FILTER : S2P_FILTER,
                                           onePort ? QStringLiteral("s1p") : QStringLiteral("s2p"));
    // saveFile tells a cancelled dialog (no value) apart from an accepted empty name. Only the
    // empty name is logged.
    if (!path)
        return;
    if (path->isEmpty()) {
        logger().debug("No file name selected.");
        return;
    }
    exportFileTo(nr_params, *path);
}

void Wavelore::exportFileTo(int nr_params, const QString &path)
{
    const auto [s11, s21] = currentData();
    Touchstone file(path);
    // A 1-port export carries S11 alone. With more parameters, S21 is added, and S12 and S22 come
    // from measuredTwoPort when it can supply them, or else from fillPlaceholders.
    file.setS11data(*s11);
    if (nr_params > 1) {
        file.setS21data(*s21);
        if (const auto four = measuredTwoPort(session_, *s11)) {
            file.setS12data((*four)[2]);
            file.setS22data((*four)[3]);
        } else {
            file.fillPlaceholders();
        }
    }
    try {
        // Any failure while writing is logged and shown to the user. Nothing is rethrown, so the
        // window stays usable.
        file.save(nr_params);
    } catch (const std::exception &e) {
        logger().exception(fmt::sprintf("Error during file export: %s", e.what()), &e);
        fileDialogs.warning(this, QStringLiteral("Cannot save file"),
                            QStringLiteral("Could not save %1:\n%2")
                                .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
    }
}

void Wavelore::exportCsv()
{
    // Only S11 is checked here, whatever columns are chosen later.
    if (currentData().first->empty()) {
        fileDialogs.warning(this, QStringLiteral("No data to save"), QStringLiteral("There is no data to save."));
        return;
    }
    // The stored choice from the last export is the dialog's starting selection.
    const QuantityList current = readChosenQuantities(settings);
    // When the chooseCsvQuantities callback is set it replaces the dialog. Otherwise the lambda
    // runs at once and gives none when the dialog is not accepted.
    const std::optional<QuantityList> columns =
        chooseCsvQuantities ? chooseCsvQuantities(current) : [&]() -> std::optional<QuantityList> {
            QuantityChoiceDialog dialog(current, this);
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return dialog.chosen();
        }();
    // A cancelled or empty choice ends here, before the settings are touched.
    if (!columns || columns->empty())
        return;
    // The choice is stored before the file dialog, so it is kept even if the save is then
    // cancelled.
    writeChosenQuantities(settings, *columns);
    const auto path = fileDialogs.saveFile(this, QStringLiteral("Save CSV"), CSV_FILTER, QStringLiteral("csv"));
    if (!path || path->isEmpty())
        return;
    exportCsvTo(*columns, *path);
}

void Wavelore::exportCsvTo(const QuantityList &columns, const QString &path)
{
    const auto [s11, s21] = currentData();
    try {
        // samplesOf combines S11 and S21 into the samples that the chosen columns are computed
        // from.
        writeQuantityCsv(path, columns, quantities::samplesOf(*s11, *s21));
    } catch (const std::exception &e) {
        logger().exception(fmt::sprintf("Error during CSV export: %s", e.what()), &e);
        fileDialogs.warning(this, QStringLiteral("Cannot save file"),
                            QStringLiteral("Could not save %1:\n%2")
                                .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
    }
}

}  // namespace wavelore
