/*
 * Drives one client connection on the event loop as a chain of asynchronous steps: wait for the
 * header, read the payload, post the call to the worker pool, write the answer, and wait again.
 * Each step enters a state through Enter, which restarts the single timer; timerRound_ turns any
 * earlier timer callback into a no-op. Frame memory is charged to the shared budget as the payload
 * buffer grows and while the answer is held, and ReleaseFrame gives it back. Every handler
 * captures a shared_ptr, so the connection lives on after Close removes it from the shared list.
 */
#include "platform/net/ServerConnection.h"

#include <malloc.h>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

namespace kv {

namespace asio = boost::asio;

namespace {

// After a frame this large the worker hands freed memory back to the system, so one big frame
// does not leave the daemon's size up for good.
constexpr std::size_t kTrimAfterBytes = std::size_t{1} << 20;

// Rounds up to whole seconds: 1500 ms gives "2 s" and 1 ms gives "1 s".
std::string Seconds(int ms) {
    return std::to_string((ms + 999) / 1000) + " s";
}

}  // namespace

TServerConnection::TServerConnection(TServerShared& shared, asio::ip::tcp::socket socket,
                                     std::string peer)
    : shared_(shared),
      socket_(std::move(socket)),
      timer_(shared.io),
      peer_(std::move(peer)),
      session_(shared.factory, shared.settings.secret, shared.settings.limits, peer_),
      lastActivity_(TClock::now()) {}

void TServerConnection::Start(TServerConnections::iterator self) {
    self_ = self;
    shared_.log(peer_ + " connected");
    WaitForFrame();
}

void TServerConnection::Enter(TState state, int timeoutMs, const std::string& reason) {
    state_ = state;
    // Bumping the round before cancel means a timer that already fired, but whose handler is still
    // queued, finds a stale round and does nothing.
    ++timerRound_;
    timer_.cancel();
    // A zero limit sets no timer, as for Calling, whose time on the worker is not bounded here.
    if (timeoutMs <= 0) return;
    timeoutReason_ = reason;
    timer_.expires_after(std::chrono::milliseconds(timeoutMs));
    timer_.async_wait([self = shared_from_this(), round = timerRound_](const TError& error) {
        if (!error && round == self->timerRound_) self->Close(self->timeoutReason_);
    });
}

void TServerConnection::WaitForFrame() {
    // headerReceived_ at zero marks that no byte of the next frame has arrived; Failed uses this
    // to tell a clean close from one in mid-message.
    headerReceived_ = 0;
    lastActivity_ = TClock::now();
    const int idle = shared_.settings.idleTimeoutMs;
    Enter(TState::Waiting, idle, "idle for " + Seconds(idle));
    ReceiveHeader();
}

void TServerConnection::ReceiveHeader() {
    // A header may arrive in pieces, so each read asks only for the bytes still missing.
    socket_.async_read_some(
        asio::buffer(header_ + headerReceived_, sizeof header_ - headerReceived_),
        [self = shared_from_this()](const TError& error, std::size_t received) {
            self->OnHeader(error, received);
        });
}

bool TServerConnection::Failed(const TError& error) {
    // Any handler that runs after Close stops here, whatever its error.
    if (state_ == TState::Closed) return true;
    if (!error) return false;
    // End of file while Waiting, with no header byte yet, is a normal end; end of file at any
    // other point means the client left in mid-frame.
    if (error == asio::error::eof)
        Close(state_ == TState::Waiting && headerReceived_ == 0
                  ? "closed by the client"
                  : "connection failed: Connection closed in the middle of a message");
    else
        Close("connection failed: " + error.message());
    return true;
}

void TServerConnection::OnHeader(const TError& error, std::size_t received) {
    if (Failed(error)) return;
    lastActivity_ = TClock::now();
    // The read limit starts with the first header byte, so idle time and frame time are bounded
    // separately.
    if (headerReceived_ == 0) {
        const int limit = shared_.settings.readTimeoutMs;
        Enter(TState::Receiving, limit, "no whole frame within " + Seconds(limit));
    }
    headerReceived_ += received;
    if (headerReceived_ < sizeof header_) return ReceiveHeader();
    try {
        // When the header is refused, the connection closes without reading any payload.
        length_ = FrameLength(header_, shared_.settings.limits);
    } catch (const EFrameError& frameError) {
        return Close("malformed frame: " + frameError.Message());
    }
    payloadReceived_ = 0;
    // An empty payload goes straight to the call.
    if (length_ == 0) return Call();
    ReceivePayload();
}

void TServerConnection::ReceivePayload() {
    GrowFrameBuffer(payload_, payloadReceived_, length_);
    // Only capacity beyond what is already charged is charged now, so repeated partial reads
    // charge each byte of capacity once.
    if (payload_.capacity() > charged_) {
        const std::size_t more = payload_.capacity() - charged_;
        // When the budget refuses, nothing was taken and charged_ is unchanged, so Close releases
        // exactly what was charged.
        if (!shared_.Charge(more))
            return Close("the server's memory budget for frames is exhausted");
        charged_ += more;
    }
    socket_.async_read_some(
        asio::buffer(payload_.data() + payloadReceived_, payload_.size() - payloadReceived_),
        [self = shared_from_this()](const TError& error, std::size_t received) {
            self->OnPayload(error, received);
        });
}

void TServerConnection::OnPayload(const TError& error, std::size_t received) {
    if (Failed(error)) return;
    lastActivity_ = TClock::now();
    payloadReceived_ += received;
    // A short read asks again for the rest, and the charge check runs again before it.
    if (payloadReceived_ < length_) return ReceivePayload();
    // resize trims the buffer to exactly the frame's bytes before the session sees it.
    payload_.resize(length_);
    Call();
}

void TServerConnection::Call() {
    // Calling has no time limit, and a Close in this state leaves the frame and its charge to the
    // worker's answer.
    Enter(TState::Calling, 0, "");
    asio::post(shared_.pool, [self = shared_from_this()] {
        std::string answer;
        std::string failure;
        try {
            // This runs on a worker thread; Close leaves payload_ alone while the state is
            // Calling.
            answer = self->session_.Answer(self->payload_);
        } catch (const EFrameError& error) {
            failure = "malformed frame: " + error.Message();
        } catch (const std::exception& error) {
            failure = std::string("call failed: ") + error.what();
        }
        // Capacity is read before the buffer is freed; after a frame of 1 MiB or more, malloc_trim
        // returns the freed heap to the system.
        const bool large = self->payload_.capacity() >= kTrimAfterBytes;
        self->payload_ = std::string();
        if (large) malloc_trim(0);
        // The result goes back to the loop's thread, where every other state change happens.
        asio::post(self->shared_.io, [self, answer = std::move(answer), failure]() mutable {
            self->OnCalled(std::move(answer), failure);
        });
    });
}

void TServerConnection::OnCalled(std::string answer, const std::string& failure) {
    // The payload's charge is released first, even when the connection closed meanwhile, because
    // Close left it for this point.
    ReleaseFrame();
    if (state_ == TState::Closed) return;
    if (!failure.empty()) return Close(failure);
    // charged_ is zero after ReleaseFrame, so the answer's size is set rather than added.
    if (!shared_.Charge(answer.size()))
        return Close("the server's memory budget for frames is exhausted");
    charged_ = answer.size();
    answer_ = std::move(answer);
    const int limit = shared_.settings.readTimeoutMs;
    // Sending uses the read limit, so a client that stops reading cannot hold the answer and its
    // charge forever.
    Enter(TState::Answering, limit, "answer not taken within " + Seconds(limit));
    asio::async_write(
        socket_, asio::buffer(answer_),
        [self = shared_from_this()](const TError& error, std::size_t) { self->OnAnswered(error); });
}

void TServerConnection::OnAnswered(const TError& error) {
    ReleaseFrame();
    answer_ = std::string();
    if (Failed(error)) return;
    // After a refused Open, the Fault answer goes out first, and only then does the connection
    // end.
    if (session_.Refused()) return Close(session_.Refusal());
    WaitForFrame();
}

void TServerConnection::ReleaseFrame() {
    shared_.Release(charged_);
    charged_ = 0;
}

void TServerConnection::Close(const std::string& reason) {
    if (state_ == TState::Closed) return;
    // A worker still holds the frame of a call; its answer releases the charge.
    if (state_ != TState::Calling) {
        ReleaseFrame();
        payload_ = std::string();
        answer_ = std::string();
    }
    state_ = TState::Closed;
    ++timerRound_;
    timer_.cancel();
    // Logged first, so whoever sees the connection end finds its reason in the log.
    shared_.log(peer_ + " disconnected: " + reason);
    TError ignored;
    // Errors are ignored because the socket may already be broken.
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    auto self = shared_from_this();  // keeps this alive past its removal from the list
    // Erasing the list's shared_ptr may drop the last other owner; the local self keeps the object
    // alive until Close returns.
    shared_.connections.erase(self_);
}

}  // namespace kv
