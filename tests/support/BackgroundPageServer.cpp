/*
 * Serves a fixed set of HTML pages over HTTP from loopback, one connection at a time, on a thread
 * of its own. The constructor binds port 0 so the system picks a free port, reads it back with
 * getsockname, and only then starts the thread. Serve polls the listening socket in short
 * intervals, so the destructor's stop flag is seen within about 100 ms before the join. Each
 * request is read up to its blank line, answered and closed.
 */
#include "support/BackgroundPageServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

BackgroundPageServer::BackgroundPageServer(std::map<std::string, std::string> pages)
    : pages_(std::move(pages))
{
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(socket_, 16) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run for a throwing constructor, so the socket must be closed
        // here.
        if (socket_ >= 0)
            close(socket_);
        throw std::runtime_error("page server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

BackgroundPageServer::~BackgroundPageServer()
{
    // Stop must be set before the join, or the thread would never leave its loop.
    stop_ = true;
    thread_.join();
    close(socket_);
}

std::string BackgroundPageServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void BackgroundPageServer::Serve()
{
    while (!stop_) {
        pollfd p{socket_, POLLIN, 0};
        // The 100 ms timeout is what lets stop_ be checked even when no client comes.
        if (poll(&p, 1, 100) <= 0)
            continue;
        const int client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        Answer(client);
        close(client);
    }
}

void BackgroundPageServer::Answer(int client)
{
    // The request line and headers; the body of a GET is empty.
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers, or up to 64 KiB. After 5 s of silence or
    // on a closed connection, it gives up without answering or counting.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return;
        const ssize_t n = read(client, buffer, sizeof buffer);
        if (n <= 0)
            return;
        request.append(buffer, size_t(n));
    }
    // Counted before parsing, so 404s and non-GET requests count too.
    ++requests_;
    const size_t methodEnd = request.find(' ');
    // The path lies between the first two spaces. "GET /a.html HTTP/1.1" gives "/a.html". A query
    // string stays part of the path, so "/a.html?x" finds no page.
    const size_t pathEnd = methodEnd == std::string::npos ? methodEnd : request.find(' ', methodEnd + 1);
    const std::string method = request.substr(0, methodEnd);
    const std::string path =
        pathEnd == std::string::npos ? "" : request.substr(methodEnd + 1, pathEnd - methodEnd - 1);
    const auto page = pages_.find(path);
    std::string answer;
    if (method == "GET" && page != pages_.end())
        answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                 std::to_string(page->second.size()) +
                 "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + page->second;
    else
        answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // send may write only part of the answer, so the loop continues from where it stopped.
    // MSG_NOSIGNAL keeps a closed client from raising SIGPIPE.
    for (size_t sent = 0; sent < answer.size();) {
        const ssize_t n = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}
