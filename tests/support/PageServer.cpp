/*
 * Each accepted connection is answered once, on its first complete request line, from the pages
 * that Serve stored; sockets delete themselves when they disconnect.
 */
#include "support/PageServer.h"

#include <QTcpSocket>

#include <stdexcept>

PageServer::PageServer()
{
    // Port 0 lets the system pick a free port, which Url reads back.
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("PageServer: cannot listen on 127.0.0.1: " +
                                 server_.errorString().toStdString());
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Pending connections are drained until none is left.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void PageServer::Serve(const std::string& path, ServedPage page) { pages_[path] = std::move(page); }

std::string PageServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
}

void PageServer::Answer(QTcpSocket* socket)
{
    // The request line is all that matters; the rest of the request is taken as it comes.
    if (socket->property("answered").toBool() || !socket->canReadLine())
        return;
    // The flag makes later readyRead signals on the same socket, such as the rest of the headers,
    // do nothing.
    socket->setProperty("answered", true);
    const QList<QByteArray> request = socket->readLine().trimmed().split(' ');
    // "GET /a.html HTTP/1.1" gives "/a.html", looked up as it stands, query included; a line
    // without a space gives "".
    const std::string path = request.size() >= 2 ? request[1].toStdString() : std::string();
    const auto found = pages_.find(path);
    if (found == pages_.end()) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const ServedPage& page = found->second;
    // An endless page of 500 bytes announces 100500, so the browser keeps waiting on the open
    // connection.
    const size_t announced = page.body.size() + (page.endless ? 100000 : 0);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: " + page.contentType +
                             "\r\nContent-Length: " + std::to_string(announced) +
                             "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    socket->write(head.data(), qint64(head.size()));
    socket->write(page.body.data(), qint64(page.body.size()));
    if (!page.endless)
        socket->disconnectFromHost();
}
