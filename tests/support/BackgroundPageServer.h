#pragma once
// A web server for tests on 127.0.0.1 (a port of its own): it answers GET of each page it holds
// with the page (text/html, UTF-8), anything else with 404. It serves from a thread of its own
// until it goes, and counts the requests it got.
#include <atomic>
#include <map>
#include <string>
#include <thread>

class BackgroundPageServer {
public:
    // path (e.g. "/a.html") -> HTML. Throws std::runtime_error when it cannot listen.
    explicit BackgroundPageServer(std::map<std::string, std::string> pages);
    ~BackgroundPageServer();
    BackgroundPageServer(const BackgroundPageServer&) = delete;
    BackgroundPageServer& operator=(const BackgroundPageServer&) = delete;

    // "http://127.0.0.1:<port><path>"
    std::string Url(const std::string& path) const;
    // The requests answered so far, whatever their method.
    int Requests() const { return requests_; }

private:
    void Serve();
    void Answer(int client);

    std::map<std::string, std::string> pages_;
    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};
