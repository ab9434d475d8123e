// A small HTTP server on the loopback interface for tests: it stands in for a web site, answers
// every request with the status and page it was given and keeps the request lines it received.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv::test {

class LoopbackHttpServer {
public:
    // The port is left 0, so the kernel picks a free one, read back by getsockname. On any failure
    // port_ stays 0 and no thread starts.
    explicit LoopbackHttpServer(int status = 200, std::string page = "<html>report</html>")
        : status_(status), page_(std::move(page)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // Started last, so Serve only sees a listening socket with its port known.
        thread_ = std::thread([this] { Serve(); });
    }
    // Serve sees stop_ within one 50 ms poll. The listener is closed only after the join, so the
    // thread never polls a closed descriptor.
    ~LoopbackHttpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Site() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The request targets received ("/path?query"), in order.
    std::vector<std::string> Targets() const {
        const std::lock_guard lock(mutex_);
        return targets_;
    }

    // A loopback port where nothing listens (a site that cannot be reached).
    static int ClosedPort() {
        // The kernel picks a free port, and closing the socket leaves nothing listening there, so
        // connections to it are refused.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return ntohs(address.sin_port);
    }

private:
    // Clients are answered one at a time on this thread.
    void Serve() {
        while (!stop_) {
            pollfd wait{listener_, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0) continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            Answer(client);
            ::close(client);
        }
    }
    void Answer(int client) {
        std::string request;
        char buffer[4096];
        // Reading stops at the blank line ending the headers or past 64 KiB. Any body is ignored.
        // After 2 s of silence, or when the peer closes, the client is dropped without a reply or
        // a record.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd wait{client, POLLIN, 0};
            if (::poll(&wait, 1, 2000) <= 0) return;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // For "GET /a?b HTTP/1.1" the spaces sit at 3 and 8, giving "/a?b". With fewer than two
        // spaces the whole line is kept.
        const std::string line = request.substr(0, request.find("\r\n"));
        const std::size_t first = line.find(' ');
        const std::size_t last = line.rfind(' ');
        {
            const std::lock_guard lock(mutex_);
            targets_.push_back(first < last ? line.substr(first + 1, last - first - 1) : line);
        }
        // Every request gets the same status and page. The connection closes after one answer.
        const std::string answer = "HTTP/1.1 " + std::to_string(status_) +
                                   " Status\r\nContent-Type: text/html; charset=utf-8\r\n"
                                   "Content-Length: " +
                                   std::to_string(page_.size()) + "\r\nConnection: close\r\n\r\n" +
                                   page_;
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    int status_;
    std::string page_;
    int listener_ = -1;
    int port_ = 0;
    // stop_ is shared with the server thread.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // mutex_ guards targets_ between the server thread and Targets, and is mutable so the const
    // Targets can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
};

}  // namespace kv::test
