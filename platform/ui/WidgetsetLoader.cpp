#include "platform/ui/WidgetsetLoader.h"

#include <array>

#include "platform/core/Exceptions.h"
#include "platform/core/Modules.h"

namespace kv {

std::string WidgetsetLibraryName(const std::string& name) {
    return "libkvwidgetset_" + name + ".so";
}

std::unique_ptr<TWidgetset> LoadWidgetset(const std::string& name) {
    if (name == "nogui") return CreateDefaultWidgetset();
    const std::string file = WidgetsetLibraryName(name);
    // The library stays loaded for the rest of the process: the backend's toolkit keeps
    // global state that outlives the backend object.
    const HMODULE library = LoadLibrary(file);
    if (library == 0)
        throw EOSError("Cannot load the widgetset \"" + name + "\" (" + file +
                       "): " + GetLastModuleError());
    auto* create = GetProcAddressAs<TCreateWidgetsetFunc>(library, kCreateWidgetsetExport);
    if (create == nullptr)
        throw EOSError("The widgetset library " + file + " exports no " + kCreateWidgetsetExport);
    std::array<char, 512> error{};
    std::unique_ptr<TWidgetset> widgetset(create(error.data(), static_cast<int>(error.size())));
    if (!widgetset) throw EOSError("The widgetset \"" + name + "\" cannot start: " + error.data());
    return widgetset;
}

}  // namespace kv
