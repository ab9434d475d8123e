// The functions a "SimpleSQL" query may call. Every allowed function costs time in proportion
// to the sizes of its arguments and its answer, which the value limit bounds, so a single call
// cannot run for long between two VM steps. Four built-in functions are not like that and are
// replaced on the connection by guarded versions that check the work first and then let the
// built-in answer:
//   printf, format: a width or precision (also given by "*") larger than the value limit is
//       refused, since the built-in writes that many characters one by one whatever the limit;
//   instr, replace: a text and a pattern whose byte sizes multiply beyond kMaxPatternWork are
//       refused, since the built-in compares the pattern at every position of the text.
#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3;

namespace kv {

inline constexpr std::int64_t kMaxPatternWork = std::int64_t{1} << 30;

// True for a function of the allow-list (names without regard to case).
bool SimpleSqlFunctionAllowed(std::string_view name);

// Installs the guarded versions on the connection; raises EDatabaseError when it cannot.
void InstallGuardedFunctions(sqlite3* db);

}  // namespace kv
