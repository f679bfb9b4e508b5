#pragma once
// The free-text note of the current session: the one the last opened session held, as the
// user has edited it since. The next saved session keeps it.

#include <QObject>
#include <QString>

namespace wavelore {

class SessionNote : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QString &text() const { return text_; }
    // A text that differs from the current one is announced (changed).
    void setText(const QString &text);

signals:
    void changed(const QString &text);

private:
    QString text_;
};

}  // namespace wavelore
