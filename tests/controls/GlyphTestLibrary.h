// A glyph library for the button tests, put in place of the suite's file while a test runs:
// pictures of chosen sizes, numbers it refuses, numbers whose loading raises, and a count of
// loads.
#pragma once

#include <map>
#include <set>
#include <stdexcept>

#include "platform/core/Exceptions.h"
#include "platform/ui/Bitmap.h"
#include "src/controls/GSpdBtn.h"

namespace kv::test {

class TGlyphTestLibrary : public TGlyphLibrary {
public:
    TGlyphTestLibrary() : previous_(SetGlyphLibrary(this)) {}
    ~TGlyphTestLibrary() override { SetGlyphLibrary(previous_); }
    TGlyphTestLibrary(const TGlyphTestLibrary&) = delete;
    TGlyphTestLibrary& operator=(const TGlyphTestLibrary&) = delete;

    int MaxBmpID() override { return maxId; }
    bool LoadBmp(TBitmap* bitmap, int index) override {
        ++loads;
        if (failing.contains(index)) throw EInvalidGraphic("damaged picture");
        const auto size = sizes.find(index);
        if (size == sizes.end()) return false;
        bitmap->SetSize(size->second.cx, size->second.cy);
        bitmap->Fill(clRed);
        return true;
    }

    int maxId = 50;
    std::map<int, TSize> sizes;  // numbers it draws, and their sizes
    std::set<int> failing;       // numbers whose loading raises
    int loads = 0;

private:
    TGlyphLibrary* previous_;
};

}  // namespace kv::test
