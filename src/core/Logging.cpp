/*
 * Keeps one process-wide registry of sinks and named loggers. A Logger first checks the cached
 * lowest sink level, then builds the record and its line once. It then hands the line, under a
 * single mutex, to every sink whose level the record reaches, so lines from different threads
 * never interleave. setupLogging installs a standard-error sink and, optionally, an append-mode
 * file sink.
 */
#include "core/Logging.h"

#include "core/Errors.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

namespace wavelore::log {

namespace {

// There are two mutexes, so looking up a logger never waits on sink output, and output never waits
// on the logger map.
struct Registry {
    std::mutex mutex;  // guards sinks and the output of one record
    std::vector<std::shared_ptr<Sink>> sinks;
    // It starts at 1000, above every Level (the highest is Critical at 50), so with no sinks every
    // isEnabledFor check fails.
    std::atomic<int> minLevel{1000};  // lowest level any sink takes; cheap early-out
    std::mutex loggersMutex;
    // Loggers are heap-held and never erased, so the references getLogger hands out stay valid for
    // the process's life.
    std::map<std::string, std::unique_ptr<Logger>, std::less<>> loggers;

    void recomputeMinLevel()
    {
        int lowest = 1000;
        for (const auto &s : sinks)
            lowest = std::min(lowest, static_cast<int>(s->level()));
        minLevel.store(lowest);
    }
};

Registry &registry()
{
    static Registry *r = new Registry;  // never destroyed: loggers may be used during exit
    return *r;
}

std::string nowText()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    // This is the sub-second part of the time, printed with "%03d": 5 ms becomes ",005" and 1234
    // ms becomes ",234".
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    char out[48];
    std::snprintf(out, sizeof out, "%s,%03d", buf, static_cast<int>(ms));
    return out;
}

class StreamSink : public Sink {
public:
    StreamSink(Level level, std::FILE *stream, bool owned) : Sink(level), stream_(stream), owned_(owned) {}
    // Only owned streams are closed; standard error is passed with owned false and stays open.
    ~StreamSink() override
    {
        if (owned_)
            std::fclose(stream_);
    }
    void write(const Record &, const std::string &line) override
    {
        std::fputs(line.c_str(), stream_);
        std::fputc('\n', stream_);
        // Flushing after every line means a crash loses no record that has already been written.
        std::fflush(stream_);
    }

private:
    std::FILE *stream_;
    bool owned_;
};

}  // namespace

const char *levelName(Level level)
{
    switch (level) {
    case Level::Debug:
        return "DEBUG";
    case Level::Info:
        return "INFO";
    case Level::Warning:
        return "WARNING";
    case Level::Error:
        return "ERROR";
    case Level::Critical:
        return "CRITICAL";
    }
    // A value outside the enumerators falls through to "NOTSET".
    return "NOTSET";
}

std::string formatRecord(const Record &r)
{
    std::string line;
    // The extra 20 covers the three " - " separators (9 chars) plus the longest level name,
    // "CRITICAL" (8).
    line.reserve(r.time.size() + r.name.size() + r.message.size() + 20);
    line += r.time;
    line += " - ";
    line += r.name;
    line += " - ";
    line += levelName(r.level);
    line += " - ";
    line += r.message;
    return line;
}

void addSink(std::shared_ptr<Sink> sink)
{
    auto &reg = registry();
    std::scoped_lock lock(reg.mutex);
    reg.sinks.push_back(std::move(sink));
    reg.recomputeMinLevel();
}

void removeSink(const std::shared_ptr<Sink> &sink)
{
    auto &reg = registry();
    std::scoped_lock lock(reg.mutex);
    // The sink is matched by pointer identity, and every copy of that pointer is removed.
    std::erase(reg.sinks, sink);
    reg.recomputeMinLevel();
}

void removeAllSinks()
{
    auto &reg = registry();
    std::scoped_lock lock(reg.mutex);
    reg.sinks.clear();
    reg.recomputeMinLevel();
}

// A relaxed load is enough, because this is only an early-out; dispatch still checks each sink's
// own level.
bool Logger::isEnabledFor(Level level) const
{
    return static_cast<int>(level) >= registry().minLevel.load(std::memory_order_relaxed);
}

void Logger::dispatch(Level level, std::string message) const
{
    // The time and the formatting are done before locking, so the lock covers only the sink
    // writes.
    Record record{nowText(), name_, level, std::move(message)};
    const std::string line = formatRecord(record);
    auto &reg = registry();
    std::scoped_lock lock(reg.mutex);
    for (const auto &sink : reg.sinks) {
        if (static_cast<int>(level) >= static_cast<int>(sink->level()))
            sink->write(record, line);
    }
}

void Logger::exception(const std::string &message, const std::exception *error) const
{
    // Returning early avoids capturing a stack trace when no sink takes ERROR.
    if (!isEnabledFor(Level::Error))
        return;
    std::string trace;
    // A null error fails the cast too, so in that case the trace is captured at this handling
    // site.
    if (const auto *traced = dynamic_cast<const Error *>(error))
        trace = traced->trace();
    else
        trace = currentStackTrace(1);
    std::string text = message;
    text += "\nStack trace:\n";
    text += trace;
    // Trailing newlines from the trace are dropped, because StreamSink adds its own newline after
    // each line.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    dispatch(Level::Error, std::move(text));
}

const Logger &getLogger(std::string_view modulePath)
{
    // For example, "limits" gives "Wavelore.limits".
    std::string name = "Wavelore";
    if (!modulePath.empty()) {
        name += '.';
        name += modulePath;
    }
    auto &reg = registry();
    std::scoped_lock lock(reg.loggersMutex);
    auto it = reg.loggers.find(name);
    if (it == reg.loggers.end())
        it = reg.loggers.emplace(name, std::make_unique<Logger>(name)).first;
    return *it->second;
}

std::optional<std::string> setupLogging(bool debug, const std::optional<std::string> &filePath)
{
    std::shared_ptr<Sink> fileSink;
    // The file is opened before any sink is added, so a failure leaves the registry untouched.
    if (filePath) {
        std::FILE *file = std::fopen(filePath->c_str(), "a");
        if (!file)
            return "cannot open debug file " + *filePath + ": " + std::strerror(errno);
        // The file sink takes DEBUG whatever the debug flag says; only the console level depends
        // on it.
        fileSink = std::make_shared<StreamSink>(Level::Debug, file, true);
    }
    addSink(std::make_shared<StreamSink>(debug ? Level::Debug : Level::Warning, stderr, false));
    if (fileSink)
        addSink(fileSink);
    return std::nullopt;
}

void flush()
{
    auto &reg = registry();
    std::scoped_lock lock(reg.mutex);
    // std::fflush(nullptr) flushes every open C output stream; holding the sink mutex keeps it
    // from running in the middle of a record's write.
    std::fflush(nullptr);
}

}  // namespace wavelore::log
