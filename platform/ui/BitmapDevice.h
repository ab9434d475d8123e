// The canvas device of a bitmap (CanvasDevice.h): writes the bitmap's pixels. Text is recorded
// (as the recording device does) and only its background is painted: glyphs are not rendered.
// Native style pieces are drawn with 3-D edges in the classic system colours.
#pragma once

#include <memory>

#include "platform/ui/RecordingDevice.h"

namespace kv {

class TBitmapDevice : public TRecordingDevice {
public:
    // Draws on bitmap, which must outlive the device; the surface follows the bitmap's size.
    explicit TBitmapDevice(TBitmap& bitmap);

    TRect Bounds() const override;
    void SetClip(const TRect& clip) override;

    void FillRect(const TRect& rect, TColor color) override;
    void FrameRect(const TRect& rect, TColor color) override;
    void Line(TPoint from, TPoint to, const TLineStyle& pen) override;
    // Filled by scanlines through the pixel centres (even-odd rule), then outlined.
    void Polygon(const std::vector<TPoint>& points, const TLineStyle& pen, TColor fill) override;
    void Text(TPoint origin, const TRect& clip, std::string_view text, const TFont& font,
              TColor background) override;
    void DrawBitmap(TPoint origin, const TBitmap& bitmap, TBitmapDrawMode mode) override;
    void FillMask(TPoint origin, const TBitmap& mask, TColor color) override;
    void Style(const TStyleOption& option) override;

    TColor Pixel(int x, int y) const override;
    void SetPixel(int x, int y, TColor color) override;

private:
    // The clip as it stands for the bitmap's current size.
    TRect Area() const;
    void Put(int x, int y, TColor rgb);
    void Span(int x1, int x2, int y, TColor rgb);
    // A line's pixels, without telling the bitmap (an operation tells it once, at its end).
    void Stroke(TPoint from, TPoint to, const TLineStyle& pen);
    void Changed();

    TBitmap& bitmap_;
    bool clipped_ = false;  // SetClip was called: the clip is not simply the whole bitmap
};

// The shape a picture shows when it is disabled: a monochrome mask, black where a pixel is not
// the transparent colour and darker than middle grey. The disabled mode of drawing paints it
// embossed: in the highlight colour one pixel down and right, in the shadow colour on top.
std::unique_ptr<TBitmap> DisabledShapeMask(const TBitmap& picture);

}  // namespace kv
