/*
 * Paints a TBitmap's pixels directly for the canvas. Each drawing operation limits itself to Area,
 * writes through the bitmap's PutPixel and then calls Changed once, so OnChange fires once per
 * operation rather than once per pixel. Lines and polygon outlines go through Stroke, and
 * rectangles and polygon fills go through Span and Put. Text is only recorded, with its background
 * filled. Bitmaps and masks are copied pixel by pixel, and a disabled picture is first turned into
 * a shape by DisabledShapeMask and then painted twice through FillMask.
 */
#include "platform/ui/BitmapDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/Bitmap.h"

namespace kv {

namespace {

// Sum of the red, green and blue bytes, 0 to 765; against the threshold of 384, middle grey
// 0x808080 gives 3 × 128 = 384, counts as light and stays white in the mask.
int Brightness(TColor rgb) {
    return (rgb & 0xFF) + ((rgb >> 8) & 0xFF) + ((rgb >> 16) & 0xFF);
}

}  // namespace

std::unique_ptr<TBitmap> DisabledShapeMask(const TBitmap& picture) {
    const TColor transparent = picture.TransparentColor();
    auto mask = std::make_unique<TBitmap>(picture.Width(), picture.Height());
    // The mask starts all white, meaning no shape; only dark pixels that are not the transparent
    // colour are turned black.
    mask->Fill(clWhite);
    for (int py = 0; py < picture.Height(); ++py) {
        for (int px = 0; px < picture.Width(); ++px) {
            const TColor c = picture.Pixel(px, py);
            if (c != transparent && Brightness(c) < 384) mask->SetPixel(px, py, clBlack);
        }
    }
    // By now only white and black are present; switching to pf1bit keeps the mask limited to those
    // two colours if it is drawn on later.
    mask->SetMonochrome(true);
    return mask;
}

TBitmapDevice::TBitmapDevice(TBitmap& bitmap) : bitmap_(bitmap) {}

TRect TBitmapDevice::Bounds() const {
    return Rect(0, 0, bitmap_.Width(), bitmap_.Height());
}

void TBitmapDevice::SetClip(const TRect& clip) {
    TRecordingDevice::SetClip(clip);
    // From here on Area intersects the clip with the bitmap; before any SetClip the clip is
    // ignored and the whole bitmap is the area.
    clipped_ = true;
}

TRect TBitmapDevice::Area() const {
    // Computed on every call, so a bitmap resized after SetClip never gets writes past its new
    // edges.
    return clipped_ ? IntersectRect(Clip(), Bounds()) : Bounds();
}

void TBitmapDevice::Changed() {
    bitmap_.Changed();
}

void TBitmapDevice::Put(int x, int y, TColor rgb) {
    // Single pixels outside the clip or the bitmap are dropped silently.
    if (Area().Contains(Point(x, y))) bitmap_.PutPixel(x, y, rgb);
}

// Fills the half-open run [x1, x2) on row y, trimmed to Area; with x1 >= x2 nothing is drawn.
void TBitmapDevice::Span(int x1, int x2, int y, TColor rgb) {
    const TRect area = Area();
    if (y < area.Top || y >= area.Bottom) return;
    for (int x = std::max(x1, area.Left); x < std::min(x2, area.Right); ++x)
        bitmap_.PutPixel(x, y, rgb);
}

void TBitmapDevice::FillRect(const TRect& rect, TColor color) {
    const TColor rgb = ColorToRGB(color);
    // Rows run from Top to Bottom - 1 and columns from Left to Right - 1, so a rect of width or
    // height 0 paints nothing, yet Changed still fires.
    for (int y = rect.Top; y < rect.Bottom; ++y)
        Span(rect.Left, rect.Right, y, rgb);
    Changed();
}

void TBitmapDevice::FrameRect(const TRect& rect, TColor color) {
    if (IsEmptyRect(rect)) return;
    const TColor rgb = ColorToRGB(color);
    // Top and bottom rows come first, and for a rect one pixel high they are the same row; the
    // loop then adds the left and right pixel of every row, writing the corners a second time.
    Span(rect.Left, rect.Right, rect.Top, rgb);
    Span(rect.Left, rect.Right, rect.Bottom - 1, rgb);
    for (int y = rect.Top; y < rect.Bottom; ++y) {
        Put(rect.Left, y, rgb);
        Put(rect.Right - 1, y, rgb);
    }
    Changed();
}

// Bresenham's line without its end point; a dashed pen draws every other pair of pixels, a
// wide one a square of Width pixels at each point.
void TBitmapDevice::Line(TPoint from, TPoint to, const TLineStyle& pen) {
    // Stroke is kept separate so that Polygon can draw all its edges and raise Changed only once.
    Stroke(from, to, pen);
    Changed();
}

void TBitmapDevice::Stroke(TPoint from, TPoint to, const TLineStyle& pen) {
    const TColor rgb = ColorToRGB(pen.Color);
    const int dx = std::abs(to.X - from.X);
    const int dy = -std::abs(to.Y - from.Y);
    const int sx = from.X < to.X ? 1 : -1;
    const int sy = from.Y < to.Y ? 1 : -1;
    // How far the pen square reaches above and left of each line pixel: Width 3 gives 1
    // (x-1..x+1), Width 4 also gives 1 (x-1..x+2), and Width 0 draws no pixels at all.
    const int before = (pen.Width - 1) / 2;
    // Bresenham error term with dy stored negative, so one test per axis decides whether x, y or
    // both step.
    int error = dx + dy;
    int x = from.X;
    int y = from.Y;
    // The loop stops on reaching to without drawing it, so a line from a point to itself draws
    // nothing and joined lines do not paint their shared point twice.
    for (int step = 0; x != to.X || y != to.Y; ++step) {
        // Dashes count steps, not length: steps 0 and 1 are drawn, 2 and 3 are skipped, and the
        // pattern repeats.
        if (!pen.Dashed || step % 4 < 2) {
            for (int wy = 0; wy < pen.Width; ++wy)
                Span(x - before, x - before + pen.Width, y - before + wy, rgb);
        }
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void TBitmapDevice::Polygon(const std::vector<TPoint>& points, const TLineStyle& pen, TColor fill) {
    if (points.empty()) return;
    if (fill != clNone) {
        const TColor rgb = ColorToRGB(fill);
        // The polygon's row range, later cut to Area so that rows outside the clip are never
        // scanned.
        int top = points[0].Y;
        int bottom = points[0].Y;
        for (const TPoint& p : points) {
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        const TRect area = Area();
        top = std::max(top, area.Top);
        bottom = std::min(bottom, area.Bottom);
        std::vector<double> crossings;
        for (int y = top; y < bottom; ++y) {
            // Sampling at the row's centre, a half-integer, means no integer vertex lies exactly
            // on the scanline, so each edge is either crossed or not and horizontal edges drop
            // out.
            const double cy = y + 0.5;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const TPoint a = points[i];
                const TPoint b = points[(i + 1) % points.size()];
                // Skips edges whose two ends lie on the same side of the scanline.
                if ((a.Y <= cy) == (b.Y <= cy)) continue;
                crossings.push_back(a.X + (cy - a.Y) * (b.X - a.X) / (b.Y - a.Y));
            }
            // Sorted crossings pair up into inside runs by the even-odd rule: first to second,
            // third to fourth, and so on.
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Pixels whose centres lie inside the span.
                const int x1 = static_cast<int>(std::ceil(crossings[i] - 0.5));
                // Example: crossings 2.0 and 5.0 give x1 = ceil(1.5) = 2 and x2 = ceil(4.5) = 5,
                // so pixels 2, 3 and 4 are filled, whose centres 2.5 to 4.5 lie between the
                // crossings.
                const int x2 = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
                Span(x1, x2, y, rgb);
            }
        }
    }
    // The outline is drawn over the fill, edge by edge, including the closing edge from the last
    // point back to the first; Stroke leaves out each end point, and the next edge supplies it.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint a = points[i];
        const TPoint b = points[(i + 1) % points.size()];
        Stroke(a, b, pen);
        // A zero-length edge strokes nothing, so its vertex is put as a single pixel; this is also
        // how a single-point polygon is drawn.
        if (a == b) Put(a.X, a.Y, ColorToRGB(pen.Color));
    }
    Changed();
}

void TBitmapDevice::Text(TPoint origin, const TRect& clip, std::string_view text, const TFont& font,
                         TColor background) {
    // Only the background rectangle computed for the text is painted, and the glyphs stay in the
    // record; with clNone as background the bitmap is not changed at all.
    TCanvasRecord record = TextRecord(origin, clip, text, font, background);
    if (background != clNone) FillRect(record.Rect, background);
    Record(std::move(record));
}

void TBitmapDevice::DrawBitmap(TPoint origin, const TBitmap& bitmap, TBitmapDrawMode mode) {
    if (bitmap.Empty()) return;
    if (mode == TBitmapDrawMode::Disabled) {
        // Disabled mode ignores the picture's colours. The highlight is drawn one pixel down and
        // right first, then the shadow at the origin on top of it, which leaves an embossed edge.
        const std::unique_ptr<TBitmap> mask = DisabledShapeMask(bitmap);
        FillMask(Point(origin.X + 1, origin.Y + 1), *mask, clBtnHighlight);
        FillMask(origin, *mask, clBtnShadow);
        return;
    }
    // A bitmap drawn onto itself reads the pixels as they were.
    std::unique_ptr<TBitmap> copy;
    const TBitmap* source = &bitmap;
    // When this device's own bitmap is the source, the pixels are read from a copy, so pixels
    // written earlier in the loop are not read back.
    if (source == &bitmap_) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(&bitmap);
        source = copy.get();
    }
    const bool transparent = mode == TBitmapDrawMode::Transparent;
    // Source pixels are compared as stored with the RGB form of the source's transparent colour;
    // in tmAuto that colour is the bottom-left pixel.
    const TColor skip = ColorToRGB(source->TransparentColor());
    const TRect area =
        IntersectRect(kv::Bounds(origin.X, origin.Y, source->Width(), source->Height()), Area());
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x) {
            const TColor c = source->Pixel(x - origin.X, y - origin.Y);
            if (!transparent || c != skip) bitmap_.PutPixel(x, y, c);
        }
    }
    Changed();
}

void TBitmapDevice::FillMask(TPoint origin, const TBitmap& mask, TColor color) {
    const TColor rgb = ColorToRGB(color);
    const TRect area =
        IntersectRect(kv::Bounds(origin.X, origin.Y, mask.Width(), mask.Height()), Area());
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (ColorToRGB(mask.Pixel(x - origin.X, y - origin.Y)) != clWhite)
                bitmap_.PutPixel(x, y, rgb);
    Changed();
}

TColor TBitmapDevice::Pixel(int x, int y) const {
    return bitmap_.Pixel(x, y);
}

void TBitmapDevice::SetPixel(int x, int y, TColor color) {
    // Checks only the bitmap's bounds, not the clip set by SetClip, and raises Changed on every
    // call.
    if (!Bounds().Contains(Point(x, y))) return;
    bitmap_.PutPixel(x, y, color);
    Changed();
}

}  // namespace kv
