#pragma once
// The base of every instrument driver: the text-shell exchange and the operations the
// rest of the program uses on any instrument.

#include "core/Version.h"
#include "hardware/Interface.h"
#include "hardware/ReplyLines.h"
#include "hardware/Screenshot.h"
#include "hardware/ValueLines.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace wavelore {

// How the firmware's "bandwidth" command takes its argument.
enum class BandwidthMethod { listed, indexed };

class VNA {
public:
    // Pause after sending a command and after each empty read.
    static constexpr double WAIT = 0.05;
    // IF bandwidth in Hz and the divider indexed firmware takes for it, in this order.
    static constexpr std::array<std::pair<int, int>, 6> INDEXED_BW{
        {{10, 181}, {33, 58}, {100, 19}, {333, 5}, {1000, 1}, {2000, 0}}};

    // Builds a driver and runs its start-up exchanges once the whole object exists, so
    // that the start-up uses the class's own operations.
    template <class T>
    static std::shared_ptr<T> create(std::shared_ptr<Interface> iface)
    {
        std::shared_ptr<T> vna(new T(std::move(iface)));
        vna->initialize();
        return vna;
    }

    virtual ~VNA();
    VNA(const VNA &) = delete;
    VNA &operator=(const VNA &) = delete;

    // What a driver starts with unless its class says otherwise.
    static constexpr int DEFAULT_SWEEP_POINTS_MIN = 11;
    static constexpr int DEFAULT_SWEEP_POINTS_MAX = 101;
    static constexpr int DEFAULT_BANDWIDTH = 1000;

    // Per-class constants.
    QString name = QStringLiteral("VNA");
    std::vector<int> valid_datapoints{101, 51, 11};
    int sweep_points_min = DEFAULT_SWEEP_POINTS_MIN;
    int sweep_points_max = DEFAULT_SWEEP_POINTS_MAX;
    // The frequencies the instrument sweeps, in hertz: the text shells refuse a range
    // outside these limits with a usage text instead of values.
    std::int64_t min_frequency = 10000;
    std::int64_t max_frequency = 10000000000;

    const std::shared_ptr<Interface> serial;
    Version version;
    // Serial-number text until the firmware reports one.
    QString SN = QStringLiteral("NOT SUPORT");
    std::set<QString> features;
    BandwidthMethod bw_method = BandwidthMethod::listed;
    // Changed from the user-interface thread, read by the sweep task.
    std::atomic<bool> validateInput{false};
    std::atomic<int> datapoints{101};
    std::atomic<int> bandwidth{DEFAULT_BANDWIDTH};

    virtual void connect();
    virtual void disconnect();
    virtual void reconnect();
    // One shell exchange: the result lines, without echo and prompt.
    virtual QStringList exec_command(const QString &command, double wait = WAIT);
    virtual void read_features();
    virtual std::vector<int> get_bandwidths();
    virtual void set_bandwidth(int hz);
    virtual std::vector<std::int64_t> readFrequencies();
    virtual void resetSweep(std::int64_t start, std::int64_t stop);
    virtual bool connected() const;
    virtual std::set<QString> getFeatures() const;
    virtual QString getCalibration();
    virtual Screenshot getScreenshot();
    virtual void flushSerialBuffers();
    virtual QString readFirmware();
    // A value list ("data 0" is S11, "data 1" S21), with the lines that gave no value.
    virtual ValueRead readValues(const QString &what);
    virtual Version readVersion();
    virtual void setSweep(std::int64_t start, std::int64_t stop);
    virtual QString getSerialNumber();

    // Empty reads an exchange tolerates: more points and narrower bandwidths take longer.
    static int _max_retries(int bandwidth, int datapoints);

protected:
    explicit VNA(std::shared_ptr<Interface> iface);
    // The start-up step on an open port: version, features, largest bandwidth.
    virtual void initialize();

    void pause(double seconds) const { serial->pause(seconds); }
    // One shell exchange: the result lines, each trimmed and none empty, handed to
    // `lines` as they arrive.
    void exchange(const QString &command, double wait, ReplyLines &lines);
    // The same, the lines joined by '\n', as exec_command makes them.
    QByteArray execLines(const QString &command, double wait = WAIT);
    // The reply's lines as whole hertz; ValueError for a line that is not a whole number.
    std::vector<std::int64_t> exchangeFrequencies(const QString &command);
    // The lines a value or frequency reply is expected to have, to size its lists once.
    std::size_t expectedLines() const;
    // The result lines joined with the given separator.
    QString execJoined(const QString &command, const QString &separator = QStringLiteral(" "));
    // Runs "<verb> start stop datapoints", discarding the reply.
    void sendRange(const QString &verb, std::int64_t start, std::int64_t stop);
    // Back to a full-range sweep: "sweep start stop datapoints", then "resume".
    void sweepAndResume(std::int64_t start, std::int64_t stop);

private:
    // More than any instrument's points: a wrong setting does not reserve gigabytes.
    static constexpr int MOST_EXPECTED_LINES = 1 << 16;
};

}  // namespace wavelore
