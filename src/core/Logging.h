#pragma once
// The program's logger tree: every component logs through "Wavelore.<module path>",
// records propagate to the root's handlers, and each handler filters by its own level.

#include <QString>
#include <fmt/printf.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wavelore::log {

enum class Level { Debug = 10, Info = 20, Warning = 30, Error = 40, Critical = 50 };

const char *levelName(Level level);

struct Record {
    std::string time;  // "2026-12-15 11:20:00,123", local time
    std::string name;  // full logger name
    Level level;
    std::string message;  // for exception records, the trace follows on further lines
};

// The one line format: time - name - LEVEL - message.
std::string formatRecord(const Record &record);

class Sink {
public:
    explicit Sink(Level level) : level_(level) {}
    virtual ~Sink() = default;
    Level level() const { return level_; }
    virtual void write(const Record &record, const std::string &line) = 0;

private:
    Level level_;
};

void addSink(std::shared_ptr<Sink> sink);
void removeSink(const std::shared_ptr<Sink> &sink);
void removeAllSinks();

namespace detail {
// QString arguments become UTF-8 text so that printf-style "%s" takes them.
template <class T>
decltype(auto) arg(const T &value)
{
    return value;
}
inline std::string arg(const QString &value)
{
    return value.toStdString();
}
inline std::string arg(const QByteArray &value)
{
    return value.toStdString();
}
}  // namespace detail

class Logger {
public:
    explicit Logger(std::string name) : name_(std::move(name)) {}
    const std::string &name() const { return name_; }

    bool isEnabledFor(Level level) const;

    template <class... A>
    void log(Level level, std::string_view format, const A &...args) const
    {
        if (!isEnabledFor(level))
            return;
        dispatch(level, render(format, detail::arg(args)...));
    }
    template <class... A>
    void debug(std::string_view f, const A &...a) const
    {
        log(Level::Debug, f, a...);
    }
    template <class... A>
    void info(std::string_view f, const A &...a) const
    {
        log(Level::Info, f, a...);
    }
    template <class... A>
    void warning(std::string_view f, const A &...a) const
    {
        log(Level::Warning, f, a...);
    }
    template <class... A>
    void error(std::string_view f, const A &...a) const
    {
        log(Level::Error, f, a...);
    }
    template <class... A>
    void critical(std::string_view f, const A &...a) const
    {
        log(Level::Critical, f, a...);
    }

    // An ERROR record followed by a stack trace: the one captured when the error was
    // made if it carries one (wavelore::Error), else the trace of the handling site.
    void exception(const std::string &message, const std::exception *error = nullptr) const;

private:
    template <class... A>
    static std::string render(std::string_view format, const A &...args)
    {
        if constexpr (sizeof...(A) == 0) {
            return std::string(format);
        } else {
            try {
                return fmt::sprintf(format, args...);
            } catch (const std::exception &) {
                // A bad placeholder must never take the program down: keep the raw text.
                return std::string(format) + " [bad log arguments]";
            }
        }
    }
    void dispatch(Level level, std::string message) const;

    std::string name_;
};

// The logger "Wavelore.<modulePath>"; an empty path gives the root "Wavelore".
// The reference stays valid for the life of the process.
const Logger &getLogger(std::string_view modulePath = {});

// Sets up the process-wide handlers: console (standard error) at WARNING, or DEBUG
// when debug is set, and an append-mode file at DEBUG when a path is given.
// Returns an error text when the file cannot be opened (nothing is installed then).
std::optional<std::string> setupLogging(bool debug, const std::optional<std::string> &filePath);

// Flushes every handler (used before the process ends abruptly).
void flush();

}  // namespace wavelore::log
