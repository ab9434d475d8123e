// The column captions of the lookup window's lists, by table code and kind, in the host's
// language. A column the catalogue names no caption for is called by its number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

std::vector<std::string> LookupColumnCaptions(std::string_view table, std::string_view kind,
                                              int columns, bool english);

}  // namespace kv
