// Stand-ins of the outside world for the delivery tests, on the loopback interface: an SMTP
// sink that takes every message, and a text-message gateway that keeps every request body.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv::test {

// One listening loopback socket served by a thread, one client at a time.
class LoopbackSink {
public:
    explicit LoopbackSink(std::function<void(int client)> serve) : serve_(std::move(serve)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd wait{listener_, POLLIN, 0};
                // The 50 ms poll bounds how long the loop runs before it sees stop_, so the
                // destructor's join waits at most that long plus the time to serve the current
                // client.
                if (::poll(&wait, 1, 50) <= 0) continue;
                const int client = ::accept(listener_, nullptr, nullptr);
                if (client < 0) continue;
                // Clients are served one after another on this thread. A second connection waits
                // in the listen backlog of 8 until serve_ returns and the socket is closed here.
                serve_(client);
                ::close(client);
            }
        });
    }
    // stop_ is set before the join so the accept loop ends. The listener is closed only after the
    // thread that polls it has finished.
    ~LoopbackSink() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    int Port() const { return port_; }

    // Reads until text holds marker (or the peer stops, or 5 seconds pass).
    static bool ReadUntil(int client, std::string& text, const std::string& marker) {
        char buffer[4096];
        // The marker is searched for in the whole of text, so bytes already in text count. Any
        // bytes received past the marker stay appended after it.
        while (text.find(marker) == std::string::npos) {
            pollfd wait{client, POLLIN, 0};
            // Gives up after 5 seconds without data. A recv of 0 (the peer closed) or an error
            // also ends the read with false.
            if (::poll(&wait, 1, 5000) <= 0) return false;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }
    // MSG_NOSIGNAL keeps a write to a peer that has already closed from raising SIGPIPE in the
    // test process. The result of send is not checked.
    static void Send(int client, const std::string& text) {
        ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
    }

private:
    std::function<void(int)> serve_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// An SMTP server that accepts every message and keeps its envelope and text.
class SmtpSink {
public:
    // The envelope lines are kept without their CRLF, in the order received. data holds the
    // message text up to and including the closing dot line.
    struct TMail {
        std::vector<std::string> commands;  // MAIL FROM, RCPT TO lines
        std::string data;
    };
    // The lambda captures this. sink_ is declared after mutex_ and mails_, so both exist before
    // the serving thread starts, and because members are destroyed in reverse order, both outlive
    // its join.
    SmtpSink() : sink_([this](int client) { Serve(client); }) {}
    std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(sink_.Port()); }
    std::vector<TMail> Mails() const {
        const std::lock_guard lock(mutex_);
        return mails_;
    }

private:
    void Serve(int client) {
        LoopbackSink::Send(client, "220 sink ESMTP\r\n");
        TMail mail;
        for (;;) {
            std::string line;
            if (!LoopbackSink::ReadUntil(client, line, "\r\n")) return;
            // The verb is the first four characters, so "MAIL FROM:<a@b>\r\n" gives "MAIL". A
            // shorter line yields a shorter string and gets the default reply.
            const std::string verb = line.substr(0, 4);
            if (verb == "EHLO" || verb == "HELO") {
                LoopbackSink::Send(client, "250 sink\r\n");
            } else if (verb == "MAIL" || verb == "RCPT") {
                mail.commands.push_back(line.substr(0, line.size() - 2));
                LoopbackSink::Send(client, "250 OK\r\n");
            } else if (verb == "DATA") {
                LoopbackSink::Send(client, "354 go on\r\n");
                std::string data;
                // The message ends with a line holding only a dot. A session that breaks off
                // before that line stores nothing.
                if (!LoopbackSink::ReadUntil(client, data, "\r\n.\r\n")) return;
                mail.data = data;
                {
                    const std::lock_guard lock(mutex_);
                    mails_.push_back(mail);
                }
                // Resetting after each stored message lets one session send several messages, each
                // with its own envelope.
                mail = {};
                LoopbackSink::Send(client, "250 queued\r\n");
            } else if (verb == "QUIT") {
                LoopbackSink::Send(client, "221 bye\r\n");
                return;
            } else {
                // Any other command, such as RSET or NOOP, is answered 250 so the client carries
                // on.
                LoopbackSink::Send(client, "250 OK\r\n");
            }
        }
    }
    mutable std::mutex mutex_;
    std::vector<TMail> mails_;
    LoopbackSink sink_;
};

// An HTTP gateway that answers status to every request and keeps the request bodies.
class GatewaySink {
public:
    // status_ is initialised before sink_ because of declaration order, so the serving thread
    // never reads it unset. Pass, for example, 503 to make every request fail.
    explicit GatewaySink(int status = 200)
        : status_(status), sink_([this](int client) { Serve(client); }) {}
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(sink_.Port()) + "/send"; }
    std::vector<std::string> Bodies() const {
        const std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    void Serve(int client) {
        std::string request;
        if (!LoopbackSink::ReadUntil(client, request, "\r\n\r\n")) return;
        std::size_t length = 0;
        const auto at = request.find("Content-Length: ");
        // 16 is the length of "Content-Length: ", and stoul reads the digits and stops at the
        // following CR. Without the header the length stays 0, and the body is whatever arrived
        // with the headers.
        if (at != std::string::npos) length = std::stoul(request.substr(at + 16));
        // Body bytes that came in the same reads as the headers are kept as the start of the body.
        std::string body = request.substr(request.find("\r\n\r\n") + 4);
        char buffer[4096];
        // Reads the rest of the body until Content-Length bytes are in hand. A 5 second pause or a
        // closed peer ends the loop, keeping what has arrived.
        while (body.size() < length) {
            pollfd wait{client, POLLIN, 0};
            if (::poll(&wait, 1, 5000) <= 0) break;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            body.append(buffer, static_cast<std::size_t>(got));
        }
        {
            const std::lock_guard lock(mutex_);
            bodies_.push_back(body);
        }
        // The body is recorded before the reply is sent, so a request answered with a failing
        // status still counts. Each retry by the client adds one more body.
        LoopbackSink::Send(client, "HTTP/1.1 " + std::to_string(status_) +
                                       " S\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    }
    int status_;
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    LoopbackSink sink_;
};

}  // namespace kv::test
