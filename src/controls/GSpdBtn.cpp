/*
 * A speed button whose picture comes by number from the process's glyph library. SetGlyphIndex
 * records the number and shows it as the caption. LoadGlyph then replaces the caption with the
 * picture when the library holds that number.
 */
#include "src/controls/GSpdBtn.h"

#include <exception>
#include <string>

#include "platform/ui/Forms.h"

namespace kv {

KV_REGISTER_CLASS(TGSpeedButton);

namespace {

constexpr const char* kReadBmpError = "读取 BMP 发生错误";

}  // namespace

KV_PUBLISHED(TGSpeedButton) {
    b.Property("GlyphIndex", &T::GlyphIndex, &T::SetGlyphIndex).Default(0);
    b.Property("HintIndex", &T::HintIndex, &T::SetHintIndex).Default(0);
    // The picture comes from the library by number, never from the form description.
    b.Property("Glyph", &T::Glyph, &T::SetGlyph).Stored(false);
}

TGSpeedButton::TGSpeedButton(TComponent* owner) : TSpeedButton(owner) {}

TGSpeedButton::~TGSpeedButton() = default;

void TGSpeedButton::SetGlyphIndex(int value) {
    if (value == glyphIndex_) return;
    glyphIndex_ = value;
    // The number becomes the caption first, so it stays when the picture is missing or loading
    // throws.
    SetCaption(std::to_string(value));
    try {
        LoadGlyph(value);
    } catch (const std::exception&) {
        Application().MessageBox(kReadBmpError, Application().Title(), MB_OK | MB_ICONERROR);
    }
}

void TGSpeedButton::LoadGlyph(int index) {
    TGlyphLibrary& library = GlyphLibrary();
    // Zero, negative numbers and numbers above the library's highest clear the picture.
    if (index <= 0 || index > library.MaxBmpID()) {
        SetGlyph(nullptr);
        return;
    }
    TBitmap picture;
    if (!library.LoadBmp(&picture, index)) return;
    SetGlyph(&picture);
    SetCaption("");
    // A strip 64 wide and 16 high gives 4 glyphs. The height test keeps an empty bitmap from
    // dividing by zero.
    if (picture.Height() > 0) SetNumGlyphs(picture.Width() / picture.Height());
}

}  // namespace kv
