/*
 * Builds and parses length-prefixed frames. EncodeFrame reserves the length, appends the magic,
 * version and kind, encodes the variant, checks the size and then fills in the length. Reading
 * goes ReadFrame, then ReadFramePayload, then DecodeFramePayload. ReadFramePayload takes the
 * header through FrameLength and grows the body buffer through GrowFrameBuffer. DecodeFramePayload
 * checks the magic, version and kind before decoding the variant. Every size check uses the
 * TFrameLimits passed in.
 */
#include "platform/net/RemoteProtocol.h"

#include <algorithm>
#include <cstring>

namespace kv {

namespace {

constexpr std::size_t kHeaderBytes = kFrameHeaderBytes;
constexpr char kMagic[2] = {'K', 'V'};
constexpr std::size_t kPreambleBytes = 4;  // magic, version, kind

// The switch has no default, so a byte outside the enum, such as 3, falls through to false.
bool KnownKind(std::uint8_t kind) {
    switch (static_cast<TFrameKind>(kind)) {
        case TFrameKind::Open:
        case TFrameKind::Call:
        case TFrameKind::Result:
        case TFrameKind::Fault:
            return true;
    }
    return false;
}

}  // namespace

std::string EncodeFrame(TFrameKind kind, const Variant& body, const TFrameLimits& limits) {
    // Zero bytes hold the length's place until the payload size is known.
    std::string frame(kHeaderBytes, '\0');
    frame.append(kMagic, sizeof kMagic);
    frame += static_cast<char>(kRemoteProtocolVersion);
    frame += static_cast<char>(kind);
    EncodeVariant(body, frame, limits.variant);
    const std::size_t payload = frame.size() - kHeaderBytes;
    // The limit counts only the bytes after the length, the same measure FrameLength applies when
    // reading.
    if (payload > limits.maxFrameBytes)
        throw EFrameError("Message of " + std::to_string(payload) + " bytes exceeds the limit of " +
                          std::to_string(limits.maxFrameBytes));
    const auto length = static_cast<std::uint32_t>(payload);
    std::memcpy(frame.data(), &length, sizeof length);
    return frame;
}

TFrame DecodeFramePayload(std::string_view payload, const TFrameLimits& limits) {
    // The four preamble bytes must precede the variant. A zero-length frame, or one holding only
    // "KV" and the version, raises here.
    if (payload.size() < kPreambleBytes) throw EFrameError("Frame too short");
    if (payload[0] != kMagic[0] || payload[1] != kMagic[1])
        throw EFrameError("Not a frame of this protocol");
    if (payload[2] != static_cast<char>(kRemoteProtocolVersion))
        throw EFrameError("Unsupported protocol version " +
                          std::to_string(static_cast<unsigned char>(payload[2])));
    const auto kind = static_cast<std::uint8_t>(payload[3]);
    if (!KnownKind(kind)) throw EFrameError("Unknown frame kind " + std::to_string(kind));
    // Codec errors are rewrapped as EFrameError, the error callers treat as a broken protocol.
    try {
        return {static_cast<TFrameKind>(kind),
                DecodeVariant(payload.substr(kPreambleBytes), limits.variant)};
    } catch (const EVariantDecodeError& error) {
        throw EFrameError("Malformed frame: " + error.Message());
    }
}

void WriteFrame(TTcpSocket& socket, TFrameKind kind, const Variant& body,
                const TFrameLimits& limits) {
    const std::string frame = EncodeFrame(kind, body, limits);
    socket.SendAll(frame.data(), frame.size());
}

std::size_t FrameLength(const unsigned char (&header)[kFrameHeaderBytes],
                        const TFrameLimits& limits) {
    std::uint32_t length = 0;
    std::memcpy(&length, header, sizeof length);
    if (length > limits.maxFrameBytes)
        throw EFrameError("Announced frame of " + std::to_string(length) +
                          " bytes exceeds the limit of " + std::to_string(limits.maxFrameBytes));
    return length;
}

void GrowFrameBuffer(std::string& buffer, std::size_t received, std::size_t announced) {
    // For an announced 200000 bytes, the buffer sizes are 65536, then 131072, then 196608, then
    // 200000. Capacity at least doubles when it must grow, but never past the announced length.
    const std::size_t wanted = std::min(announced, received + kFrameChunkBytes);
    if (wanted > buffer.capacity())
        buffer.reserve(std::min(announced, std::max(wanted, buffer.capacity() * 2)));
    buffer.resize(wanted);
}

std::optional<std::string> ReadFramePayload(TTcpSocket& socket, const TFrameLimits& limits) {
    unsigned char header[kFrameHeaderBytes];
    // A failed header read is taken as the peer closing between frames, not as an error.
    if (!socket.ReceiveAll(header, sizeof header)) return std::nullopt;
    // Raises for an oversized length before anything is allocated.
    const std::size_t length = FrameLength(header, limits);
    std::string payload;
    for (std::size_t received = 0; received < length;) {
        GrowFrameBuffer(payload, received, length);
        // Each pass waits for the whole new chunk. A close partway through a frame is an error,
        // unlike a close between frames.
        if (!socket.ReceiveAll(payload.data() + received, payload.size() - received))
            throw ESocketConnectionError("Connection closed in the middle of a message");
        received = payload.size();
    }
    return payload;
}

std::optional<TFrame> ReadFrame(TTcpSocket& socket, const TFrameLimits& limits) {
    auto payload = ReadFramePayload(socket, limits);
    if (!payload) return std::nullopt;
    return DecodeFramePayload(*payload, limits);
}

}  // namespace kv
