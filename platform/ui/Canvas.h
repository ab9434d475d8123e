// Canvases of the Graphics unit: pens, brushes and TCanvas, the drawing surface of bitmaps and
// of controls that paint themselves.
//
// A canvas keeps the pen, brush and font, an origin (where its point (0, 0) lies on the device)
// and a clip rectangle, and hands every drawing operation to its device (CanvasDevice.h) in
// device coordinates, clipped; an operation wholly outside the clip is not handed on. A canvas
// without a device set draws on its own: a bitmap's canvas on the bitmap's pixels
// (TBitmapDevice, which records text and renders no glyphs), any other canvas on a recording
// device (TRecordingDevice), so tests can check what a control painted.
//
// Text is measured by the installed widgetset in the canvas's font. On the headless widgetset
// the measure is deterministic: a character in ASCII is half as wide as the font's character
// height (rounded up), any other character (ideographs among them) as wide as the height, and a
// line is the height plus 2 pixels high; the height is -Font.Height (13 when it is 0).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/CanvasDevice.h"
#include "platform/ui/Graphics.h"

namespace kv {

class TBitmap;
class TControl;

KV_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);
KV_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
        bsDiagCross);

class TPen : public TPersistent {
    KV_CLASS(TPen, TPersistent)
public:
    TPen() = default;
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    int Width() const { return width_; }
    void SetWidth(int value);  // at least 1
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle value);
    void Assign(const TPersistent* source) override;

    TNotifyEvent OnChange;

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
};

class TBrush : public TPersistent {
    KV_CLASS(TBrush, TPersistent)
public:
    TBrush() = default;
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle value);
    void Assign(const TPersistent* source) override;

    TNotifyEvent OnChange;

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

class TCanvas : public TPersistent {
    KV_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;

    TFont* Font() const;
    void SetFont(TFont* value) { Font()->Assign(value); }
    TBrush* Brush() const { return brush_.get(); }
    void SetBrush(TBrush* value) { brush_->Assign(value); }
    TPen* Pen() const { return pen_.get(); }
    void SetPen(TPen* value) { pen_->Assign(value); }
    // ---- the device (CanvasDevice.h)
    // What the canvas draws on. A canvas without a device set draws on its own: a bitmap's
    // canvas on the bitmap's pixels, any other canvas on a recording device.
    TCanvasDevice& Device() const;
    // Draws on device (not owned; the caller keeps it alive while it is set) from now on;
    // null goes back to the canvas's own device. The clip starts again as the new device's
    // whole surface.
    void SetDevice(TCanvasDevice* device);
    // Point (0, 0) of the canvas in device coordinates.
    TPoint Origin() const;
    void SetOrigin(TPoint origin);
    // Narrows the clip rectangle to rect (canvas coordinates); nothing is drawn outside it.
    void IntersectClipRect(const TRect& rect);
    // Saves device, origin, clip, pen, brush and font; RestoreState brings back the last saved
    // (EInvalidOperation when nothing is saved).
    void SaveState();
    void RestoreState();

    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint value) { penPos_ = value; }

    // Lines in the pen's colour (the end point itself is not drawn, as on the platform).
    void MoveTo(int x, int y) { penPos_ = Point(x, y); }
    void LineTo(int x, int y);
    // The rectangle (right and bottom edges excluded) in the brush's colour.
    void FillRect(const TRect& rect);
    // A one-pixel frame in the brush's colour.
    void FrameRect(const TRect& rect);
    // A frame in the pen's colour filled with the brush (bsClear: frame only).
    void Rectangle(const TRect& rect);
    // Draws bitmap with its top-left corner at (x, y). A transparent bitmap leaves the pixels
    // of its transparent colour out.
    void Draw(int x, int y, const TBitmap* bitmap);
    // Draws bitmap at (x, y) in the given mode (transparent, or embossed as disabled).
    void Draw(int x, int y, const TBitmap* bitmap, TBitmapDrawMode mode);
    // A closed polygon in the pen's colour, filled with the brush (bsClear: outline only).
    void Polygon(const std::vector<TPoint>& points);
    // A native piece of the desktop style (option.Rect in canvas coordinates).
    void DrawStyle(const TStyleOption& option);
    // The dotted focus rectangle.
    void DrawFocusRect(const TRect& rect);
    // Copies sourceRect of source into dest (same size; no stretching).
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);
    // Paints the brush's colour wherever the monochrome mask is black and leaves the pixels
    // where it is white: what the platform's raster operation 0x00E20746 does with a mask
    // drawn in black on white.
    void FillMask(int x, int y, const TBitmap& mask);

    // A pixel; -1 outside the surface or on a canvas without pixels.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    int TextWidth(std::string_view text) const;
    int TextHeight(std::string_view text) const;
    TSize TextExtent(std::string_view text) const;
    // Draws one line of text with its top-left corner at (x, y); moves the pen to its end.
    void TextOut(int x, int y, const std::string& text);
    // As TextOut, clipped to rect (the record keeps the clipped bounds).
    void TextRect(const TRect& rect, int x, int y, const std::string& text);

    // The clip rectangle in canvas coordinates: the device's surface (a bitmap's bounds; all
    // but unbounded for a recorder) narrowed by IntersectClipRect.
    TRect ClipRect() const;

    // What the canvas's recording device (its own, or the one set) kept; empty for devices
    // that do not record.
    const std::vector<TCanvasRecord>& Records() const;
    void ClearRecords();

    TNotifyEvent OnChange;

