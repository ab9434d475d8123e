/*
 * Walks property paths over published properties and writes text into them. GetClassProp resolves
 * one object-valued step, and SetPropPath recurses on each dot until one name is left, then
 * converts by the property's type kind. TrySetPropPath turns SetPropPath's exceptions into false,
 * and SplitIndexedName splits a path part such as "Columns_1".
 */
#include "src/runtime/LangCommon.h"

#include <exception>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"

namespace kv {

TObject* GetClassProp(TObject* object, std::string_view name) {
    if (object == nullptr) return nullptr;
    // The name is trimmed before lookup; a property of any kind other than class gives none, not
    // an error.
    const TPropInfo* prop = GetPropInfo(object, Trim(name));
    if (prop == nullptr || prop->PropType()->Kind() != tkClass) return nullptr;
    return GetObjectProp(object, prop);
}

void SetPropPath(TObject* object, std::string_view path, std::string_view value) {
    if (object == nullptr) throw EPropertyError("Cannot set " + std::string(path) + " of nothing");
    // Only the first dot is split here and the rest recurses, so "A.B.C" resolves A, then B inside
    // it, then sets C.
    const auto dot = path.find('.');
    if (dot != std::string_view::npos) {
        TObject* inner = GetClassProp(object, path.substr(0, dot));
        if (inner == nullptr)
            throw EPropertyError("Property " + Trim(path.substr(0, dot)) + " holds no object");
        return SetPropPath(inner, path.substr(dot + 1), value);
    }
    const std::string name = Trim(path);
    const TPropInfo* prop = GetPropInfo(object, name);
    if (prop == nullptr) throw EPropertyError("Property " + name + " does not exist");
    const TTypeInfo* type = prop->PropType();
    switch (type->Kind()) {
        case tkInteger:
            // When the type has an identifier map and the trimmed text is one of its identifiers
            // ("clRed"), that value is stored; any other text falls through to the plain text
            // conversion below.
            if (TIdentToInt toInt = FindIdentToInt(type)) {
                int number = 0;
                if (toInt(Trim(value), number)) return SetOrdProp(object, prop, number);
            }
            return SetPropText(object, prop, value);
        case tkEnumeration:
        case tkSet:
            return SetPropText(object, prop, Trim(value));
        default:
            return SetPropText(object, prop, value);
    }
}

bool TrySetPropPath(TObject* object, std::string_view path, std::string_view value) noexcept {
    try {
        SetPropPath(object, path, value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string AttrText(const pugi::xpath_node& node) {
    return node.attribute() ? std::string(node.attribute().value()) : std::string();
}

void SplitIndexedName(std::string_view part, std::string& name, int& index) {
    const std::string text = Trim(part);
    const auto underscore = text.rfind('_');
    index = -1;
    if (underscore == std::string::npos) {
        name = text;
        return;
    }
    const std::string digits = text.substr(underscore + 1);
    int number = -1;
    // At most nine digits, so the number always fits in an int: "Items_3" gives "Items" and 3,
    // while "Items_" or "Items_1234567890" stay whole with index -1.
    const bool plain = !digits.empty() && digits.size() <= 9 &&
                       digits.find_first_not_of("0123456789") == std::string::npos;
    // "Caption_x" names no property "Caption": the whole text stays the name.
    name = plain ? text.substr(0, underscore) : text;
    if (plain && TryStrToInt(digits, number)) index = number;
}

}  // namespace kv
