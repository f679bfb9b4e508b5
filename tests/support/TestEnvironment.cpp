/*
 * Gives tests a private settings location and helpers for the event loop and the log. One lazily
 * made temporary folder backs both INI scopes. waitFor pumps the Qt event loop until its condition
 * holds. While alive, LogCapture keeps a sink registered that stores records and formatted lines
 * under a mutex for later queries.
 */
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>

namespace wavelore::test {

namespace {
QTemporaryDir &tempDir()
{
    // This function-local static is made on first use and kept until the program exits, so
    // isolateSettings, settingsDir and mainSettings all see the same folder.
    static QTemporaryDir dir;
    return dir;
}
}  // namespace

void isolateSettings()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tempDir().path());
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, tempDir().path() + "/system");
}

QString settingsDir()
{
    return tempDir().path();
}

QSettings mainSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Wavelore", "Wavelore");
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is tested once more after the loop, so one that turns true just at the
    // deadline still counts.
    return condition();
}

class LogCapture::CaptureSink : public log::Sink {
public:
    using log::Sink::Sink;
    void write(const log::Record &record, const std::string &line) override
    {
        std::scoped_lock lock(mutex);
        records.push_back(record);
        lines.push_back(line);
    }
    mutable std::mutex mutex;
    std::vector<log::Record> records;
    std::vector<std::string> lines;
};

LogCapture::LogCapture(log::Level level) : sink_(std::make_shared<CaptureSink>(level))
{
    log::addSink(sink_);
}

LogCapture::~LogCapture()
{
    log::removeSink(sink_);
}

std::vector<log::Record> LogCapture::records() const
{
    std::scoped_lock lock(sink_->mutex);
    return sink_->records;
}

std::string LogCapture::text() const
{
    std::scoped_lock lock(sink_->mutex);
    std::string out;
    for (const auto &l : sink_->lines) {
        out += l;
        out += '\n';
    }
    return out;
}

bool LogCapture::contains(log::Level level, const std::string &fragment) const
{
    std::scoped_lock lock(sink_->mutex);
    for (const auto &r : sink_->records)
        if (r.level == level && r.message.find(fragment) != std::string::npos)
            return true;
    return false;
}

}  // namespace wavelore::test
