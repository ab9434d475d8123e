/*
 * Reads the arguments handed to the host services as texts, day strings and array elements, and
 * strips automation objects from a value before it is recorded. ParamTexts builds on ArgText for
 * each element, so one value and an array get the same type check and the same error text.
 * WithoutObjects calls itself on each element, so it reaches arrays nested inside arrays.
 */
#include "suite/hostsvc/HostText.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

namespace kv {

// Anything but exactly eight digits is refused first, so the stoi calls below never meet a sign, a
// blank or a letter.
bool IsYmdDay(std::string_view ymd) {
    if (ymd.size() != 8) return false;
    for (char c : ymd)
        if (c < '0' || c > '9') return false;
    const int year = std::stoi(std::string(ymd.substr(0, 4)));
    const int month = std::stoi(std::string(ymd.substr(4, 2)));
    const int day = std::stoi(std::string(ymd.substr(6, 2)));
    TDateTime date = 0;
    // The year floor is checked here; a month or day out of range, or a day past the month's
    // length, is left to TryEncodeDate to refuse.
    return year >= 1753 && TryEncodeDate(year, month, day, date);
}

std::string ArgText(const Variant& value, std::string_view what) {
    // An unassigned or null argument reads as an empty text rather than raising, so a missing
    // argument and "" are alike.
    if (value.IsEmpty() || value.IsNull()) return {};
    // Arrays and automation objects have no single text, so they are refused with the argument's
    // name and type; every other variant type goes through VarToStr.
    if (value.IsArray() || VarType(value) == varDispatch)
        throw EOleException(std::string(what) + ": a text was expected, not " +
                            VarTypeAsText(VarType(value)));
    return VarToStr(value);
}

std::vector<std::string> ParamTexts(const Variant& params, std::string_view what, bool trim) {
    std::vector<std::string> texts;
    // No parameters gives an empty vector, which QuestionParams then pads with "" up to the count
    // the question reads.
    if (params.IsEmpty() || params.IsNull()) return texts;
    const auto text = [&](const Variant& value) {
        return trim ? Trim(ArgText(value, what)) : ArgText(value, what);
    };
    // A lone value stands for a list of one.
    if (!params.IsArray()) {
        texts.push_back(text(params));
        return texts;
    }
    if (params.DimCount() != 1)
        throw EOleException(std::string(what) + ": the parameters must be a one-dimensional array");
    // The bounds come from the array itself, so an array with a low bound of 1 is read the same as
    // one starting at 0.
    for (int i = params.LowBound(1); i <= params.HighBound(1); ++i)
        texts.push_back(text(params[i]));
    return texts;
}

Variant ElementOrEmpty(const Variant& array, int index) {
    if (!array.IsArray() || array.DimCount() != 1) return {};
    // index counts from the low bound: with bounds 1..3, index 0 reads element 1, and index 3 lies
    // past the end and gives unassigned.
    const int at = array.LowBound(1) + index;
    if (at > array.HighBound(1)) return {};
    return array[at];
}

Variant WithoutObjects(const Variant& value) {
    if (VarType(value) == varDispatch) return Variant("(object)");
    if (!value.IsArray()) return value.Deref();
    Variant copy = value.Deref();
    // Only an array whose elements are Variants can hold an object, so any other array is returned
    // as copied.
    if (copy.ElementType() != varVariant) return copy;
    std::vector<int> index(static_cast<std::size_t>(copy.DimCount()));
    // Walks every element of an array of any number of dimensions.
    for (int d = 0; d < copy.DimCount(); ++d) {
        // A dimension with no elements means the array has none, and starting the walk would index
        // outside it.
        if (copy.HighBound(d + 1) < copy.LowBound(d + 1)) return copy;
        index[static_cast<std::size_t>(d)] = copy.LowBound(d + 1);
    }
    // The index advances like an odometer: the last dimension moves fastest and, past its high
    // bound, resets to its low bound and carries into the one before; bounds 0..1 by 0..2 visit
    // (0,0), (0,1), (0,2), (1,0), (1,1), (1,2).
    for (;;) {
        Variant& element = copy.At(index);
        element = WithoutObjects(element);
        int d = copy.DimCount() - 1;
        for (; d >= 0; --d) {
            auto& i = index[static_cast<std::size_t>(d)];
            if (++i <= copy.HighBound(d + 1)) break;
            i = copy.LowBound(d + 1);
        }
        // A carry out of the first dimension means every element has been visited.
        if (d < 0) return copy;
    }
}

}  // namespace kv
