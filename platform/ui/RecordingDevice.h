// A canvas device that keeps what is drawn on it (CanvasDevice.h): the device of control
// canvases on the headless widgetset and of plain canvases, so that tests read what a control
// painted.
#pragma once

#include <vector>

// Canvas.h first: it brings the graphics types and the device interface in a working order.
#include "platform/ui/Canvas.h"

namespace kv {

class TRecordingDevice : public TCanvasDevice {
public:
    // A surface far larger than any screen: a recorder clips nothing unless told.
    static constexpr TRect kUnbounded{-(1 << 24), -(1 << 24), 1 << 24, 1 << 24};

    explicit TRecordingDevice(const TRect& bounds = kUnbounded);

    TRect Bounds() const override { return bounds_; }
    void SetClip(const TRect& clip) override;

    // Each operation becomes one record in device coordinates. Fills and text keep their
    // clipped rectangles; frames, lines, polygons, bitmaps and style pieces the ones given.
    void FillRect(const TRect& rect, TColor color) override;
    void FrameRect(const TRect& rect, TColor color) override;
    void Line(TPoint from, TPoint to, const TLineStyle& pen) override;
    void Polygon(const std::vector<TPoint>& points, const TLineStyle& pen, TColor fill) override;
    void Text(TPoint origin, const TRect& clip, std::string_view text, const TFont& font,
              TColor background) override;
    void DrawBitmap(TPoint origin, const TBitmap& bitmap, TBitmapDrawMode mode) override;
    void FillMask(TPoint origin, const TBitmap& mask, TColor color) override;
    void Style(const TStyleOption& option) override;

    const std::vector<TCanvasRecord>& Records() const { return records_; }
    void ClearRecords() { records_.clear(); }

protected:
    const TRect& Clip() const { return clip_; }
    void Record(TCanvasRecord record) { records_.push_back(std::move(record)); }
    // The record of a text: its bounds cut to clip and to the device's clip.
    TCanvasRecord TextRecord(TPoint origin, const TRect& clip, std::string_view text,
                             const TFont& font, TColor background) const;

private:
    TRect bounds_;
    TRect clip_;
    std::vector<TCanvasRecord> records_;
};

// The common part of two rectangles (empty, at a's corner, when they do not meet).
TRect IntersectRect(const TRect& a, const TRect& b);
bool IsEmptyRect(const TRect& r);
TRect OffsetRect(const TRect& r, int dx, int dy);

}  // namespace kv
