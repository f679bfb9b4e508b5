/*
 * Downloads one small file at a time and turns every ending into a single VersionFileReply sent
 * through `done`. fetch resets the flags, then either queues a refusal or starts the request, the
 * timer and three reply handlers. The time-out, size and redirect handlers only set a flag and
 * abort the reply. replyFinished then reads those flags in a fixed order to choose the outcome.
 * reply_ is a QPointer and also serves as the busy state.
 */
#include "gui/VersionFileFetcher.h"

#include "core/UpdateCheck.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace wavelore {

VersionFileFetcher::VersionFileFetcher(int timeoutMs, QObject *parent)
    : QObject(parent), timeoutMs_(timeoutMs)
{
    timer_.setSingleShot(true);
    // A coarse timer may fire a little early; the time-out is a promise to the user.
    timer_.setTimerType(Qt::PreciseTimer);
    // reply_ is null once replyFinished has run, so a stray time-out has nothing to abort.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!reply_)
            return;
        // Set before the abort, so that replyFinished reports a time-out instead of the abort's
        // own error.
        timedOut_ = true;
        reply_->abort();
    });
}

VersionFileFetcher::~VersionFileFetcher()
{
    // No `done` from a fetcher being destroyed.
    if (QNetworkReply *reply = reply_.data()) {
        // Cut off first, so the abort's finished signal cannot reach replyFinished and emit
        // `done`.
        reply->disconnect(this);
        reply->abort();
        delete reply;
    }
}

bool VersionFileFetcher::fetch(const QUrl &url, const QByteArray &userAgent)
{
    if (busy())
        return false;
    // Flags left from the previous download must not colour this one's outcome.
    timedOut_ = false;
    tooLarge_ = false;
    refusedRedirect_.clear();

    if (const auto why = update::refusal(url)) {
        // Announced from the event loop like every other outcome.
        QTimer::singleShot(0, this, [this, why = *why] {
            emit done({VersionFileReply::Outcome::Refused, {}, why});
        });
        return true;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    // Each redirect is checked like the address itself before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = network_.get(request);
    reply_ = reply;
    // A refused target is remembered and the reply aborted; an allowed one is released with
    // redirectAllowed, which the verified policy waits for.
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &target) {
        if (const auto why = update::refusal(target)) {
            refusedRedirect_ = *why;
            reply->abort();
        } else {
            emit reply->redirectAllowed();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // A total announced above the limit stops the download before its body arrives; an unknown
        // total is -1 and never trips this test.
        if (received > update::MAX_FILE_BYTES || total > update::MAX_FILE_BYTES) {
            tooLarge_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &VersionFileFetcher::replyFinished);
    // One time-out covers the whole download, redirects included.
    timer_.start(timeoutMs_);
    return true;
}

void VersionFileFetcher::replyFinished()
{
    QNetworkReply *reply = reply_.data();
    if (!reply)
        return;
    // Cleared before `done`, so busy() is already false and a receiver may call fetch again from
    // its slot.
    reply_.clear();
    timer_.stop();
    // Deferred because this runs inside the reply's own signal.
    reply->deleteLater();

    using Outcome = VersionFileReply::Outcome;
    VersionFileReply result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The flags come first because an aborted reply also reports an error. The HTTP status comes
    // before the generic error check, because a 404 sets error() as well.
    if (timedOut_) {
        result = {Outcome::NoConnection, {}, QStringLiteral("no reply within %1 ms").arg(timeoutMs_)};
    } else if (tooLarge_) {
        result = {Outcome::TooLarge, {}, QStringLiteral("larger than %1 bytes").arg(update::MAX_FILE_BYTES)};
    } else if (!refusedRedirect_.isEmpty()) {
        result = {Outcome::Refused, {}, refusedRedirect_};
    } else if (status.isValid() && status.toInt() >= 300) {
        result = {Outcome::HttpError,
                  {},
                  QStringLiteral("HTTP %1 %2")
                      .arg(status.toInt())
                      .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                      .trimmed()};
    } else if (reply->error() != QNetworkReply::NoError) {
        result = {Outcome::NoConnection, {}, reply->errorString()};
    } else {
        result = {Outcome::Received, reply->readAll(), {}};
        // The read body is measured too, so the limit also holds when no progress report exceeded
        // it.
        if (result.body.size() > update::MAX_FILE_BYTES)
            result = {
                Outcome::TooLarge, {}, QStringLiteral("larger than %1 bytes").arg(update::MAX_FILE_BYTES)};
    }
    emit done(result);
}

}  // namespace wavelore
