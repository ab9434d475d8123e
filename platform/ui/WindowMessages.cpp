// Controls: message numbers registered by name.
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/core/SysUtils.h"
#include "platform/ui/Controls.h"

namespace kv {

UINT RegisterWindowMessage(std::string_view name) {
    if (name.empty()) return 0;
    static std::mutex guard;
    static std::map<std::string, UINT> numbers;
    const std::lock_guard lock(guard);
    std::string key = AnsiUpperCase(name);
    if (const auto found = numbers.find(key); found != numbers.end()) return found->second;
    // The range ends at 0xFFFF; a name beyond it gets no number, as on the platform.
    if (numbers.size() >= 0x4000) return 0;
    const UINT number = static_cast<UINT>(0xC000 + numbers.size());
    numbers.emplace(std::move(key), number);
    return number;
}

}  // namespace kv
