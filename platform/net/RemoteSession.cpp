/*
 * Answers one decoded frame at a time for a client session. An Open frame checks the secret and
 * asks the factory for the automation object, and each later Call frame invokes a member on that
 * object. Call arguments are fingerprinted before the call and compared after it, so only the
 * arguments the member changed go back, as [index, value] pairs. EFrameError escapes Answer so the
 * caller can end the connection; any other exception becomes a Fault frame holding the exception's
 * class name and message.
 */
#include "platform/net/RemoteSession.h"

#include <functional>
#include <vector>

namespace kv {

namespace {

// The Open frame names no secret or user: [version, server name].
constexpr int kShortOpen = 2;
// [version, server name, secret, user].
constexpr int kFullOpen = 4;

// The Fault body is [class name, message], so the client can raise its own error with the server's
// message.
Variant FaultBody(const std::exception& error) {
    return VarArrayOf({Variant(ExceptionClassName(error)), Variant(std::string(error.what()))});
}

// The arguments, moved out of the decoded frame so that large ones are never copied.
std::vector<Variant> ArgumentsOf(Variant& list) {
    std::vector<Variant> args;
    // An empty argument slot means a call with no arguments, not a protocol error.
    if (list.IsEmpty()) return args;
    if (!list.IsArray() || list.DimCount() != 1)
        throw EFrameError("Call arguments are not a one-dimensional array");
    // Reserving the exact count keeps push_back from reallocating; bounds 0..2, for example,
    // reserve 3 slots.
    args.reserve(static_cast<std::size_t>(list.HighBound(1) - list.LowBound(1) + 1));
    for (int i = list.LowBound(1); i <= list.HighBound(1); ++i)
        args.push_back(std::move(list[i]));
    return args;
}

// What an argument looked like before the call: its encoded size and a hash of the encoding,
// so a change is seen without keeping a second copy of every argument.
struct TFingerprint {
    std::size_t size = 0;
    std::size_t hash = 0;
    bool operator==(const TFingerprint&) const = default;
};

// The caller's scratch string is reused, so fingerprinting many arguments needs no new buffer for
// each one; an encoding error, such as for a live object argument, propagates out of Call.
TFingerprint FingerprintOf(const Variant& value, const TVariantLimits& limits,
                           std::string& scratch) {
    scratch.clear();
    EncodeVariant(value, scratch, limits);
    // Two encodings with equal size and equal hash count as unchanged, so a change that keeps both
    // is not written back.
    return {scratch.size(), std::hash<std::string_view>{}(scratch)};
}

// The [index, value] pairs of the arguments the member changed.
Variant WrittenBack(const std::vector<TFingerprint>& before, std::vector<Variant>& after,
                    const TVariantLimits& limits) {
    std::vector<Variant> changed;
    std::string scratch;
    // before and after have the same length because Call builds both from the same args vector.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (!(FingerprintOf(after[i], limits, scratch) == before[i]))
            changed.push_back(VarArrayOf({Variant(static_cast<int>(i)), std::move(after[i])}));
    // When nothing changed, the reply holds an empty variant rather than an empty array.
    return changed.empty() ? Variant() : VarArrayOf(changed);
}

// A well-formed call frame: [flags, name, arguments].
void CheckCallShape(const Variant& body) {
    // Indexes must be exactly 0..2; an array indexed 1..3 is refused even though it has three
    // elements.
    if (!body.IsArray() || body.DimCount() != 1 || body.LowBound(1) != 0 || body.HighBound(1) != 2)
        throw EFrameError("Call frame without [flags, name, arguments]");
    if (!VarIsOrdinal(body[0]) || !VarIsStr(body[1]))
        throw EFrameError("Call frame with a bad flag or member name");
}

Variant Call(Dispatch& object, Variant& body, const TFrameLimits& limits) {
    CheckCallShape(body);
    auto args = ArgumentsOf(body[2]);
    std::vector<TFingerprint> before;
    std::string scratch;
    for (const auto& arg : args)
        before.push_back(FingerprintOf(arg, limits.variant, scratch));
    // Assigning a fresh string frees the scratch buffer, so the largest encoded argument is not
    // kept while the member runs.
    scratch = std::string();
    // Only the low three bits of the flag word pass on; a flag of 9, for example, arrives as 1.
    const auto flags = static_cast<DispatchFlags>(body[0].AsInt64() & 7);
    Variant result = object.Invoke(body[1].AsString(), flags, args);
    // The reply is [result, written-back pairs].
    return VarArrayOf({std::move(result), WrittenBack(before, args, limits.variant)});
}

// An answer that cannot be encoded, whether too large or of a type that cannot travel, becomes a
// Fault frame, so the session goes on.
std::string Encoded(TFrameKind kind, const Variant& body, const TFrameLimits& limits) {
    try {
        return EncodeFrame(kind, body, limits);
    } catch (const EVariantEncodeError& error) {
        return EncodeFrame(TFrameKind::Fault, FaultBody(error), limits);
    } catch (const EFrameError& error) {
        return EncodeFrame(TFrameKind::Fault, FaultBody(error), limits);
    }
}

}  // namespace

bool SameSecret(std::string_view given, std::string_view expected) {
    // A length mismatch sets the difference at the start, yet the loop still runs over all of
    // expected, so the time does not show where the first differing byte is; the missing bytes of
    // a shorter given compare as zero.
    unsigned difference = given.size() == expected.size() ? 0u : 1u;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const unsigned char mine = static_cast<unsigned char>(expected[i]);
        const unsigned char theirs = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        difference |= static_cast<unsigned>(mine ^ theirs);
    }
    return difference == 0;
}

