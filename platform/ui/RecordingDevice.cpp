/*
 * Records each drawing call as a TCanvasRecord instead of painting it, using rectangle helpers
 * that clip and offset. The device keeps fixed bounds and a current clip that never reaches past
 * them. Fills and text are cut to that clip; other shapes keep the coordinates given. Records pile
 * up in order until ClearRecords.
 */
#include "platform/ui/RecordingDevice.h"

#include <algorithm>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Widgetset.h"

namespace kv {

// Rectangles that do not meet give an empty rectangle. For example, (0,0,10,10) with (20,5,30,8)
// first gives (20,5,10,8), and Right is then raised to 20, giving (20,5,20,8).
TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

bool IsEmptyRect(const TRect& r) {
    // Zero or negative width or height counts as empty.
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

TRect OffsetRect(const TRect& r, int dx, int dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

namespace {

// Fills the three fields every record uses; the other fields keep their defaults.
TCanvasRecord Shape(TCanvasRecord::TKind kind, const TRect& rect, TColor color) {
    TCanvasRecord record;
    record.Kind = kind;
    record.Rect = rect;
    record.Color = color;
    return record;
}

}  // namespace

TRecordingDevice::TRecordingDevice(const TRect& bounds) : bounds_(bounds), clip_(bounds) {}

void TRecordingDevice::SetClip(const TRect& clip) {
    // The new clip replaces the old one instead of narrowing it, and is always cut to the bounds.
    clip_ = IntersectRect(clip, bounds_);
}

void TRecordingDevice::FillRect(const TRect& rect, TColor color) {
    Record(Shape(TCanvasRecord::TKind::FillRect, IntersectRect(rect, clip_), color));
}

void TRecordingDevice::FrameRect(const TRect& rect, TColor color) {
    Record(Shape(TCanvasRecord::TKind::FrameRect, rect, color));
}

void TRecordingDevice::Line(TPoint from, TPoint to, const TLineStyle& pen) {
    // The endpoints go into Rect unnormalized: a line from (5,5) to (0,0) gives Right < Left.
    Record(Shape(TCanvasRecord::TKind::Line, Rect(from.X, from.Y, to.X, to.Y), pen.Color));
}

void TRecordingDevice::Polygon(const std::vector<TPoint>& points, const TLineStyle& pen,
                               TColor fill) {
    // An empty point list records nothing.
    if (points.empty()) return;
    TCanvasRecord record = Shape(TCanvasRecord::TKind::Polygon, {}, pen.Color);
    // The box is end-exclusive, so each point widens it to p + 1. Points (2,3) and (5,1) give
    // (2,3,3,4) and then (2,1,6,4). The pen colour goes in Color and the fill in Background.
    record.Rect = Rect(points[0].X, points[0].Y, points[0].X, points[0].Y);
    for (const TPoint& p : points) {
        record.Rect.Left = std::min(record.Rect.Left, p.X);
        record.Rect.Top = std::min(record.Rect.Top, p.Y);
        record.Rect.Right = std::max(record.Rect.Right, p.X + 1);
        record.Rect.Bottom = std::max(record.Rect.Bottom, p.Y + 1);
    }
    record.Background = fill;
    record.Points = points;
    Record(std::move(record));
}

TCanvasRecord TRecordingDevice::TextRecord(TPoint origin, const TRect& clip, std::string_view text,
                                           const TFont& font, TColor background) const {
    // The extent is measured by the current widgetset, so the recorded rectangle follows its text
    // metrics.
    const TTextExtent extent = Widgetset().TextExtent(font, text);
    TCanvasRecord record;
    record.Kind = TCanvasRecord::TKind::Text;
    record.Rect = IntersectRect(
        IntersectRect(kv::Bounds(origin.X, origin.Y, extent.Width, extent.Height), clip), clip_);
    record.Text = std::string(text);
    record.Color = font.Color();
    record.Background = background;
    record.FontName = font.Name();
    record.FontHeight = font.Height();
    record.FontStyle = font.Style();
    return record;
}

void TRecordingDevice::Text(TPoint origin, const TRect& clip, std::string_view text,
                            const TFont& font, TColor background) {
    Record(TextRecord(origin, clip, text, font, background));
}

void TRecordingDevice::DrawBitmap(TPoint origin, const TBitmap& bitmap, TBitmapDrawMode mode) {
    // The rectangle is the bitmap's size at origin, unclipped, with no colour.
    TCanvasRecord record =
        Shape(TCanvasRecord::TKind::Draw,
              kv::Bounds(origin.X, origin.Y, bitmap.Width(), bitmap.Height()), clNone);
    record.DrawMode = mode;
    Record(std::move(record));
}

void TRecordingDevice::FillMask(TPoint origin, const TBitmap& mask, TColor color) {
    // A mask shares the Draw kind with bitmaps but carries the fill colour and sets no DrawMode.
    Record(Shape(TCanvasRecord::TKind::Draw,
                 kv::Bounds(origin.X, origin.Y, mask.Width(), mask.Height()), color));
}

void TRecordingDevice::Style(const TStyleOption& option) {
    // The style piece keeps its own rectangle, unclipped.
    TCanvasRecord record = Shape(TCanvasRecord::TKind::Style, option.Rect, clNone);
    record.Style = option;
    Record(std::move(record));
}

}  // namespace kv
