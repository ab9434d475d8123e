// The exports of the glyph library PnResD5 (C linkage): the suite's numbered button pictures.
#pragma once

namespace kv {
class TBitmap;
}

extern "C" {
// The highest picture number the library holds.
int GetMaxBmpID();
// Loads picture index into bitmap (its size and pixels replaced; the bottom-left pixel is the
// transparent colour). False for a null bitmap, a number the library does not hold, or a
// picture that could not be drawn.
bool LoadBmp(kv::TBitmap* bitmap, int index);
}