TRemoteSession::TRemoteSession(TRemoteSessionFactory factory, std::string secret,
                               const TFrameLimits& limits, std::string peer)
    : factory_(std::move(factory)),
      secret_(std::move(secret)),
      limits_(limits),
      peer_(std::move(peer)) {}

Variant TRemoteSession::Open(const Variant& body) {
    // A second Open on the same session is a protocol error.
    if (object_) throw EFrameError("Open frame on an open session");
    // Anything that is not a one-dimensional array counts as zero elements and fails the shape
    // check below.
    const int count =
        body.IsArray() && body.DimCount() == 1 ? body.HighBound(1) - body.LowBound(1) + 1 : 0;
    const int low = count > 0 ? body.LowBound(1) : 0;
    // body[low + 1] is read only when count is 2 or 4, because of short-circuit evaluation.
    if ((count != kShortOpen && count != kFullOpen) || !VarIsStr(body[low + 1]))
        throw EFrameError("Open frame without [version, server name, secret, user]");
    // A short Open frame offers an empty secret, which matches only a server with an empty secret.
    const std::string given = count == kFullOpen ? VarToStr(body[low + 2]) : "";
    if (!SameSecret(given, secret_)) {
        // refusal_ is set before the throw, so Refused() is already true when the Fault answer
        // goes out; none of these texts contains the secret.
        refusal_ = secret_.empty() ? "refused: the client sent a secret, the server has none"
                   : given.empty() ? "refused: no secret"
                                   : "refused: wrong secret";
        throw EOleSysError(secret_.empty()
                               ? "The application server has no secret of the installation; "
                                 "remove the client's secret or configure the server's"
                               : "The application server refuses the connection: the "
                                 "installation's secret is missing or wrong");
    }
    // The short form has no user, so the factory gets "".
    TRemoteOpen request{VarToStr(body[low + 1]), count == kFullOpen ? VarToStr(body[low + 3]) : "",
                        peer_};
    DispatchPtr object = factory_(request);
    if (!object) throw EOleSysError("The server gave no object");
    // object_ is set only after the factory succeeds, so a factory that raises leaves the session
    // unopened.
    object_ = std::move(object);
    // The Open reply carries the server's protocol version.
    return VarArrayOf({Variant(kRemoteProtocolVersion)});
}

std::string TRemoteSession::Answer(std::string_view payload) {
    // Decoding runs outside the try, so its errors reach the caller unchanged.
    TFrame frame = DecodeFramePayload(payload, limits_);
    Variant reply;
    TFrameKind kind = TFrameKind::Result;
    try {
        if (frame.kind == TFrameKind::Open) {
            reply = Open(frame.body);
        } else if (frame.kind == TFrameKind::Call) {
            if (!object_) throw EFrameError("Call frame before an Open frame");
            reply = Call(*object_, frame.body, limits_);
        } else {
            throw EFrameError("Unexpected frame kind from a client");
        }
    } catch (const EFrameError&) {
        // EFrameError is rethrown ahead of the general handler, so a protocol error ends the
        // connection instead of becoming a Fault.
        throw;
    } catch (const std::exception& error) {
        kind = TFrameKind::Fault;
        reply = FaultBody(error);
    }
    // The decoded request is dropped before the answer is encoded, so the two are not held at
    // once.
    frame.body = Variant();
    return Encoded(kind, reply, limits_);
}

}  // namespace kv
