#include "platform/ui/FormResources.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/ui/FormDesc.h"

namespace kv {

namespace {

struct TEntry {
    TFormDescriptionText text;
    // Parsed on first use: every form of the class is read from the same tree.
    std::shared_ptr<const TDescObject> parsed;
};

struct TRegistry {
    std::mutex mutex;
    std::vector<TEntry> entries;  // newest last
};

// The newest entry of the class name, or null.
TEntry* FindEntry(TRegistry& registry, std::string_view className) {
    auto& entries = registry.entries;
    const auto found = std::find_if(entries.rbegin(), entries.rend(), [&](const auto& entry) {
        return SameText(entry.text.ClassName, className);
    });
    return found == entries.rend() ? nullptr : &*found;
}

// Lives as long as the process: libraries unregister from their static destructors, which
// may run after this unit's own.
TRegistry& Registry() {
    static auto* registry = new TRegistry();
    return *registry;
}

}  // namespace

void RegisterFormDescription(std::string_view className, std::string_view fileName,
                             std::string_view text) {
    TRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.entries.push_back(
        {{std::string(className), std::string(fileName), std::string(text)}, nullptr});
}

void UnregisterFormDescription(std::string_view className, std::string_view fileName) {
    TRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto& entries = registry.entries;
    const auto found = std::find_if(entries.rbegin(), entries.rend(), [&](const auto& entry) {
        return SameText(entry.text.ClassName, className) && entry.text.FileName == fileName;
    });
    if (found != entries.rend()) entries.erase(std::next(found).base());
}

std::optional<TFormDescriptionText> FindFormDescription(std::string_view className) {
    TRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (const TEntry* entry = FindEntry(registry, className)) return entry->text;
    return std::nullopt;
}

std::optional<TParsedFormDescription> FindParsedFormDescription(std::string_view className) {
    TRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    TEntry* entry = FindEntry(registry, className);
    if (entry == nullptr) return std::nullopt;
    // A description that does not parse raises each time it is asked for.
    if (!entry->parsed)
        entry->parsed = std::make_shared<const TDescObject>(
            ParseFormDescription(entry->text.Text, entry->text.FileName));
    return TParsedFormDescription{entry->text.ClassName, entry->text.FileName, entry->parsed};
}

TFormDescriptionRegistration::TFormDescriptionRegistration(const char* className,
                                                           const char* fileName,
                                                           std::string_view text)
    : className_(className), fileName_(fileName) {
    RegisterFormDescription(className, fileName, text);
}

TFormDescriptionRegistration::~TFormDescriptionRegistration() {
    UnregisterFormDescription(className_, fileName_);
}

}  // namespace kv
