#pragma once
// Readable failure messages for Qt texts and colours in GoogleTest assertions. The
// colour printer exists only for programs built with QtGui; the lower layers' tests
// link no GUI library.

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

#ifdef QT_GUI_LIB
#include <QColor>

inline void PrintTo(const QColor &color, std::ostream *os)
{
    *os << "QColor(" << color.red() << ", " << color.green() << ", " << color.blue() << ", " << color.alpha()
        << ')';
}
#endif
