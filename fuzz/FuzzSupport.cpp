/*
 * Shared fuzz helpers. fail reports a finding on standard error and aborts. sameDouble compares
 * doubles by value and sign. replies cuts the fuzz input into chunks, and ReplayInstrument hands
 * them out one per host write. Linked joins an instrument to an opened serial interface through an
 * in-process link.
 */
#include "FuzzSupport.h"
#include "support/SimulatedPort.h"

#include <cmath>
#include <cstdio>

namespace wavelore::fuzz {

void fail(const char *what)
{
    std::fprintf(stderr, "FINDING: %s\n", what);
    std::abort();
}

bool sameDouble(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

QList<QByteArray> replies(const std::uint8_t *data, std::size_t size)
{
    QList<QByteArray> out;
    std::size_t pos = 0;
    while (pos < size) {
        // A header is one or two length bytes, low byte first. For the six bytes 03 00 'a' 'b' 'c'
        // 05 this gives "abc". The lone 05 that follows has no second byte, so pos becomes 7,
        // passes the size and ends the loop.
        std::size_t length = data[pos];
        if (pos + 1 < size)
            length |= std::size_t{data[pos + 1]} << 8;
        pos += 2;
        if (pos > size)
            break;
        // A length past the end is cut to what remains, so the last reply may be shorter than its
        // header says.
        length = std::min(length, size - pos);
        out << QByteArray(reinterpret_cast<const char *>(data + pos), static_cast<qsizetype>(length));
        pos += length;
    }
    return out;
}

void ReplayInstrument::receive(QByteArrayView, sim::ReplyQueue &out)
{
    // Each write takes the next reply whatever bytes were written.
    if (next_ < replies_.size())
        out.send(replies_[next_++]);
}

Linked::Linked(std::unique_ptr<sim::Instrument> instrument)
    : link(std::move(instrument)),
      iface(std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("fuzz")))
{
    iface->port = QStringLiteral("fuzz");
    // Both the opener and the sleeper come from the link, so waits advance simulated time; open()
    // runs after both are set so it goes through them.
    iface->setOpener(test::simulatedOpener(link));
    iface->setSleeper(test::simulatedSleeper(link));
    iface->open();
}

}  // namespace wavelore::fuzz
