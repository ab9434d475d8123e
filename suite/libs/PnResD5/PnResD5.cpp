// The library's two exports. Nothing raised inside leaves it: a picture that cannot be drawn
// answers false, as a number the library does not hold does.
#include "suite/libs/PnResD5/PnResD5.h"

#include <exception>

#include "platform/ui/Bitmap.h"
#include "suite/libs/PnResD5/Glyphs.h"

extern "C" __attribute__((visibility("default"))) int GetMaxBmpID() {
    return kv::pnres::MaxGlyphNumber();
}

extern "C" __attribute__((visibility("default"))) bool LoadBmp(kv::TBitmap* bitmap, int index) {
    if (bitmap == nullptr) return false;
    try {
        return kv::pnres::DrawGlyph(*bitmap, index);
    } catch (const std::exception&) {
        return false;
    }
}
