/*
 * Draws the library's pictures in whole pixels on a bitmap's canvas. TGlyphPen sets the canvas's
 * brush and pen colours before each shape, so its calls share nothing but the canvas itself.
 * StartPicture must come first to give an empty square of the transparent colour. AddGreyedPicture
 * comes last, on the finished picture, and doubles its width to add the greyed copy.
 */
#include "suite/libs/PnResD5/GlyphDraw.h"

#include <algorithm>

namespace kv::pnres {

void TGlyphPen::Fill(int left, int top, int right, int bottom, TColor color) {
    canvas_.Brush()->SetStyle(bsSolid);
    canvas_.Brush()->SetColor(color);
    canvas_.FillRect(Rect(left, top, right, bottom));
}

void TGlyphPen::Box(int left, int top, int right, int bottom, TColor fill, TColor frame) {
    Fill(left, top, right, bottom, fill);
    canvas_.Brush()->SetColor(frame);
    canvas_.FrameRect(Rect(left, top, right, bottom));
}

void TGlyphPen::Line(int x0, int y0, int x1, int y1, TColor color) {
    canvas_.Pen()->SetColor(color);
    canvas_.Pen()->SetWidth(1);
    canvas_.MoveTo(x0, y0);
    canvas_.LineTo(x1, y1);
    canvas_.SetPixels(x1, y1, color);  // a line leaves its end point out
}

void TGlyphPen::Pixel(int x, int y, TColor color) {
    canvas_.SetPixels(x, y, color);
}

void TGlyphPen::Shape(const std::vector<TPoint>& points, TColor fill, TColor outline) {
    canvas_.Brush()->SetStyle(bsSolid);
    canvas_.Brush()->SetColor(fill);
    canvas_.Pen()->SetColor(outline);
    canvas_.Pen()->SetWidth(1);
    canvas_.Polygon(points);
}

// Each pixel is tested by its centre's squared distance. With radius 5.5, pixels within 20.25 get
// the fill and those up to 30.25 get the rim. The box is widened by one pixel each way because the
// int casts truncate: for cx 6 it runs from x -1 to 12.
void TGlyphPen::Disc(double cx, double cy, double radius, TColor fill, TColor rim) {
    const double outer = radius * radius;
    const double inner = (radius - 1.0) * (radius - 1.0);
    const int left = static_cast<int>(cx - radius) - 1;
    const int top = static_cast<int>(cy - radius) - 1;
    const int right = static_cast<int>(cx + radius) + 1;
    const int bottom = static_cast<int>(cy + radius) + 1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // Distance from the pixel's centre.
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double d = dx * dx + dy * dy;
            if (d <= inner)
                Pixel(x, y, fill);
            else if (d <= outer)
                Pixel(x, y, rim);
        }
    }
}

void StartPicture(TBitmap& bitmap, int size) {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(size, size);
    bitmap.Fill(kBackground);
}

namespace {

// TColor holds red in the low byte, as Rgb builds it. The weighted lightness runs 0..255 and maps
// onto greys 112..224: white gives 224, black 112, and Rgb(208, 32, 32) gives lightness 84 and
// grey 148.
TColor Greyed(TColor color) {
    const int r = color & 0xFF;
    const int g = (color >> 8) & 0xFF;
    const int b = (color >> 16) & 0xFF;
    const int light = (r * 30 + g * 59 + b * 11) / 100;
    // Greys between the shadow and the face, so that the shape stays visible but quiet.
    const int grey = std::clamp(112 + light * 112 / 255, 112, 224);
    return Rgb(grey, grey, grey);
}

}  // namespace

void AddGreyedPicture(TBitmap& bitmap) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    // The copy is needed because the resize and fill below erase the picture.
    TBitmap normal;
    normal.Assign(&bitmap);
    bitmap.SetSize(2 * width, height);
    bitmap.Fill(kBackground);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Draw(0, 0, &normal);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TColor color = normal.Pixel(x, y);
            // Background pixels are skipped, so the greyed half keeps the transparent colour
            // wherever the picture has it.
            if (color != kBackground) canvas.SetPixels(width + x, y, Greyed(color));
        }
    }
}

}  // namespace kv::pnres
