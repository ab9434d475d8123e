// The suite's glyph library file, reached through its two exports.
#include <map>
#include <memory>
#include <string>
#include <utility>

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
    explicit TGlyphLibraryFile(std::string fileName) : fileName_(std::move(fileName)) {}
    ~TGlyphLibraryFile() override {
        if (module_ != 0) FreeLibrary(module_);
    }
    TGlyphLibraryFile(const TGlyphLibraryFile&) = delete;
    TGlyphLibraryFile& operator=(const TGlyphLibraryFile&) = delete;

    int MaxBmpID() override {
        Load();
        return getMaxBmpID_ != nullptr ? getMaxBmpID_() : 0;
    }
    bool LoadBmp(TBitmap* bitmap, int index) override {
        Load();
        if (loadBmp_ == nullptr || bitmap == nullptr) return false;
        // The library draws a picture anew on every call; every panel asks for the same few.
        if (const auto found = pictures_.find(index); found != pictures_.end()) {
            bitmap->Assign(found->second.get());
            return true;
        }
        if (!loadBmp_(bitmap, index)) return false;
        auto picture = std::make_unique<TBitmap>();
        picture->Assign(bitmap);
        pictures_.emplace(index, std::move(picture));
        return true;
    }

private:
    // A missing library, or one without both exports, holds no pictures.
    void Load() {
        if (tried_) return;
        tried_ = true;
        const HMODULE module = LoadLibrary(fileName_);
        if (module == 0) return;
        auto* getMaxBmpID = GetProcAddressAs<TGetMaxBmpID>(module, "GetMaxBmpID");
        auto* loadBmp = GetProcAddressAs<TLoadBmp>(module, "LoadBmp");
        if (getMaxBmpID == nullptr || loadBmp == nullptr) {
            FreeLibrary(module);
            return;
        }
        module_ = module;
        getMaxBmpID_ = getMaxBmpID;
        loadBmp_ = loadBmp;
    }

    std::string fileName_;
    bool tried_ = false;
    HMODULE module_ = 0;
    TGetMaxBmpID* getMaxBmpID_ = nullptr;
    TLoadBmp* loadBmp_ = nullptr;
    std::map<int, std::unique_ptr<TBitmap>> pictures_;
};

TGlyphLibrary* replacement = nullptr;

}  // namespace

std::unique_ptr<TGlyphLibrary> OpenGlyphLibrary(const std::string& fileName) {
    return std::make_unique<TGlyphLibraryFile>(fileName);
}

TGlyphLibrary& GlyphLibrary() {
    if (replacement != nullptr) return *replacement;
    static TGlyphLibrary* const file = OpenGlyphLibrary(kLibraryName).release();  // until exit
    return *file;
}

TGlyphLibrary* SetGlyphLibrary(TGlyphLibrary* library) {
    TGlyphLibrary* previous = replacement;
    replacement = library;
    return previous;
}

}  // namespace kv
