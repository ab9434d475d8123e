/*
 * Implements pens, brushes and a canvas that draws through a device. Each drawing call moves its
 * logical coordinates by the origin into device space and normalises rectangles. It skips work
 * that lies wholly outside the clip, then hands the shape to the device with the current clip set
 * and fires OnChange. The device is one set explicitly, or else one the canvas makes on first use:
 * a bitmap device over Surface(), or a recording device whose records Records() exposes. SaveState
 * and RestoreState stack the device, origin, clip, font, pen and brush so that helpers such as
 * DrawAccelText can change them for a while.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/ui/Bitmap.h"
#include "platform/ui/BitmapDevice.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgetset.h"

namespace kv {

namespace {

// Swaps corners given backwards: (10, 5, 2, 1) becomes (2, 1, 10, 5).
TRect Normalized(const TRect& r) {
    return TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                 std::max(r.Top, r.Bottom)};
}

}  // namespace

// ---- pens and brushes

KV_PUBLISHED(TPen) {
    b.Property("Color", &T::Color, &T::SetColor).Type(ColorTypeInfo()).Default(clBlack);
    b.Property("Style", &T::Style, &T::SetStyle).Default(psSolid);
    b.Property("Width", &T::Width, &T::SetWidth).Default(1);
}

// These setters fire OnChange only when the value really changes.
void TPen::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    OnChange(this);
}

void TPen::SetWidth(int value) {
    // Widths below 1 are stored as 1, so 0 and -3 both give 1.
    value = std::max(value, 1);
    if (width_ == value) return;
    width_ = value;
    OnChange(this);
}

void TPen::SetStyle(TPenStyle value) {
    if (style_ == value) return;
    style_ = value;
    OnChange(this);
}

// The fields are copied directly, so a pen assignment fires one OnChange instead of three. Any
// other source goes to the base Assign.
void TPen::Assign(const TPersistent* source) {
    const auto* pen = dynamic_cast<const TPen*>(source);
    if (pen == nullptr) return TPersistent::Assign(source);
    color_ = pen->color_;
    width_ = pen->width_;
    style_ = pen->style_;
    OnChange(this);
}

KV_PUBLISHED(TBrush) {
    b.Property("Color", &T::Color, &T::SetColor).Type(ColorTypeInfo()).Default(clWhite);
    b.Property("Style", &T::Style, &T::SetStyle).Default(bsSolid);
}

void TBrush::SetColor(TColor value) {
    // A colour makes a clear brush paint again, as on the platform, even the colour it had.
    if (color_ == value && style_ != bsClear) return;
    color_ = value;
    if (style_ == bsClear) style_ = bsSolid;
    OnChange(this);
}

void TBrush::SetStyle(TBrushStyle value) {
    if (style_ == value) return;
    style_ = value;
    OnChange(this);
}

void TBrush::Assign(const TPersistent* source) {
    const auto* brush = dynamic_cast<const TBrush*>(source);
    if (brush == nullptr) return TPersistent::Assign(source);
    color_ = brush->color_;
    style_ = brush->style_;
    OnChange(this);
}

// ---- TCanvas

KV_PUBLISHED(TCanvas) {}

// Pen and brush settings are kept as plain values, and the font as a copy of its own.
struct TCanvas::TSavedState {
    TCanvasDevice* device = nullptr;
    TPoint origin;
    std::optional<TRect> clip;
    std::unique_ptr<TFont> font;
    TColor penColor = clBlack;
    int penWidth = 1;
    TPenStyle penStyle = psSolid;
    TColor brushColor = clWhite;
    TBrushStyle brushStyle = bsSolid;
};

TCanvas::TCanvas()
    : font_(std::make_unique<TFont>()),
      brush_(std::make_unique<TBrush>()),
      pen_(std::make_unique<TPen>()) {}

TCanvas::~TCanvas() = default;

TFont* TCanvas::Font() const {
    UpdateFont();
    return font_.get();
}

void TCanvas::Changed() {
    OnChange(this);
}

// ---- the device, the origin and the clip

TCanvasDevice& TCanvas::Device() const {
    // An explicitly set device wins. Otherwise the canvas's own device is made once, on first use,
    // and kept: a bitmap device if Surface() exists at that moment, else a recording device.
    if (device_ != nullptr) return *device_;
    if (ownDevice_ == nullptr) {
        if (TBitmap* surface = Surface()) {
            ownDevice_ = std::make_unique<TBitmapDevice>(*surface);
        } else {
            ownDevice_ = std::make_unique<TRecordingDevice>();
        }
    }
    return *ownDevice_;
}

// A clip belongs to the device it was set for.
void TCanvas::SetDevice(TCanvasDevice* device) {
    device_ = device;
    clip_.reset();
}

TPoint TCanvas::Origin() const {
    return origin_;
}

void TCanvas::SetOrigin(TPoint origin) {
    origin_ = origin;
}

// The origin is added, so with origin (10, 20) the rectangle (0, 0, 5, 5) maps to (10, 20, 15,
// 25).
TRect TCanvas::ToDevice(const TRect& r) const {
    return OffsetRect(r, origin_.X, origin_.Y);
}

// With no clip set, the whole device is drawable.
TRect TCanvas::DeviceClip() const {
    return clip_ ? *clip_ : Device().Bounds();
}

TRect TCanvas::ClipRect() const {
    // Reported back in logical coordinates by taking the origin off again.
    return OffsetRect(DeviceClip(), -origin_.X, -origin_.Y);
}

void TCanvas::IntersectClipRect(const TRect& rect) {
    // Clips only narrow, since each one is intersected with the current clip. Only RestoreState or
    // SetDevice widens it again.
    clip_ = IntersectRect(DeviceClip(), ToDevice(Normalized(rect)));
}

void TCanvas::SaveState() {
    TSavedState state;
    state.device = device_;
    state.origin = origin_;
    state.clip = clip_;
    state.font = std::make_unique<TFont>();
    // Read through Font(), so a control canvas first takes on its control's current font.
    state.font->Assign(Font());
    state.penColor = pen_->Color();
    state.penWidth = pen_->Width();
    state.penStyle = pen_->Style();
    state.brushColor = brush_->Color();
    state.brushStyle = brush_->Style();
    saved_.push_back(std::move(state));
}

void TCanvas::RestoreState() {
    // Values are restored through the setters, so OnChange fires only for those that differ. The
    // brush colour is set before the style because SetColor turns a clear brush solid; a saved
    // bsClear is then put back.
    if (saved_.empty()) throw EInvalidOperation("The canvas has no saved state to restore");
    TSavedState state = std::move(saved_.back());
    saved_.pop_back();
    device_ = state.device;
    origin_ = state.origin;
    clip_ = state.clip;
    if (!OwnFont()->Equals(*state.font)) OwnFont()->Assign(state.font.get());
    pen_->SetColor(state.penColor);
    pen_->SetWidth(state.penWidth);
    pen_->SetStyle(state.penStyle);
    brush_->SetColor(state.brushColor);
    brush_->SetStyle(state.brushStyle);
}

TCanvasDevice& TCanvas::Prepare() const {
    TCanvasDevice& device = Device();
    // The device holds a single clip, so it is set again right before every drawing call.
    device.SetClip(DeviceClip());
    return device;
}

TLineStyle TCanvas::LineStyle() const {
    const TPenStyle style = pen_->Style();
    // Any style other than psSolid and psInsideFrame draws dashed. The callers deal with psClear
    // before using this.
    return TLineStyle{pen_->Color(), pen_->Width(), style != psSolid && style != psInsideFrame};
}

const std::vector<TCanvasRecord>& TCanvas::Records() const {
    // A canvas whose device does not record gets this shared empty list.
    static const std::vector<TCanvasRecord> kNone;
    const auto* recorder = dynamic_cast<const TRecordingDevice*>(&Device());
    return recorder != nullptr ? recorder->Records() : kNone;
}

void TCanvas::ClearRecords() {
    if (auto* recorder = dynamic_cast<TRecordingDevice*>(&Device())) recorder->ClearRecords();
}

// ---- drawing

void TCanvas::FillRect(const TRect& rect) {
    // A clear brush fills nothing. When cutting to the clip leaves nothing, no change fires
    // either.
    if (brush_->Style() == bsClear) return;
    const TRect r = IntersectRect(ToDevice(Normalized(rect)), DeviceClip());
    if (IsEmptyRect(r)) return;
    Prepare().FillRect(r, brush_->Color());
    Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
    const TRect r = ToDevice(Normalized(rect));
    if (IsEmptyRect(r) || IsEmptyRect(IntersectRect(r, DeviceClip()))) return;
    // The unclipped frame is passed on; the device applies the clip that Prepare sets.
    Prepare().FrameRect(r, brush_->Color());
    Changed();
}

void TCanvas::Rectangle(const TRect& rect) {
    const TRect r = Normalized(rect);
    // The frame is drawn in the pen colour by borrowing the brush. The style is restored
    // separately because SetColor would leave a clear brush solid. With a clear brush, the fill is
    // skipped and only the frame is drawn.
    FillRect(r);
    if (pen_->Style() == psClear) return;
    const TColor brushColor = brush_->Color();
    const TBrushStyle brushStyle = brush_->Style();
    brush_->SetColor(pen_->Color());
    FrameRect(r);
    brush_->SetColor(brushColor);
    brush_->SetStyle(brushStyle);
}

// The end point is left out, as the platform's LineTo does.
void TCanvas::LineTo(int x, int y) {
    const TPoint from = ToDevice(penPos_);
    // The pen position moves even with psClear, so the next LineTo starts here. The clip test
    // below widens the span by the pen width.
    penPos_ = Point(x, y);
    if (pen_->Style() == psClear) return;
    const TPoint to = ToDevice(penPos_);
    const int reach = pen_->Width();
    const TRect span = Rect(std::min(from.X, to.X) - reach, std::min(from.Y, to.Y) - reach,
                            std::max(from.X, to.X) + reach, std::max(from.Y, to.Y) + reach);
    if (IsEmptyRect(IntersectRect(span, DeviceClip()))) return;
    Prepare().Line(from, to, LineStyle());
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    if (points.empty()) return;
    const bool filled = brush_->Style() != bsClear;
    if (!filled && pen_->Style() == psClear) return;
    std::vector<TPoint> moved;
    moved.reserve(points.size());
    TRect span{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (const TPoint& p : points) {
        moved.push_back(ToDevice(p));
        span = Rect(std::min(span.Left, p.X), std::min(span.Top, p.Y), std::max(span.Right, p.X),
                    std::max(span.Bottom, p.Y));
    }
    // The span is collected in logical coordinates, grown by one pixel and then moved. Below, a
    // clear pen is replaced by a 1-pixel outline in the brush colour, so the fill keeps its edge.
    span = ToDevice(Rect(span.Left - 1, span.Top - 1, span.Right + 1, span.Bottom + 1));
    if (IsEmptyRect(IntersectRect(span, DeviceClip()))) return;
    TLineStyle pen = LineStyle();
    if (pen_->Style() == psClear) pen = TLineStyle{brush_->Color(), 1, false};
    Prepare().Polygon(moved, pen, filled ? brush_->Color() : clNone);
    Changed();
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap) {
    if (bitmap == nullptr) return;
    // The mode comes from the bitmap's own Transparent flag.
    Draw(x, y, bitmap,
         bitmap->Transparent() ? TBitmapDrawMode::Transparent : TBitmapDrawMode::Opaque);
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap, TBitmapDrawMode mode) {
    if (bitmap == nullptr || bitmap->Empty()) return;
    const TPoint at = ToDevice(Point(x, y));
    // Embossed drawing reaches one pixel further right and down, so the clip test uses the grown
    // area.
    const int grow = mode == TBitmapDrawMode::Disabled ? 1 : 0;  // the embossed highlight
    const TRect area = Bounds(at.X, at.Y, bitmap->Width() + grow, bitmap->Height() + grow);
    if (IsEmptyRect(IntersectRect(area, DeviceClip()))) return;
    Prepare().DrawBitmap(at, *bitmap, mode);
    Changed();
}

// The part of the source is taken into a picture of its own first, so that copying within one
// bitmap reads the pixels as they were. A source without pixels gives a picture that draws
// nothing on pixels (a recorder still notes where it went).
void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
    const TRect d = Normalized(dest);
    const TRect s = Normalized(sourceRect);
    // Only the overlap of the two sizes is copied, with no stretching: a 10 x 10 destination from
    // a 4 x 6 source copies 4 x 6. A source without a surface instead gives a fully transparent
    // black picture of the destination's size.
    const int w = std::min(d.Width(), s.Width());
    const int h = std::min(d.Height(), s.Height());
    if (w <= 0 || h <= 0) return;
    TBitmap part(w, h);
    const TBitmap* from = source.Surface();
    if (from == nullptr) {
        part.SetTransparentColor(clBlack);
        part.SetTransparent(true);
        part.SetSize(d.Width(), d.Height());
    } else {
        for (int yy = 0; yy < h; ++yy) {
            for (int xx = 0; xx < w; ++xx) {
                const TColor c = from->Pixel(s.Left + xx, s.Top + yy);
                // Pixels the source reports as invalid are left as the new bitmap's own.
                if (c != kInvalidColor) part.PutPixel(xx, yy, c);
            }
        }
    }
    Draw(d.Left, d.Top, &part,
         from == nullptr ? TBitmapDrawMode::Transparent : TBitmapDrawMode::Opaque);
}

void TCanvas::FillMask(int x, int y, const TBitmap& mask) {
    const TPoint at = ToDevice(Point(x, y));
    if (IsEmptyRect(IntersectRect(Bounds(at.X, at.Y, mask.Width(), mask.Height()), DeviceClip())))
        return;
    // The brush colour is painted through the mask.
    Prepare().FillMask(at, mask, brush_->Color());
    Changed();
}

void TCanvas::DrawStyle(const TStyleOption& option) {
    TStyleOption moved = option;
    // Only the option's rectangle is moved into device space.
    moved.Rect = ToDevice(option.Rect);
    if (IsEmptyRect(IntersectRect(moved.Rect, DeviceClip()))) return;
    Prepare().Style(moved);
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    TStyleOption option;
    option.Element = TStyleElement::FocusRect;
    option.Rect = rect;
    DrawStyle(option);
}

TColor TCanvas::Pixels(int x, int y) const {
    const TPoint at = ToDevice(Point(x, y));
    // Reading is not clipped; SetPixels below ignores points outside the clip.
    return Device().Pixel(at.X, at.Y);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    const TPoint at = ToDevice(Point(x, y));
    if (!DeviceClip().Contains(at)) return;
    Device().SetPixel(at.X, at.Y, color);
    Changed();
}

TSize TCanvas::TextExtent(std::string_view text) const {
    // Measured by the widget set with Font(), which first syncs a control canvas's font.
    const TTextExtent extent = Widgetset().TextExtent(*Font(), text);
    return TSize{extent.Width, extent.Height};
}

int TCanvas::TextWidth(std::string_view text) const {
    return TextExtent(text).cx;
}

int TCanvas::TextHeight(std::string_view text) const {
    return TextExtent(text).cy;
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    const TSize size = TextExtent(text);
    // The text is clipped to its own extent, and the pen then moves to its right end on the same
    // row.
    TextRect(Bounds(x, y, size.cx, size.cy), x, y, text);
    penPos_ = Point(x + size.cx, y);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
    const TSize size = TextExtent(text);
    const TRect clip = IntersectRect(ToDevice(Normalized(rect)), DeviceClip());
    const TPoint at = ToDevice(Point(x, y));
    if (IsEmptyRect(IntersectRect(Bounds(at.X, at.Y, size.cx, size.cy), clip))) return;
    // A clear brush passes clNone, so no background is drawn behind the text.
    Prepare().Text(at, clip, text, *Font(), brush_->Style() == bsClear ? clNone : brush_->Color());
    Changed();
}

// ---- TControlCanvas

KV_PUBLISHED(TControlCanvas) {}

TControlCanvas::TControlCanvas(TControl* control) : control_(control) {}

TControlCanvas::~TControlCanvas() = default;

void TControlCanvas::SetControl(TControl* control) {
    control_ = control;
    // Forgetting the last font seen makes the next UpdateFont copy the new control's font.
    seen_.reset();
}

void TControlCanvas::UpdateFont() const {
    if (control_ == nullptr) return;
    const TFont* current = control_->Font();
    // The control's font is copied only when it differs from the last one seen, so repeated Font()
    // calls do not assign it again.
    if (seen_ != nullptr && seen_->Equals(*current)) return;
    if (seen_ == nullptr) seen_ = std::make_unique<TFont>();
    seen_->Assign(current);
    OwnFont()->Assign(current);
}

void Frame3D(TCanvas& canvas, const TRect& rect, TColor topLeft, TColor bottomRight) {
    // LineTo leaves out end points, so ending the last line at left - 1 lets the bottom row reach
    // column left. In a 23 x 22 rectangle, topLeft covers column 0 and row 0 up to x 21, and
    // bottomRight covers column 22 and row 21.
    const int right = rect.Right - 1;
    const int bottom = rect.Bottom - 1;
    canvas.Pen()->SetColor(topLeft);
    canvas.MoveTo(rect.Left, bottom);
    canvas.LineTo(rect.Left, rect.Top);
    canvas.LineTo(right, rect.Top);
    canvas.Pen()->SetColor(bottomRight);
    canvas.LineTo(right, bottom);
    canvas.LineTo(rect.Left - 1, bottom);
}

void DrawControlText(TCanvas& canvas, int x, int y, const std::string& text, bool enabled) {
    // The brush is left clear after the call. Disabled text is a highlight copy one pixel down and
    // right under grey text, and the font colour is put back afterwards.
    canvas.Brush()->SetStyle(bsClear);
    if (!enabled) {
        const TColor color = canvas.Font()->Color();
        canvas.Font()->SetColor(clBtnHighlight);
        canvas.TextOut(x + 1, y + 1, text);
        canvas.Font()->SetColor(clGrayText);
        canvas.TextOut(x, y, text);
        canvas.Font()->SetColor(color);
        return;
    }
    canvas.TextOut(x, y, text);
}

// "&File" gives Text "File", Accel 0 and AccelLength 1. "&&" gives "&". Only the first single &
// marks a character, and a trailing & is dropped. AccelLength is the byte length of the marked
// character's UTF-8 sequence, cut to what remains of the caption.
TAccelText ParseAccelText(std::string_view caption) {
    TAccelText result;
    bool marked = false;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            result.Text += caption[i];
            continue;
        }
        if (i + 1 >= caption.size()) break;  // a trailing "&" marks nothing and is not shown
        if (caption[i + 1] == '&') {
            result.Text += '&';
            ++i;
            continue;
        }
        // A later single & is dropped; its character is still added as plain text on the next
        // pass.
        if (marked) continue;
        marked = true;
        // The whole UTF-8 sequence of the marked character.
        const auto lead = static_cast<unsigned char>(caption[i + 1]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        length = std::min(length, caption.size() - (i + 1));
        result.Accel = result.Text.size();
        result.AccelLength = length;
    }
    return result;
}

void DrawAccelText(TCanvas& canvas, int x, int y, std::string_view caption, bool enabled) {
    const TAccelText shown = ParseAccelText(caption);
    DrawControlText(canvas, x, y, shown.Text, enabled);
    if (shown.AccelLength == 0) return;
    const std::string_view text = shown.Text;
    // The underline spans the pixel width of the marked bytes, measured after the text before
    // them, on the last row of the text height.
    const int left = x + canvas.TextWidth(text.substr(0, shown.Accel));
    const int right = left + canvas.TextWidth(text.substr(shown.Accel, shown.AccelLength));
    const int bottom = y + canvas.TextHeight(text) - 1;
    const auto underline = [&](int dx, TColor color) {
        canvas.Pen()->SetStyle(psSolid);
        canvas.Pen()->SetWidth(1);
        canvas.Pen()->SetColor(color);
        canvas.MoveTo(left + dx, bottom + dx);
        canvas.LineTo(right + dx, bottom + dx);
    };
    canvas.SaveState();  // the caller's pen stays as it was
    if (enabled) {
        underline(0, canvas.Font()->Color());
    } else {
        // Disabled captions get the same highlight-then-grey emboss that DrawControlText gives the
        // text.
        underline(1, clBtnHighlight);
        underline(0, clGrayText);
    }
    canvas.RestoreState();
}

}  // namespace kv
