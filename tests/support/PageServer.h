#pragma once
// A web server of a test's own on 127.0.0.1 (a free port), answering GET requests for the pages
// it was given, in the process's event loop: a test that waits for a page pumps events.
#include <QObject>
#include <QTcpServer>

#include <map>
#include <string>

class QTcpSocket;

struct ServedPage {
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    // The page never finishes: the body is sent and the connection then stays open, with more
    // announced than came.
    bool endless = false;
};

class PageServer : public QObject {
public:
    PageServer();
    // Serves page at path ("/a.html"); a path without a page gets 404.
    void Serve(const std::string& path, ServedPage page);
    // "http://127.0.0.1:<port>" followed by path.
    std::string Url(const std::string& path) const;

private:
    void Answer(QTcpSocket* socket);

    QTcpServer server_;
    std::map<std::string, ServedPage> pages_;
};