protected:
    // The pixels drawn on, or null for a canvas that records only.
    virtual TBitmap* Surface() const { return nullptr; }
    // Called before the font is used, so a canvas may follow another font.
    virtual void UpdateFont() const {}
    // The font object itself, without UpdateFont.
    TFont* OwnFont() const { return font_.get(); }
    void Changed();

private:
    struct TSavedState;

    // The device with its clip set for the next operation.
    TCanvasDevice& Prepare() const;
    // The clip in device coordinates.
    TRect DeviceClip() const;
    TRect ToDevice(const TRect& r) const;
    TPoint ToDevice(TPoint p) const { return Point(p.X + origin_.X, p.Y + origin_.Y); }
    TLineStyle LineStyle() const;

    std::unique_ptr<TFont> font_;
    std::unique_ptr<TBrush> brush_;
    std::unique_ptr<TPen> pen_;
    TPoint penPos_;
    TCanvasDevice* device_ = nullptr;
    mutable std::unique_ptr<TCanvasDevice> ownDevice_;
    TPoint origin_;
    std::optional<TRect> clip_;  // device coordinates; none: the device's whole surface
    std::vector<TSavedState> saved_;
};

// The canvas of a control (TControl::Canvas): Paint draws on it while PaintTo points it at the
// target's device; on its own it records. Its font follows the control's font (taken again whenever
// the control's font changed), so a handler may set the canvas's font for one drawing and the
// control's next font change still reaches it.
class TControlCanvas : public TCanvas {
    KV_CLASS(TControlCanvas, TCanvas)
public:
    explicit TControlCanvas(TControl* control = nullptr);
    ~TControlCanvas() override;

    TControl* Control() const { return control_; }
    void SetControl(TControl* control);

protected:
    void UpdateFont() const override;

private:
    TControl* control_ = nullptr;
    mutable std::unique_ptr<TFont> seen_;  // the control's font when the canvas last took it
};

// A one-pixel 3-D edge just inside rect: topLeft on the left and top sides, bottomRight on the
// right and bottom ones (a raised edge is light then dark, a sunk one the other way). The pen
// keeps the second colour.
void Frame3D(TCanvas& canvas, const TRect& rect, TColor topLeft, TColor bottomRight);

// A control's line of text at (x, y) with a clear brush, in the canvas's font; a disabled
// control's text is embossed (highlight one pixel down and right, grey on top). The brush stays
// clear and the font's colour changes only for the disabled text.
void DrawControlText(TCanvas& canvas, int x, int y, const std::string& text, bool enabled);

// A caption with accelerator marks, as controls show it: a single "&" marks the character after
// it and is not shown, "&&" shows one "&". Text is what shows; the first marked character
// (the one the accelerator key matches) takes the bytes [Accel, Accel + AccelLength) of Text,
// AccelLength 0 when there is none.
struct TAccelText {
    std::string Text;
    std::size_t Accel = 0;
    std::size_t AccelLength = 0;
};
TAccelText ParseAccelText(std::string_view caption);

// DrawControlText for a caption with accelerator marks (labels, buttons, check and radio
// boxes, group boxes, tabs): draws the shown text with a line under the marked character's
// extent, on the last row of the text's line, in the text's colour (embossed with it when
// disabled). Callers measure the caption as StripHotkey shows it.
void DrawAccelText(TCanvas& canvas, int x, int y, std::string_view caption, bool enabled);

}  // namespace kv
