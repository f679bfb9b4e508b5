#pragma once
// Version numbers "major.minor.revision<note>" of the program and of instrument firmware.

#include <QString>

namespace wavelore {

class Version {
public:
    // Unparsable text logs an error and gives 0.0.0 with an empty note.
    explicit Version(const QString &text = QStringLiteral("0.0.0"));

    int major() const { return major_; }
    int minor() const { return minor_; }
    int revision() const { return revision_; }
    const QString &note() const { return note_; }

    QString toString() const;

    // Ordering looks at the three numbers only; equality also compares the note, so a
    // version with a note is neither >= nor <= the same numbers without one.
    bool operator>(const Version &other) const;
    bool operator<(const Version &other) const { return other > *this; }
    bool operator==(const Version &other) const;
    bool operator>=(const Version &other) const { return *this > other || *this == other; }
    bool operator<=(const Version &other) const { return *this < other || *this == other; }

private:
    int major_ = 0;
    int minor_ = 0;
    int revision_ = 0;
    QString note_;
};

}  // namespace wavelore
