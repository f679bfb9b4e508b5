// Whole runs against every simulated model, corrected lists compared bit for bit with
// lists recorded earlier (tests/data/sweep_golden/): a change in how replies are read,
// parsed or corrected shows up here even where it stays below any tolerance.
// WAVELORE_RECORD_GOLDEN=1 writes the files anew instead of comparing.
#include "SweepRig.h"
#include "sim/Config.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>

using namespace wavelore;
using test::Rig;

namespace {

constexpr std::int64_t START = 1000000;
constexpr std::int64_t STOP = 900000000;
constexpr int POINTS = 101;
constexpr int SEGMENTS = 2;

struct Model {
    const char *model;
    const char *firmware;
    const char *device;
};

// Every text-shell model at its own firmware, the generic one also at a firmware of each
// read method, and the register-protocol one with and without the extra first point.
constexpr Model MODELS[] = {
    {"Tavrin", "0.1.9", "bandpass"},    // sweep, frequencies, data 0, data 1
    {"Tavrin", "0.2.0", "lowpass"},     // scan, frequencies, data 0, data 1
    {"Tavrin", "0.7.1", "series-rlc"},  // masked scan
    {"Tavrin-K", "0.7.1", "bandstop"}, {"Tavrin-K9", "0.7.1", "antenna"},
    {"Tavrin-M", "0.7.1", "highpass"}, {"Tavrin-M_R3", "0.7.1", "parallel-rlc"},
    {"Ombra", "1.0.3", "line"},        {"Tavrin-R3", "1.0.3", "bandpass"},  // FIFO records
    {"Tavrin-R3", "1.0.1", "lowpass"},  // FIFO records behind an extra first point
};

// Standards as measured through a made-up error box on a coarser grid than the sweep's,
// so that the correction interpolates and changes every value.
Calibration twoPortCalibration()
{
    DataList shortList, openList, loadList, throughList, isolationList;
    for (int k = 0; k <= 10; ++k) {
        const std::int64_t f = START + (STOP - START) * k / 10;
        const double x = static_cast<double>(f) / 1e9;
        const Complex e00(0.05 + 0.02 * x, -0.03 * x);
        const Complex e11(0.1 - 0.04 * x, 0.05 * x);
        const Complex tracking = std::polar(0.9 - 0.1 * x, -2 * std::numbers::pi * 0.3 * x);
        const Complex e30(0.001, -0.0005 * x);
        const Complex transmission = std::polar(0.8 - 0.2 * x, -2 * std::numbers::pi * 0.5 * x);
        const auto measured = [&](Complex gamma) { return e00 + tracking * gamma / (1.0 - e11 * gamma); };
        const auto point = [f](Complex z) { return Datapoint{f, z.real(), z.imag()}; };
        shortList.push_back(point(measured(-1.0)));
        openList.push_back(point(measured(1.0)));
        loadList.push_back(point(measured(0.0)));
        throughList.push_back(point(e30 + transmission));
        isolationList.push_back(point(e30));
    }
    Calibration calibration;
    calibration.insert("short", shortList);
    calibration.insert("open", openList);
    calibration.insert("load", loadList);
    calibration.insert("through", throughList);
    calibration.insert("isolation", isolationList);
    calibration.calc_corrections();
    return calibration;
}

struct Lists {
    DataList s11, s21;
};

Lists sweepOf(const Model &m, const Calibration &calibration)
{
    sim::Config config;
    config.model = QLatin1String(m.model);
    config.firmware = QLatin1String(m.firmware);
    config.device = QLatin1String(m.device);
    config.noiseSeed = 7;
    Rig rig(sim::makeInstrument(config));
    rig.identify();
    rig.owner.vna->datapoints = POINTS;
    rig.owner.sweep.start = START;
    rig.owner.sweep.end = STOP;
    rig.owner.sweep.points = POINTS;
    rig.owner.sweep.segments = SEGMENTS;
    rig.owner.setCalibration(calibration);
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.trace.events.back(), "finished");
    EXPECT_TRUE(rig.trace.errors.isEmpty()) << rig.trace.errors.join('\n').toStdString();
    EXPECT_NE(rig.worker.data11(), rig.worker.rawData11());
    EXPECT_NE(rig.worker.data21(), rig.worker.rawData21());
    return {rig.worker.data11(), rig.worker.data21()};
}

QString goldenPath(const Model &m)
{
    return QStringLiteral(WAVELORE_TEST_DATA "/sweep_golden/%1-%2.txt")
        .arg(QLatin1String(m.model), QLatin1String(m.firmware));
}

std::string hex(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return buffer;
}

// One line per point: frequency, S11 re im, S21 re im, the values as exact hex floats.
std::string golden(const Model &m, const Lists &lists)
{
    std::string text = std::string("# ") + m.model + " " + m.firmware + ", " + m.device +
                       ": Hz, corrected S11 re im, S21 re im\n";
    for (std::size_t k = 0; k < lists.s11.size(); ++k) {
        const Datapoint &a = lists.s11[k];
        const Datapoint &b = lists.s21[k];
        text += std::to_string(a.freq) + ' ' + hex(a.re) + ' ' + hex(a.im) + ' ' + hex(b.re) + ' ' +
                hex(b.im) + '\n';
    }
    return text;
}

struct Row {
    std::int64_t freq = 0;
    double v[4] = {};
};

std::vector<Row> readGolden(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Row> rows;
    std::istringstream in(file.readAll().toStdString());
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Row row;
        std::string text[4];
        fields >> row.freq >> text[0] >> text[1] >> text[2] >> text[3];
        for (int i = 0; i < 4; ++i)
            row.v[i] = std::strtod(text[i].c_str(), nullptr);  // reads hex floats exactly
        rows.push_back(row);
    }
    return rows;
}

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

TEST(SweepGolden, CorrectedListsOfEveryModelAreBitForBitAsRecorded)
{
    const bool record = qEnvironmentVariableIntValue("WAVELORE_RECORD_GOLDEN") == 1;
    const Calibration calibration = twoPortCalibration();
    for (const Model &m : MODELS) {
        SCOPED_TRACE(std::string(m.model) + " " + m.firmware);
        const Lists lists = sweepOf(m, calibration);
        ASSERT_EQ(lists.s11.size(), std::size_t(SEGMENTS * POINTS));
        ASSERT_EQ(lists.s21.size(), lists.s11.size());
        const QString path = goldenPath(m);
        if (record) {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray::fromStdString(golden(m, lists)));
            continue;
        }
        const std::vector<Row> rows = readGolden(path);
        ASSERT_EQ(rows.size(), lists.s11.size()) << path.toStdString();
        int mismatches = 0;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const Datapoint &a = lists.s11[k];
            const Datapoint &b = lists.s21[k];
            const double now[4] = {a.re, a.im, b.re, b.im};
            bool same = a.freq == rows[k].freq && b.freq == rows[k].freq;
            for (int i = 0; i < 4; ++i)
                same = same && sameBits(now[i], rows[k].v[i]);
            // The first few differences tell enough.
            if (!same && ++mismatches <= 3)
                ADD_FAILURE() << "point " << k << ": " << a.freq << ' ' << hex(a.re) << ' ' << hex(a.im)
                              << ' ' << hex(b.re) << ' ' << hex(b.im) << ", recorded " << rows[k].freq << ' '
                              << hex(rows[k].v[0]) << ' ' << hex(rows[k].v[1]) << ' ' << hex(rows[k].v[2])
                              << ' ' << hex(rows[k].v[3]);
        }
        EXPECT_EQ(mismatches, 0);
    }
    if (record)
        GTEST_SKIP() << "recorded the golden files, nothing compared";
}
