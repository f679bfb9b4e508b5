#include "core/QuantityCsv.h"

#include "core/Errors.h"
#include "core/FileIO.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <random>

using namespace wavelore;
using quantities::Quantity;

namespace {
// A sweep of awkward numbers: values that need all 17 digits, tiny and huge magnitudes,
// an open, a match and a reflection above 1, and an S21 list beside it.
std::pair<DataList, DataList> awkwardSweep()
{
    std::mt19937_64 random(34);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    DataList s11, s21;
    for (int i = 0; i < 200; ++i) {
        const std::int64_t f = 100000 + static_cast<std::int64_t>(i) * 1234567;
        s11.push_back({f, unit(random), unit(random) / 3.0});
        s21.push_back({f, unit(random) * 1e-7, unit(random) * 1e-300});
    }
    s11[0] = {s11[0].freq, 1.0, 0.0};   // open
    s11[1] = {s11[1].freq, 0.0, 0.0};   // match
    s11[2] = {s11[2].freq, 1.5, -0.5};  // active
    s11[3] = {s11[3].freq, 0.1 + 0.2, 1.0 / 3.0};
    s21[4] = {s21[4].freq, 0.0, 0.0};  // no transmission: -inf dB
    return {s11, s21};
}

bool sameBits(double a, double b)
{
    // Every NaN is one "nan"; anything else must come back exactly.
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
}  // namespace

// Every number of every column, written and read back, equals the value in memory bit for
// bit; infinities and undefined values come back as such.
TEST(QuantityCsv, EveryNumberReadsBackBitForBit)
{
    const auto [s11, s21] = awkwardSweep();
    const std::vector<quantities::Sample> rows = quantities::samplesOf(s11, s21);
    const QuantityList columns = defaultQuantities(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sweep.csv"));
    writeQuantityCsv(path, columns, rows);

    const QByteArray bytes = readWholeFile(path);
    const NumberTable table = readNumberCsv(std::string_view(bytes.constData(), bytes.size()));
    ASSERT_EQ(table.header.size(), columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        EXPECT_EQ(table.header[c], quantities::info(columns[c]).column);
    ASSERT_EQ(table.rows.size(), rows.size());
    int nonFinite = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const double expected = quantities::valueOf(columns[c], rows[r]);
            nonFinite += !std::isfinite(expected);
            EXPECT_TRUE(sameBits(table.rows[r][c], expected))
                << quantities::info(columns[c]).column << " row " << r << ": " << table.rows[r][c] << " vs "
                << expected;
        }
    }
    EXPECT_GT(nonFinite, 0);  // the open and the match made some
}

TEST(QuantityCsv, TextIsPlainWithWholeFrequenciesAndNamedNonNumbers)
{
    const DataList s11{{1000000, 0.0, 0.0}, {2000000, 0.5, 0.0}, {10000000000, 1.0, 0.0}};
    const std::string text =
        quantityCsv(parseQuantityList("freq_Hz, s11_dB,s11_vswr,z_R_ohm,s21_gain_dB"), quantities::samplesOf(s11, {}));
    EXPECT_EQ(text, "freq_Hz,s11_dB,s11_vswr,z_R_ohm,s21_gain_dB\n"
                    "1000000,-inf,1.0,50.0,nan\n"
                    "2000000,-6.020599913279624,3.0,150.0,nan\n"
                    "10000000000,0.0,inf,inf,nan\n");
}

TEST(QuantityCsv, ListsAndFilesThatCannotBeReadAreRefused)
{
    for (const char *bad : {"freq_Hz,vswr", "", "freq_Hz,freq_Hz", "freq_Hz,,s11_vswr"})
        EXPECT_THROW(parseQuantityList(bad), ValueError) << bad;
    EXPECT_EQ(quantityListText(parseQuantityList("z_X_ohm,freq_Hz")), "z_X_ohm,freq_Hz");
    // Without S21 the default leaves its columns out.
    for (const Quantity q : defaultQuantities(false))
        EXPECT_FALSE(quantities::info(q).fromS21) << quantities::info(q).column;

    EXPECT_THROW(readNumberCsv("a,b\n1,2\n3\n"), ValueError);
    EXPECT_THROW(readNumberCsv("a,b\n1,2\n3,x\n"), ValueError);
    EXPECT_THROW(readNumberCsv("a\n1,5\n"), ValueError);
    const NumberTable crlf = readNumberCsv("a,b\r\n1,-inf\r\n");
    ASSERT_EQ(crlf.rows.size(), 1u);
    EXPECT_EQ(crlf.rows[0][1], -std::numeric_limits<double>::infinity());
}
