#pragma once
// A serial port with the kind of link, the instrument's name and the claim that one
// whole exchange holds; and the list of ports that belong to known instruments.

#include "hardware/Platform.h"
#include "hardware/Serial.h"
#include "hardware/Sleeper.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace wavelore {

class Interface : public Serial {
public:
    // type is one of "serial", "usb", "bt", "network"; anything else is a programming error.
    Interface(const QString &type, const QString &comment);

    const QString type;
    const QString comment;

    // The port held for one whole exchange; not reentrant. What the exchanges keep
    // between them is reached only through it.
    class Claim {
    public:
        // Waits for an exchange in progress to end.
        explicit Claim(Interface &port) : port_(port), guard_(port.lock_) {}
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;

        // A text-shell command went out whose prompt has not been read yet: the
        // instrument still owes (part of) its reply.
        bool replyOwed() const { return port_.replyOwed_; }
        void setReplyOwed(bool owed) { port_.replyOwed_ = owed; }
        Interface &port() const { return port_; }

    private:
        Interface &port_;
        std::scoped_lock<std::mutex> guard_;
    };

    // The system the port belongs to; the drivers' rules that differ between systems go by it.
    Platform platform = hostPlatform();

    // Closes the port between exchanges: waits for one in progress to end.
    void closeExclusively();

    // "/dev/ttyACM0 (Tavrin)"; "None" stands for a port not yet set.
    QString toString() const;

    // The protocol pauses on this link; real waiting unless replaced.
    void pause(double seconds) const { sleeper_(seconds); }
    void setSleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }

private:
    Sleeper sleeper_ = realSleep;
    std::mutex lock_;
    bool replyOwed_ = false;
};

struct UsbDeviceType {
    std::uint16_t vid;
    std::uint16_t pid;
    const char *name;
};

inline constexpr std::array<UsbDeviceType, 3> USBDEVICETYPES{{
    {0x0483, 0x5740, "Tavrin"},
    {0x16C0, 0x0483, "Ombra"},
    {0x04B4, 0x0008, "Lumo-3"},
}};

// One serial port as the system's enumeration describes it.
struct PortInfo {
    QString device;
    std::optional<std::uint16_t> vid;
    std::optional<std::uint16_t> pid;
    QString hwid;
};

// Not yet opened interfaces, one per port that belongs to a known instrument, in the
// order of the given ports, enumerated on a system of the given kind.
std::vector<std::shared_ptr<Interface>> interfacesFromPorts(const std::vector<PortInfo> &ports,
                                                            Platform platform = hostPlatform());

// The same for the system's serial ports.
std::vector<std::shared_ptr<Interface>> get_interfaces();

}  // namespace wavelore
