// Drawing helpers for the library's pictures: small shapes on a bitmap's canvas, in whole
// pixels, so that 16-pixel pictures stay crisp.
#pragma once

#include <vector>

#include "platform/ui/Bitmap.h"

namespace kv::pnres {

// The colour every picture leaves transparent (it fills the bottom-left pixel).
constexpr TColor kBackground = clFuchsia;

constexpr TColor Rgb(int r, int g, int b) {
    return (b << 16) | (g << 8) | r;
}

// A pen on one bitmap's canvas.
class TGlyphPen {
public:
    explicit TGlyphPen(TBitmap& bitmap) : canvas_(*bitmap.Canvas()) {}

    // The rectangle [left, right) x [top, bottom) filled.
    void Fill(int left, int top, int right, int bottom, TColor color);
    // The same rectangle filled and framed.
    void Box(int left, int top, int right, int bottom, TColor fill, TColor frame);
    // A line with both end points drawn.
    void Line(int x0, int y0, int x1, int y1, TColor color);
    void Pixel(int x, int y, TColor color);
    // A closed polygon filled and outlined.
    void Shape(const std::vector<TPoint>& points, TColor fill, TColor outline);
    // A disc centred on (cx, cy) (half pixels allowed) with a one-pixel rim.
    void Disc(double cx, double cy, double radius, TColor fill, TColor rim);

private:
    TCanvas& canvas_;
};

// A new size x size picture filled with the transparent colour.
void StartPicture(TBitmap& bitmap, int size);
// Makes a one-picture bitmap two pictures wide: the picture, then its disabled look (the shape
// in greys, lighter where the picture is light).
void AddGreyedPicture(TBitmap& bitmap);

}  // namespace kv::pnres
