// The library's pictures by number (the numbering is listed in README.md).
#pragma once

#include "platform/ui/Bitmap.h"

namespace kv::pnres {

// The highest number a picture has.
int MaxGlyphNumber();
// Draws picture number into bitmap; false (bitmap untouched) for a number without a picture.
bool DrawGlyph(TBitmap& bitmap, int number);

}  // namespace kv::pnres
