// LangCommon: the property access of the language packages. A package names what it changes by
// a property path ("Caption", "Font.Name", "Columns_1.Caption") and gives the value as text;
// these helpers walk such paths over published properties and write the text with the
// conversions a form description uses (colour and cursor identifiers, enumeration names).
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "platform/core/System.h"

namespace kv {

// A package is a file its customer edits: values longer than this are not applied, and no
// string list is stretched to a line beyond kMaxLangIndex.
inline constexpr std::size_t kMaxLangValueLength = 4096;
inline constexpr int kMaxLangIndex = 4095;

// The object held in the published class property name of object; none when object is none,
// the property does not exist or is of another kind.
TObject* GetClassProp(TObject* object, std::string_view name);

// Sets the published property at path ("Font.Name": the object property Font, then its Name)
// from text. An integer type with identifiers (TColor "clRed", TCursor "crHourGlass") takes
// the identifier's value; an enumeration or set takes the text stripped of blanks; everything
// else the text as it stands. Raises EPropertyError for a path that names nothing settable and
// EPropertyConvertError for a text the type does not take.
void SetPropPath(TObject* object, std::string_view path, std::string_view value);
// SetPropPath that answers false instead of raising.
bool TrySetPropPath(TObject* object, std::string_view path, std::string_view value) noexcept;

// The text of an attribute selected by an XPath; the empty text for anything else.
std::string AttrText(const pugi::xpath_node& node);

// "Items_3" splits into "Items" and 3; a name without "_" or with a suffix that is no number
// gives index -1 and stays whole.
void SplitIndexedName(std::string_view part, std::string& name, int& index);

}  // namespace kv
