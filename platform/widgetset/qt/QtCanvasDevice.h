// The drawing device of the desktop backend: the paint contract's operations on a QPainter,
// the native pieces of the style (TStyleOption) drawn by Qt's QStyle. Windows paint on it in
// their paint events; a picture of a form (QImage) paints on it too.
#pragma once

#include <QPainter>
#include <QRect>

#include "platform/ui/Canvas.h"  // before CanvasDevice.h: Graphics.h includes Canvas.h
#include "platform/ui/CanvasDevice.h"

class QStyle;
class QWidget;

namespace kv {

class TQtCanvasDevice : public TCanvasDevice {
public:
    // painter draws on a surface of the given size; widget (may be null) is what QStyle is
    // told it draws for.
    TQtCanvasDevice(QPainter& painter, QSize size, QWidget* widget = nullptr);

    TRect Bounds() const override;
    void SetClip(const TRect& clip) override;
    void FillRect(const TRect& rect, TColor color) override;
    void FrameRect(const TRect& rect, TColor color) override;
    void Line(TPoint from, TPoint to, const TLineStyle& pen) override;
    void Polygon(const std::vector<TPoint>& points, const TLineStyle& pen, TColor fill) override;
    void Text(TPoint origin, const TRect& clip, std::string_view text, const TFont& font,
              TColor background) override;
    void DrawBitmap(TPoint origin, const TBitmap& bitmap, TBitmapDrawMode mode) override;
    void FillMask(TPoint origin, const TBitmap& mask, TColor color) override;
    void Style(const TStyleOption& option) override;

private:
    QPainter& painter_;
    QSize size_;
    QWidget* widget_;
    QStyle* style_;
};

}  // namespace kv
