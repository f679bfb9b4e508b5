#pragma once

#include "core/Logging.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace wavelore::test {

// Points both INI stores (user and system scope) at a fresh temporary folder.
void isolateSettings();
QString settingsDir();
// The main window's settings store (inside the isolated folder).
QSettings mainSettings();

// Runs the event loop until the condition holds or the time is up; the condition's last value.
bool waitFor(const std::function<bool()> &condition, int ms = 20000);

// Collects log records while alive.
class LogCapture {
public:
    explicit LogCapture(log::Level level = log::Level::Debug);
    ~LogCapture();
    std::vector<log::Record> records() const;
    // Every formatted line joined with line feeds.
    std::string text() const;
    bool contains(log::Level level, const std::string &fragment) const;

private:
    class CaptureSink;
    std::shared_ptr<CaptureSink> sink_;
};

}  // namespace wavelore::test
