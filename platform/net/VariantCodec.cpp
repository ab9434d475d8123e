/*
 * Encodes a variant as a flat little-endian byte string and decodes it back. Each value is a type
 * tag followed by a payload: fixed-size bytes for numbers, a 32-bit length and the bytes for text,
 * and for arrays the element type, the dimension count, the bounds and then each element, with the
 * last index varying fastest. The encoder refuses types it cannot carry and live automation
 * objects. The decoder checks each read against the remaining bytes and charges text, elements and
 * arrays against the limits before allocating, so a short or oversized encoding fails with
 * EVariantDecodeError.
 */
#include "platform/net/VariantCodec.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kv {

namespace {

// Arrays with more dimensions are refused on both sides.
constexpr int kMaxDims = 4;
// What an array takes besides its elements: its block, bounds and bookkeeping.
constexpr std::size_t kArrayCost = 128;

template <class T>
void Put(std::string& out, T value) {
    // Values are copied byte for byte, so the wire order is the host's; the assert keeps that
    // order little-endian.
    static_assert(std::endian::native == std::endian::little, "little-endian hosts only");
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

void PutText(std::string& out, const std::string& text) {
    // The length travels in 32 bits, so longer text cannot be encoded.
    if (text.size() > UINT32_MAX) throw EVariantEncodeError("Text too long to encode");
    Put(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Visits every index vector of an array in encoding order (the last index fastest).
template <class Fn>
void ForEachIndex(const std::vector<VarArrayBound>& bounds, Fn&& fn) {
    // Any empty dimension means the array has no elements, so fn is never called.
    for (const auto& b : bounds)
        if (b.High < b.Low) return;
    std::vector<int> index;
    for (const auto& b : bounds)
        index.push_back(b.Low);
    for (;;) {
        fn(index);
        // Works like an odometer: the last index steps up, and when it passes its high bound it
        // resets to its low bound and carries into the dimension before it; a carry out of the
        // first dimension ends the walk. Bounds [0..1][0..1] visit (0,0), (0,1), (1,0), (1,1).
        std::size_t dim = bounds.size();
        while (dim > 0) {
            --dim;
            if (index[dim] < bounds[dim].High) {
                ++index[dim];
                break;
            }
            index[dim] = bounds[dim].Low;
            if (dim == 0) return;
        }
    }
}

std::vector<VarArrayBound> BoundsOf(const Variant& array) {
    std::vector<VarArrayBound> bounds;
    for (int dim = 1; dim <= array.DimCount(); ++dim)
        bounds.push_back({array.LowBound(dim), array.HighBound(dim)});
    return bounds;
}

// An error code converts to no number; its readable form "Error(code)" is the one place the
// variant shows it.
std::int32_t ErrorCode(const Variant& v) {
    // The number is parsed from after the first '(' of the text, or from its start when there is
    // none, and stoll stops at the closing parenthesis: "Error(42)" yields 42.
    const std::string text = VarToDebugText(v);
    const auto open = text.find('(');
    return static_cast<std::int32_t>(
        std::stoll(text.substr(open == std::string::npos ? 0 : open + 1)));
}

class TEncoder {
public:
    TEncoder(std::string& out, const TVariantLimits& limits) : out_(out), limits_(limits) {}

    void Value(const Variant& ref, int depth) {
        // A by-reference variant is encoded as the value it refers to, so the receiver gets a
        // plain value.
        const Variant& v = ref.Deref();
        const TVarType type = v.Type();
        // Array types carry extra flag bits and go to Array, which writes its own tag.
        if (type & varArray) return Array(v, depth);
        Put(out_, type);
        switch (type) {
            case varEmpty:
            case varNull:
                return;
            case varBoolean:
                return Put(out_, static_cast<std::uint8_t>(v.AsBoolean() ? 1 : 0));
            case varShortInt:
                return Put(out_, static_cast<std::int8_t>(v.AsInt64()));
            case varByte:
                return Put(out_, static_cast<std::uint8_t>(v.AsInt64()));
            case varSmallint:
                return Put(out_, static_cast<std::int16_t>(v.AsInt64()));
            case varWord:
                return Put(out_, static_cast<std::uint16_t>(v.AsInt64()));
            case varInteger:
                return Put(out_, static_cast<std::int32_t>(v.AsInt64()));
            case varError:
                return Put(out_, ErrorCode(v));
            case varLongWord:
                return Put(out_, static_cast<std::uint32_t>(v.AsInt64()));
            case varInt64:
                return Put(out_, v.AsInt64());
            case varUInt64:
                // Read from the text form rather than through AsInt64, whose range is signed.
                return Put(out_, static_cast<std::uint64_t>(std::stoull(VarToStr(v))));
            case varSingle:
                return Put(out_, static_cast<float>(v.AsDouble()));
            case varDouble:
                return Put(out_, v.AsDouble());
            case varDate:
                return Put(out_, v.AsDate());
            case varCurrency:
                // Sent as a fixed-point count of ten-thousandths: 1.2345 becomes 12345, and the
                // decoder divides by 10000.
                return Put(out_, static_cast<std::int64_t>(std::llround(v.AsDouble() * 10000.0)));
            case varString:
            case varOleStr:
                return PutText(out_, v.AsString());
            case varDispatch:
                // Only a null object can be encoded, as a bare tag.
                if (v.AsDispatch())
                    throw EVariantEncodeError(
                        "An automation object cannot be passed over the connection");
                return;
            default:
                throw EVariantEncodeError("Variant type " + std::to_string(type) +
                                          " cannot be encoded");
        }
    }

private:
    void Array(const Variant& v, int depth) {
        // Depth counts array nesting only; scalars never check it.
        if (depth >= limits_.maxDepth) throw EVariantEncodeError("Arrays nested too deeply");
        const auto bounds = BoundsOf(v);
        if (bounds.empty() || bounds.size() > kMaxDims)
            throw EVariantEncodeError("Arrays of " + std::to_string(bounds.size()) +
                                      " dimensions cannot be encoded");
        // Every array is tagged varArray | varVariant whatever its element type, with the real
        // element type next, so the decoder finds all arrays under one tag.
        Put(out_, static_cast<TVarType>(varArray | varVariant));
        Put(out_, v.ElementType());
        Put(out_, static_cast<std::uint8_t>(bounds.size()));
        for (const auto& b : bounds) {
            // Bounds are written as signed 32-bit pairs, low then high.
            Put(out_, static_cast<std::int32_t>(b.Low));
            Put(out_, static_cast<std::int32_t>(b.High));
        }
        ForEachIndex(bounds,
                     [&](const std::vector<int>& index) { Value(v.Get(index), depth + 1); });
    }

    std::string& out_;
    const TVariantLimits& limits_;
};

class TDecoder {
public:
    TDecoder(std::string_view bytes, const TVariantLimits& limits)
        : bytes_(bytes), limits_(limits) {}

    Variant Value(int depth) {
        const auto type = Get<TVarType>();
        switch (type) {
            case varEmpty:
                return Variant();
            case varNull:
                return Variant::Null();
            case varBoolean:
                return Variant(Get<std::uint8_t>() != 0);
            case varShortInt:
                return Variant(Get<std::int8_t>());
            case varByte:
                return Variant(Get<std::uint8_t>());
            case varSmallint:
                return Variant(Get<std::int16_t>());
            case varWord:
                return Variant(Get<std::uint16_t>());
            case varInteger:
                return Variant(Get<std::int32_t>());
            case varError:
                return Variant::Error(Get<std::int32_t>());
            case varLongWord:
                return Variant(Get<std::uint32_t>());
            case varInt64:
                return Variant(static_cast<long long>(Get<std::int64_t>()));
            case varUInt64:
                return Variant(static_cast<unsigned long long>(Get<std::uint64_t>()));
            case varSingle:
                return Variant(Get<float>());
            case varDouble:
                return Variant(Get<double>());
            case varDate:
                return Variant::Date(Get<double>());
            case varCurrency:
                return Variant::Currency(static_cast<double>(Get<std::int64_t>()) / 10000.0);
            case varString:
                return Variant(Text());
            case varOleStr:
                return Variant::Wide(Text());
            case varDispatch:
                // A dispatch tag always decodes to a null object, matching what the encoder
                // allows.
                return Variant(DispatchPtr());
            case varArray | varVariant:
                return Array(depth);
            default:
                throw EVariantDecodeError("Unknown variant type " + std::to_string(type) +
                                          " at byte " + std::to_string(pos_ - sizeof type));
        }
    }

    void Finish() const {
        // Any bytes after the top value make the whole decode fail.
        if (pos_ != bytes_.size())
            throw EVariantDecodeError(std::to_string(bytes_.size() - pos_) +
                                      " bytes left over after the value");
    }

private:
    template <class T>
    T Get() {
        Need(sizeof(T));
        T value;
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return value;
    }

    void Need(std::size_t size) const {
        // Comparing the remaining bytes avoids overflowing pos_ + size for a huge size; pos_ never
        // passes the end, because every advance comes after this check.
        if (bytes_.size() - pos_ < size)
            throw EVariantDecodeError("Truncated value: " + std::to_string(size) +
                                      " bytes needed at byte " + std::to_string(pos_));
    }

    std::string Text() {
        const auto size = Get<std::uint32_t>();
        // Need runs before Charge and the copy, so a claimed length beyond the buffer fails
        // without allocating.
        Need(size);
        Charge(size);
        std::string text(bytes_.substr(pos_, size));
        pos_ += size;
        return text;
    }

    Variant Array(int depth) {
        if (depth >= limits_.maxDepth) throw EVariantDecodeError("Arrays nested too deeply");
        const auto elementType = Get<TVarType>();
        const auto dims = Get<std::uint8_t>();
        if (dims < 1 || dims > kMaxDims)
            throw EVariantDecodeError("Array of " + std::to_string(dims) + " dimensions");
        std::vector<VarArrayBound> bounds;
        std::size_t count = 1;
        for (int d = 0; d < dims; ++d) {
            const auto low = Get<std::int32_t>();
            const auto high = Get<std::int32_t>();
            // Computed in 64 bits so that high - low cannot overflow; low 5 with high 4 gives 0
            // elements, and low 5 with high 3 gives -1 and fails.
            const std::int64_t length = std::int64_t{high} - low + 1;
            if (length < 0) throw EVariantDecodeError("Array bound below its low bound");
            // Every element takes at least two bytes, so the remaining bytes bound the count
            // before anything is allocated.
            if (length > 0 && count > (bytes_.size() - pos_) / static_cast<std::size_t>(length))
                throw EVariantDecodeError("Array larger than its encoding");
            // The check above keeps count * length no larger than the remaining bytes, so the
            // product cannot overflow.
            count *= static_cast<std::size_t>(length);
            bounds.push_back({low, high});
        }
        // Each element needs at least its tag, so there cannot be more elements than the remaining
        // bytes divided by the tag size.
        if (count > (bytes_.size() - pos_) / sizeof(TVarType))
            throw EVariantDecodeError("Array larger than its encoding");
        // elements_ adds up over every array in the value, so nested arrays share one limit.
        elements_ += count;
        if (elements_ > limits_.maxElements) throw EVariantDecodeError("Too many array elements");
        // Charged before MakeArray allocates; 1000 elements, for example, cost 128 + 1000 *
        // sizeof(Variant).
        Charge(kArrayCost + count * sizeof(Variant));
        Variant array = MakeArray(bounds, elementType);
        ForEachIndex(bounds, [&](const std::vector<int>& index) {
            // Elements are decoded in ForEachIndex order, the same order the encoder wrote them.
            Variant element = Value(depth + 1);
            try {
                // Put may refuse an element that does not fit the element type; the refusal
                // becomes a decode error that keeps its message.
                array.Put(index, std::move(element));
            } catch (const EVariantDecodeError&) {
                throw;
            } catch (const Exception& error) {
                throw EVariantDecodeError("Invalid array element: " + error.Message());
            }
        });
        return array;
    }

    static Variant MakeArray(const std::vector<VarArrayBound>& bounds, TVarType elementType) {
        try {
            return VarArrayCreate(bounds, elementType);
        } catch (const Exception& error) {
            throw EVariantDecodeError("Invalid array: " + error.Message());
        }
    }

public:
    // Counts memory the decoded value will take; raises before the limit is passed.
    void Charge(std::size_t bytes) {
        // The cost keeps adding up across every text and array of the value, so the limit bounds
        // the total.
        cost_ += bytes;
        if (cost_ > limits_.maxDecodeCost)
            throw EVariantDecodeError("Value would take more than " +
                                      std::to_string(limits_.maxDecodeCost) +
                                      " bytes of memory when decoded");
    }

private:
    std::string_view bytes_;
    const TVariantLimits& limits_;
    std::size_t pos_ = 0;
    std::size_t elements_ = 0;
    std::size_t cost_ = 0;
};

}  // namespace

void EncodeVariant(const Variant& value, std::string& out, const TVariantLimits& limits) {
    // Appends to out and leaves any earlier bytes in place.
    TEncoder(out, limits).Value(value, 0);
}

std::string EncodeVariant(const Variant& value, const TVariantLimits& limits) {
    std::string out;
    EncodeVariant(value, out, limits);
    return out;
}

Variant DecodeVariant(std::string_view bytes, const TVariantLimits& limits) {
    TDecoder decoder(bytes, limits);
    try {
        // The top value itself is charged before anything is read.
        decoder.Charge(sizeof(Variant));
        Variant value = decoder.Value(0);
        decoder.Finish();
        return value;
    } catch (const EVariantDecodeError&) {
        // Decode errors pass through unchanged; other platform errors raised by the variant are
        // wrapped.
        throw;
    } catch (const Exception& error) {
        // A value the variant itself refuses, such as a currency out of range.
        throw EVariantDecodeError("Invalid value: " + error.Message());
    }
}

}  // namespace kv
