// Number texts must not follow the process locale: QCoreApplication applies the user's
// locale (setlocale(LC_ALL, "")), and printf/strtod then use its decimal comma.
#include "core/Formatting.h"
#include "core/NumberText.h"
#include "core/SITools.h"

#include <gtest/gtest.h>

#include <clocale>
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
