#pragma once
// Downloads the version file without blocking: one request at a time, a time-out, a size
// limit, and redirects followed only to addresses the check may fetch.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

namespace wavelore {

struct VersionFileReply {
    enum class Outcome { Received, HttpError, NoConnection, TooLarge, Refused };
    Outcome outcome = Outcome::NoConnection;
    QByteArray body;  // when received
    QString detail;   // what went wrong, for the log and the refusal status
};

class VersionFileFetcher : public QObject {
    Q_OBJECT
public:
    explicit VersionFileFetcher(int timeoutMs, QObject *parent = nullptr);
    ~VersionFileFetcher() override;

    // Starts a download unless one is running (then false). `done` follows exactly once,
    // from the event loop, never from inside this call.
    bool fetch(const QUrl &url, const QByteArray &userAgent);
    bool busy() const { return !reply_.isNull(); }

signals:
    void done(const wavelore::VersionFileReply &reply);

private:
    void finish(VersionFileReply result);
    void replyFinished();

    QNetworkAccessManager network_;
    QTimer timer_;
    QPointer<QNetworkReply> reply_;
    int timeoutMs_;
    bool timedOut_ = false;
    bool tooLarge_ = false;
    QString refusedRedirect_;
};

}  // namespace wavelore
