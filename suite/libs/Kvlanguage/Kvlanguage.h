// The exports of the language-conversion library Kvlanguage: the script of Unicode text
// (UTF-8) from simplified to traditional Chinese characters and back, word by word through
// OpenCC's phrase tables ("头发" gives "頭髮", "發展" gives "发展").
//
// The two conversions take and return the platform's string type: the library shares the C++
// runtime of the process that loads it, and a returned string belongs to the caller like any
// other value (nothing to free by hand, nothing kept by the library). A conversion raises
// std::runtime_error when OpenCC's tables cannot be read (the next call tries again); text that is
// not valid UTF-8 keeps its malformed bytes as they are and has its well-formed parts converted.
#pragma once

#include <string>

// The conversions return a C++ string by value: callers are C++ and share its runtime.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" {

// Simplified (GB) script to traditional (BIG5) script.
std::string GBtoBIG5(const std::string& text);
// Traditional (BIG5) script to simplified (GB) script.
std::string BIG5toGB(const std::string& text);

// Present for callers that look them up; they do nothing and answer 0.
int GetBIG5Data();
int GetGBData();
int SaveOrder();
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
