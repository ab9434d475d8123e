// LibRTTI: published properties and events of condition controls by name, for the framework's
// generic treatment of controls (captions, colours, masks, hooked events).
//
// None of these raise for a missing object, an empty name, an unknown property or a property of
// another kind: getters answer the empty value, setters leave the object as it is. A value the
// property itself refuses (a number outside its type, a handler whose method does not fit the
// event) raises the platform's EPropertyError and leaves the property as it was.
// SetStrPropByName and HasPropByName are the runtime's (LibStrs); both units offer them.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Classes.h"
#include "platform/core/Events.h"
#include "src/runtime/LibStrs.h"

namespace kv {

// The handler of the published event name; Code and Data both null when there is none.
TMethod GetMethodPropByName(TObject* object, std::string_view name);
// Sets the published event name (a TMethod without Code clears it).
void SetMethodPropByName(TObject* object, std::string_view name, const TMethod& handler);
// The text of a published string property; "" otherwise.
std::string GetStrPropByName(TComponent* component, std::string_view name);
// The value of a published ordinal property (integer, char, enumeration, set bits); 0
// otherwise.
int GetOrdPropByName(TComponent* control, std::string_view name);
void SetOrdPropByName(TComponent* component, std::string_view name, int value);

}  // namespace kv
