// LibRTTI: published properties and events by name, answering empty for what is not there.
#include "src/controls/LibRTTI.h"

#include "platform/core/TypInfo.h"

namespace kv {

namespace {

// The published property name of object when it is of kind wanted (and writable when asked).
const TPropInfo* FindOfKind(const TObject* object, std::string_view name, bool (*fits)(TTypeKind),
                            bool forWriting) {
    if (object == nullptr || name.empty()) return nullptr;
    const TPropInfo* prop = GetPropInfo(object, name);
    if (prop == nullptr || !fits(prop->PropType()->Kind())) return nullptr;
    if (forWriting && !prop->IsWritable()) return nullptr;
    return prop;
}

bool IsMethodKind(TTypeKind kind) {
    return kind == tkMethod;
}

bool IsStringKind(TTypeKind kind) {
    return kind == tkString || kind == tkLString || kind == tkWString;
}

// The kinds a 32-bit ordinal reads and writes; Int64 properties are left out, as the platform's
// ordinal accessors leave them.
bool IsOrdinalKind(TTypeKind kind) {
    return kind == tkInteger || kind == tkChar || kind == tkWChar || kind == tkEnumeration ||
           kind == tkSet;
}

}  // namespace

TMethod GetMethodPropByName(TObject* object, std::string_view name) {
    const TPropInfo* prop = FindOfKind(object, name, IsMethodKind, false);
    return prop == nullptr ? TMethod{} : GetMethodProp(object, prop);
}

void SetMethodPropByName(TObject* object, std::string_view name, const TMethod& handler) {
    if (const TPropInfo* prop = FindOfKind(object, name, IsMethodKind, true))
        SetMethodProp(object, prop, handler);
}

std::string GetStrPropByName(TComponent* component, std::string_view name) {
    const TPropInfo* prop = FindOfKind(component, name, IsStringKind, false);
    return prop == nullptr ? std::string() : GetStrProp(component, prop);
}

int GetOrdPropByName(TComponent* control, std::string_view name) {
    const TPropInfo* prop = FindOfKind(control, name, IsOrdinalKind, false);
    return prop == nullptr ? 0 : GetOrdProp(control, prop);
}

void SetOrdPropByName(TComponent* component, std::string_view name, int value) {
    if (const TPropInfo* prop = FindOfKind(component, name, IsOrdinalKind, true))
        SetOrdProp(component, prop, value);
}

}  // namespace kv
