/*
 * Runs a minimal HTTP stub on the loopback address. The constructor listens on a system-chosen
 * port and routes new connections to accept. reply composes the one response every request gets.
 * accept gives each socket its own buffer, which collects bytes until the blank line that ends the
 * request head. It records that head in requests_ and then writes the stored response and closes,
 * or, after stayQuiet, leaves the connection open. The response is read when a request completes,
 * so reply can still change it after the server starts.
 */
#include "LocalHttpServer.h"

#include <QTcpSocket>

#include <memory>

namespace wavelore::test {

LocalHttpServer::LocalHttpServer()
{
    // With no port given, QTcpServer takes port 0, so the system picks a free one; url reads it
    // back through serverPort.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
}

void LocalHttpServer::reply(int status, const QByteArray &reason, const QByteArray &body,
                            const QByteArray &extraHeaders)
{
    // extraHeaders is spliced in verbatim, so each header it holds must end with CRLF.
    // Content-Length counts the bytes of body.
    response_ =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extraHeaders +
        "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

QUrl LocalHttpServer::refusingUrl()
{
    // Take a free port, then let it go: nothing listens there any more.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/latest-version.txt").arg(port));
}

void LocalHttpServer::accept()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        // The buffer is shared_ptr-owned so that every copy of the lambda below works on the same
        // bytes, one buffer per connection.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            requests_.append(buffer->left(end));
            // Anything read past the blank line, such as a request body, is dropped along with the
            // head.
            buffer->clear();
            if (quiet_)
                return;
            socket->write(response_);
            socket->disconnectFromHost();
        });
    }
}

}  // namespace wavelore::test
