// Desktop backends live in libraries of their own (libkvwidgetset_<name>.so), so that the
// platform library and the headless programs never link a toolkit. A program that wants
// windows loads one by name at start and installs it with SetWidgetset.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Widgetset.h"

namespace kv {

// The C export every backend library gives: a new backend, or null when it cannot start (no
// display); the reason goes to error (a buffer of errorSize bytes, NUL-terminated).
extern "C" {
using TCreateWidgetsetFunc = TWidgetset*(char* error, int errorSize);
}
inline constexpr const char* kCreateWidgetsetExport = "KvCreateWidgetset";

// The library file of a backend: "libkvwidgetset_qt.so" for "qt".
std::string WidgetsetLibraryName(const std::string& name);

// Loads the backend's library (beside the program first, as LoadLibrary looks) and creates the
// backend; raises EOSError with the reason when the library, its export or the backend fails.
// "nogui" gives the headless backend built into the platform.
std::unique_ptr<TWidgetset> LoadWidgetset(const std::string& name);

}  // namespace kv
