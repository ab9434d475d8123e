// The GSpdBtn unit: TGSpeedButton, a flat speed button whose picture is not stored with the
// form but taken by number from the suite's glyph library, so that every program of the suite
// shows the same pictures.
//
// The glyph library is the shared library "PnResD5.dll" (PnResD5.so here), loaded by name on
// first use (the program's own folder first, see platform/core/Modules.h). It exports, with C
// linkage:
//     int GetMaxBmpID();                        // the highest picture number it holds
//     bool LoadBmp(kv::TBitmap* bitmap, int n); // loads picture n; false when it could not
// A library that cannot be loaded holds no pictures: buttons then show their numbers.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Buttons.h"

namespace kv {

// Where the buttons take their pictures from.
class TGlyphLibrary {
public:
    virtual ~TGlyphLibrary() = default;
    // The highest picture number; 0 when there are none.
    virtual int MaxBmpID() = 0;
    // Loads picture index into bitmap; false when it could not. May raise.
    virtual bool LoadBmp(TBitmap* bitmap, int index) = 0;
};

// The glyph library in the file of that name, loaded on first use; a file that cannot be loaded
// or lacks either export holds no pictures.
std::unique_ptr<TGlyphLibrary> OpenGlyphLibrary(const std::string& fileName);
// The process's glyph library: the one set by SetGlyphLibrary, else the suite's file.
TGlyphLibrary& GlyphLibrary();
// Puts library in place of the suite's file (null: the file again); answers the one it
// replaced (null for the file). The caller keeps ownership.
TGlyphLibrary* SetGlyphLibrary(TGlyphLibrary* library);

class TGSpeedButton : public TSpeedButton {
    KV_CLASS(TGSpeedButton, TSpeedButton)
public:
    explicit TGSpeedButton(TComponent* owner);
    ~TGSpeedButton() override;

    // The picture's number in the glyph library; 0 = no picture. Setting a new number writes
    // it as the caption, then loads the picture: when it loads the caption is emptied and
    // NumGlyphs becomes the picture's width divided by its height; a number the library does
    // not hold leaves no picture and the number as caption; a failure of the library shows
    // the error box "读取 BMP 发生错误" and leaves the number as caption.
    int GlyphIndex() const { return glyphIndex_; }
    void SetGlyphIndex(int value);
    // Stored only.
    int HintIndex() const { return hintIndex_; }
    void SetHintIndex(int value) { hintIndex_ = value; }

private:
    void LoadGlyph(int index);

    int glyphIndex_ = 0;
    int hintIndex_ = 0;
};

}  // namespace kv
