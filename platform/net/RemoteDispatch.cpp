/*
 * Client side of the protocol. TRemoteChannel sends one frame and reads its answer while holding a
 * mutex, so threads sharing a channel take turns. TRemoteDispatch turns a late-bound call into a
 * Call frame and copies back the arguments the server changed. Any failure while sending,
 * receiving or checking the answer's kind marks the channel broken and closes its socket, and
 * every later Exchange then raises at once. A Fault answer only raises EOleException and leaves
 * the channel usable.
 */
#include "platform/net/RemoteDispatch.h"

namespace kv {

namespace {

// An array with bounds exactly 0..1. Both the Call answer [result, written-back] and each
// written-back entry [index, value] must have this shape.
bool IsPair(const Variant& v) {
    return v.IsArray() && v.DimCount() == 1 && v.LowBound(1) == 0 && v.HighBound(1) == 1;
}

// Writes the server's changed arguments back into the caller's vector.
void ApplyWrittenBack(const Variant& changes, std::vector<Variant>& args) {
    // An empty value means the member changed no argument.
    if (changes.IsEmpty()) return;
    if (!changes.IsArray() || changes.DimCount() != 1)
        throw EFrameError("Answer with malformed written-back arguments");
    // Pairs are applied one by one. A bad pair found later raises after the earlier pairs have
    // already been written into args.
    for (int i = changes.LowBound(1); i <= changes.HighBound(1); ++i) {
        const Variant& pair = changes[i];
        if (!IsPair(pair) || !VarIsOrdinal(pair[0]))
            throw EFrameError("Answer with a malformed written-back argument");
        // The index is the argument's 0-based position as it was sent. With three arguments, the
        // pair [2, "x"] writes "x" into args[2]; with only two arguments it raises.
        const auto index = pair[0].AsInt64();
        if (index < 0 || static_cast<std::size_t>(index) >= args.size())
            throw EFrameError("Answer writes back an argument that was not passed");
        args[static_cast<std::size_t>(index)].Deref() = pair[1];
    }
}

}  // namespace

TRemoteChannel::TRemoteChannel(TTcpSocket socket, const TFrameLimits& limits, int timeoutMs)
    : socket_(std::move(socket)), limits_(limits) {
    socket_.SetTimeout(timeoutMs);
}

void TRemoteChannel::OpenServer(const std::string& serverName, const std::string& secret,
                                const std::string& user) {
    // Without a secret and a user, the Open body keeps its two elements [version, name]. Otherwise
    // it has four: [version, name, secret, user].
    if (secret.empty() && user.empty())
        return void(Exchange(TFrameKind::Open,
                             VarArrayOf({Variant(kRemoteProtocolVersion), Variant(serverName)})));
    Exchange(TFrameKind::Open, VarArrayOf({Variant(kRemoteProtocolVersion), Variant(serverName),
                                           Variant(secret), Variant(user)}));
}

Variant TRemoteChannel::Exchange(TFrameKind kind, const Variant& body) {
    std::lock_guard lock(mutex_);
    if (broken_ || !socket_.Valid())
        throw ESocketConnectionError("The connection to the application server is closed");
    // Encoding first, so a value that cannot travel fails this call only.
    const std::string request = EncodeFrame(kind, body, limits_);
    std::optional<TFrame> answer;
    // After a send or receive error, a closed peer or an unexpected frame kind, the stream's
    // position is unknown. So the channel is marked broken and its socket closed before the error
    // is rethrown.
    try {
        socket_.SendAll(request.data(), request.size());
        answer = ReadFrame(socket_, limits_);
        if (!answer) throw ESocketConnectionError("The application server closed the connection");
        if (answer->kind != TFrameKind::Result && answer->kind != TFrameKind::Fault)
            throw EFrameError("Unexpected frame kind from the server");
    } catch (...) {
        broken_ = true;
        socket_.Close();
        throw;
    }
    // A Fault is a well-formed answer, so the channel stays open. The message is the element after
    // the first of [class, message]; for example, ["EDivByZero", "Division by zero"] gives
    // "Division by zero". Any other shape keeps the generic text.
    if (answer->kind == TFrameKind::Fault) {
        const Variant& fault = answer->body;
        std::string message = "Application server error";
        if (fault.IsArray() && fault.DimCount() == 1 && fault.HighBound(1) >= 1)
            message = VarToStr(fault[fault.LowBound(1) + 1]);
        throw EOleException(message);
    }
    return answer->body;
}

bool TRemoteChannel::IsOpen() const {
    std::lock_guard lock(mutex_);
    return !broken_ && socket_.Valid();
}

// Close leaves broken_ unset. Later calls are refused only through socket_.Valid().
void TRemoteChannel::Close() {
    std::lock_guard lock(mutex_);
    socket_.Close();
}

Variant TRemoteDispatch::Invoke(std::string_view name, DispatchFlags flags,
                                std::vector<Variant>& args) {
    // Arguments travel by value through Deref. With no arguments the list is unassigned rather
    // than an empty array, as the protocol asks.
    std::vector<Variant> plain;
    for (const auto& arg : args)
        plain.push_back(arg.Deref());
    const Variant list = plain.empty() ? Variant() : VarArrayOf(plain);
    const Variant answer = channel_->Exchange(
        TFrameKind::Call,
        VarArrayOf({Variant(static_cast<int>(flags)), Variant(std::string(name)), list}));
    // A malformed answer raises here without marking the channel broken. Written-back arguments
    // are applied before the result is returned.
    if (!IsPair(answer)) throw EFrameError("Malformed answer from the application server");
    ApplyWrittenBack(answer[1], args);
    return answer[0];
}

}  // namespace kv
