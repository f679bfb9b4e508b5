#pragma once
// What an open port talks to: a serial port of the system, or an in-process stream to a
// simulated instrument. Only the waiting for bytes differs; the buffering and the
// time-out rules of reads live in Serial, once.

#include <QByteArray>
#include <QByteArrayView>

namespace wavelore {

class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // Hands all bytes to the system; IoError when the device is gone or stalls.
    virtual void write(QByteArrayView data) = 0;
    // Waits at most `timeout` seconds for at least one byte and returns up to `max`
    // bytes, or nothing when none came. IoError when the device is gone.
    virtual QByteArray readSome(qsizetype max, double timeout) = 0;
    virtual void discardInput() = 0;
    virtual void discardOutput() = 0;
    // Raw terminal mode: no echo, no line editing, no character translation. Only a
    // terminal device has such settings; the default does nothing.
    virtual void setRawMode() {}
    // The operating-system handle (a descriptor or a pointer-sized handle), -1 when there is none.
    virtual qintptr nativeHandle() const = 0;
    // The clock read time-outs are measured against, in seconds: the steady clock for a
    // real device, a simulated clock for an in-process instrument.
    virtual double now() const = 0;
};

}  // namespace wavelore
