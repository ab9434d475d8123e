// The suite's glyph library file, reached through its two exports.
#include <string>

#include "platform/core/Modules.h"
#include "src/controls/GSpdBtn.h"

namespace kv {

namespace {

constexpr const char* kLibraryName = "PnResD5.dll";

using TGetMaxBmpID = int();
using TLoadBmp = bool(TBitmap*, int);

// Loaded on first use and kept for the life of the process: every button of every form asks
// it, and the pictures it draws are copied into the buttons.
class TGlyphLibraryFile : public TGlyphLibrary {
public:
    int MaxBmpID() override {
        Load();
        return getMaxBmpID_ != nullptr ? getMaxBmpID_() : 0;
    }
    bool LoadBmp(TBitmap* bitmap, int index) override {
        Load();
        return loadBmp_ != nullptr && loadBmp_(bitmap, index);
    }

private:
    // A missing library, or one without both exports, holds no pictures.
    void Load() {
        if (tried_) return;
        tried_ = true;
        const HMODULE module = LoadLibrary(kLibraryName);
        if (module == 0) return;
        getMaxBmpID_ = GetProcAddressAs<TGetMaxBmpID>(module, "GetMaxBmpID");
        loadBmp_ = GetProcAddressAs<TLoadBmp>(module, "LoadBmp");
        if (getMaxBmpID_ == nullptr || loadBmp_ == nullptr) {
            getMaxBmpID_ = nullptr;
            loadBmp_ = nullptr;
            FreeLibrary(module);
        }
    }

    bool tried_ = false;
    TGetMaxBmpID* getMaxBmpID_ = nullptr;
    TLoadBmp* loadBmp_ = nullptr;
};

TGlyphLibrary* replacement = nullptr;

}  // namespace

TGlyphLibrary& GlyphLibrary() {
    if (replacement != nullptr) return *replacement;
    static TGlyphLibraryFile* const file = new TGlyphLibraryFile();  // used until exit
    return *file;
}

TGlyphLibrary* SetGlyphLibrary(TGlyphLibrary* library) {
    TGlyphLibrary* previous = replacement;
    replacement = library;
    return previous;
}

}  // namespace kv
