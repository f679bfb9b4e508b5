#pragma once
// Readable failure messages for Qt texts and colours in GoogleTest assertions.

#include <QColor>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(", ").toStdString() << ']';
}

inline void PrintTo(const QColor &color, std::ostream *os)
{
    *os << "QColor(" << color.red() << ", " << color.green() << ", " << color.blue() << ", " << color.alpha()
        << ')';
}
