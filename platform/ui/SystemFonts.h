// The fonts the system itself draws with (icon titles, hints, menus: the screen's IconFont,
// HintFont and MenuFont), and the families that stand for the desktop font names the forms
// are designed with.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Graphics.h"

namespace kv {

// Made on first use, alive for the process; a widgetset reads them when it draws the pieces
// the system draws.
TFont* IconFont();
TFont* HintFont();
TFont* MenuFont();

// The installed family that draws a font name of the designed forms: the Chinese desktop
// fonts ("SimSun", "宋体", "NSimSun", "SimHei", "MingLiU", ...) give the CJK font the
// bootstrap installs, "Tahoma" and "MS Sans Serif" a Latin sans-serif; any other name is its
// own family (compared without regard to ASCII letter case).
std::string FontFamilyFor(std::string_view name);

}  // namespace kv
