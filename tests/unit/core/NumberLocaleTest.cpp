// Number texts must not follow the process locale: QCoreApplication applies the user's
// locale (setlocale(LC_ALL, "")), and printf/strtod then use its decimal comma.
#include "core/Formatting.h"
#include "core/NumberText.h"
#include "core/SITools.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

using namespace wavelore;

namespace {

// Switches LC_NUMERIC to a locale with a decimal comma while alive, if one is installed.
class CommaLocale {
public:
    CommaLocale()
    {
        const char *current = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = current ? current : "C";
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "nl_NL.UTF-8", "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

}  // namespace

TEST(NumberLocale, TextsKeepTheDecimalPointUnderACommaLocale)
{
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma is installed here";
    EXPECT_EQ(fixedText(1.5, 3), "1.500");
    EXPECT_EQ(fixedText(-0.125, 2), "-0.12");
    EXPECT_EQ(roundTo(2.675, 2), 2.67);
    EXPECT_EQ(roundTo(1.5, 0), 2.0);
    EXPECT_EQ(decimalText(12.345), "12.345");
    EXPECT_EQ(format_frequency(1500000).toStdString(), "1.50000MHz");
    EXPECT_EQ(format_gain(-6.0206).toStdString(), "-6.021 dB");
    EXPECT_EQ(parse_frequency(QStringLiteral("1.5k")), 1500);
    EXPECT_EQ(Value(QStringLiteral("0.1")).toDouble(), 0.1);
}

TEST(NumberLocale, FixedTextPrintsLikePrintfInTheCLocale)
{
    struct CLocale {
        std::string saved = std::setlocale(LC_NUMERIC, nullptr);
        CLocale() { std::setlocale(LC_NUMERIC, "C"); }
        ~CLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    } const cLocale;
    const auto printfText = [](double value, int decimals) {
        const int size = std::snprintf(nullptr, 0, "%.*f", decimals, value);
        std::string out(static_cast<std::size_t>(size) + 1, '\0');
        std::snprintf(out.data(), out.size(), "%.*f", decimals, value);
        out.resize(static_cast<std::size_t>(size));
        return out;
    };
    // Exact halves, values just off them, the largest magnitudes (past any small buffer),
    // tiny ones and a negative count of decimals.
    const struct {
        double value;
        int decimals;
    } cases[] = {
        {0.125, 2}, {0.375, 2},  {2.5, 0},   {-2.5, 0},      {2.675, 2},   {1.0005, 3},
        {-0.0, 3},  {-1e-30, 5}, {1e300, 3}, {-1.7e308, 20}, {5e-324, 30}, {123456.789, 29},
        {1.5, -1},  {0.1, 60},   {9.5, 0},   {1e22, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fixedText(c.value, c.decimals), printfText(c.value, c.decimals))
            << c.value << " " << c.decimals;
    std::mt19937_64 random(42);
    for (int i = 0; i < 20000; ++i) {
        // Dyadic values with few bits hit exact halves often; random bit patterns cover the rest.
        double value = std::ldexp(static_cast<double>(random() % 100000), -static_cast<int>(random() % 20));
        if (i % 2) {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value))
                continue;
        }
        const int decimals = static_cast<int>(random() % 12);
        ASSERT_EQ(fixedText(value, decimals), printfText(value, decimals)) << value << " " << decimals;
    }
}
