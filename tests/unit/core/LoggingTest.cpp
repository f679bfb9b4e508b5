/*
 * Tests the logging layer. Loggers named under the root "Wavelore" are returned as the same object
 * for the same name. Records are formatted on one line with printf-style placeholders, and each
 * capture sink filters by its own level. LogCapture collects the records, so each test reads only
 * what it logged.
 */
#include "core/Logging.h"
#include "core/Errors.h"
#include "support/TestEnvironment.h"

#include <QString>
#include <gtest/gtest.h>

#include <regex>

using namespace wavelore;

TEST(Logging, ChildLoggersAreNamedUnderTheRootAndFormatOneLine)
{
    test::LogCapture capture;
    const auto &logger = log::getLogger("Hardware.VNA");
    EXPECT_EQ(logger.name(), "Wavelore.Hardware.VNA");
    // Asking twice for one name gives back the same logger object, not a copy.
    EXPECT_EQ(&logger, &log::getLogger("Hardware.VNA"));
    EXPECT_EQ(log::getLogger().name(), "Wavelore");
    // %s accepts a QString, and the non-ASCII text passes through unchanged.
    logger.info("Read %d bytes from %s at %.2f", 12, QString("tty µ"), 1.5);
    // Format: timestamp with comma-separated milliseconds, logger name, level name, message, then
    // a newline.
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} - Wavelore\.Hardware\.VNA - INFO - )"
                          R"(Read 12 bytes from tty µ at 1\.50\n)");
    EXPECT_TRUE(std::regex_match(capture.text(), line)) << capture.text();
}

TEST(Logging, SinksFilterByTheirOwnLevel)
{
    // Two sinks at different levels see the same records: the warning sink keeps warning and
    // critical (2), the debug sink all four.
    test::LogCapture warnings(log::Level::Warning);
    test::LogCapture everything(log::Level::Debug);
    const auto &logger = log::getLogger("Test");
    logger.debug("d");
    logger.info("i");
    logger.warning("w");
    logger.critical("c");
    EXPECT_EQ(warnings.records().size(), 2u);
    EXPECT_EQ(everything.records().size(), 4u);
    EXPECT_EQ(std::string(log::levelName(everything.records()[3].level)), "CRITICAL");
}

TEST(Logging, BadPlaceholdersDoNotThrow)
{
    test::LogCapture capture;
    // A %d given a string must not throw; the record still holds the placeholder text "value %d".
    EXPECT_NO_THROW(log::getLogger("Test").warning("value %d", "not a number"));
    EXPECT_TRUE(capture.contains(log::Level::Warning, "value %d"));
}

TEST(Logging, ExceptionRecordCarriesTheTrace)
{
    test::LogCapture capture;
    try {
        throw IoError("port closed");
    } catch (const std::exception &e) {
        log::getLogger("Test").exception(e.what(), &e);
    }
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, log::Level::Error);
    // rfind from position 0 is a starts-with test: the message begins with the exception text and
    // the trace header.
    EXPECT_EQ(records[0].message.rfind("port closed\nStack trace:\n", 0), 0u) << records[0].message;
    // The trace must add something after its header.
    EXPECT_GT(records[0].message.size(), std::string("port closed\nStack trace:\n").size());
}
