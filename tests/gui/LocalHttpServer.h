#pragma once
// A tiny HTTP server on the loopback address for the update check: it answers every
// request with one canned reply, or never answers at all.

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QUrl>

namespace wavelore::test {

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    LocalHttpServer();

    // 200 with this body.
    void serve(const QByteArray &body) { reply(200, "OK", body); }
    void reply(int status, const QByteArray &reason, const QByteArray &body,
               const QByteArray &extraHeaders = {});
    // Reads requests and leaves them unanswered, connections open.
    void stayQuiet() { quiet_ = true; }

    QUrl url(const QString &path = QStringLiteral("/latest-version.txt")) const;
    // The head of every request received so far (request line and headers).
    const QList<QByteArray> &requests() const { return requests_; }

    // A loopback address where nothing listens (the connection is refused).
    static QUrl refusingUrl();

private:
    void accept();

    QTcpServer server_;
    QByteArray response_;
    bool quiet_ = false;
    QList<QByteArray> requests_;
};

}  // namespace wavelore::test
