// Raw HTTP for the site tests: requests are sent byte for byte as written (no client library
// normalising paths or escapes), and the answer is read until the site closes the connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace kv {

struct THttpAnswer {
    int status = 0;  // 0: no status line came back
    std::string headers;
    std::string body;
};

class TRawConnection {
public:
    explicit TRawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~TRawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    TRawConnection(const TRawConnection&) = delete;
    TRawConnection& operator=(const TRawConnection&) = delete;

    bool Connected() const { return fd_ >= 0; }

    bool Send(const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Everything until the peer closes, or until timeoutMs pass without a byte.
    std::string ReadAll(int timeoutMs) {
        std::string bytes;
        char buffer[65536];
        for (;;) {
            pollfd waiter{fd_, POLLIN, 0};
            if (::poll(&waiter, 1, timeoutMs) <= 0) break;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }

    // True when the peer closed (or reset) the connection within timeoutMs.
    bool ClosedWithin(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < end) {
            pollfd waiter{fd_, POLLIN, 0};
            if (::poll(&waiter, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) return true;
        }
        return false;
    }

private:
    int fd_ = -1;
};

inline THttpAnswer ParseAnswer(const std::string& bytes) {
    THttpAnswer answer;
    if (bytes.rfind("HTTP/1.1 ", 0) != 0 || bytes.size() < 12) return answer;
    answer.status = std::stoi(bytes.substr(9, 3));
    const auto split = bytes.find("\r\n\r\n");
    answer.headers = bytes.substr(0, split);
    if (split != std::string::npos) answer.body = bytes.substr(split + 4);
    return answer;
}

// One request on a connection of its own; `request` is sent exactly as given.
inline THttpAnswer Exchange(int port, const std::string& request, int timeoutMs = 10000) {
    TRawConnection connection(port);
    if (!connection.Connected() || !connection.Send(request)) return {};
    return ParseAnswer(connection.ReadAll(timeoutMs));
}

inline THttpAnswer Get(int port, const std::string& target, const std::string& method = "GET") {
    return Exchange(
        port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

}  // namespace kv
