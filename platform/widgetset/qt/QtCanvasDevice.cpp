/*
 * Carries out the canvas device's drawing calls on a borrowed QPainter, converting rectangles,
 * colours and fonts on the way. Platform rectangles exclude their right and bottom edges, so each
 * one becomes a Qt origin and size. Bitmaps are copied pixel by pixel into ARGB QImages, with
 * transparent, embossed-disabled and mask variants. Style maps a TStyleOption onto QStyle's
 * options and state flags and draws the matching primitive, control or complex control. Each call
 * that changes pen, brush, clip or font saves and restores the painter, so no setting leaks into
 * the next call.
 */
#include "platform/widgetset/qt/QtCanvasDevice.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QImage>
#include <QPolygon>
#include <QStyle>
#include <QStyleOption>

#include "platform/ui/Bitmap.h"
#include "platform/widgetset/qt/QtConvert.h"

namespace kv {

namespace {

// Right and Bottom are exclusive: Rect(2, 3, 10, 8) becomes QRect(2, 3, 8, 5).
QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// The picture's pixels; the transparent colour's pixels clear when transparent is set.
QImage ToImage(const TBitmap& bitmap, bool transparent) {
    // Each pixel is written below, so the image does not need filling first.
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    // The transparent colour is compared after ColorToRGB resolves it, so a system colour matches
    // the RGB value stored in the pixels.
    const TColor skip = ColorToRGB(bitmap.TransparentColor());
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor pixel = bitmap.Pixel(x, y);
            if (transparent && pixel == skip) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            // Other pixels are stored fully opaque.
            line[x] = ToQColor(pixel).rgb();
        }
    }
    return image;
}

// The shape of a picture (its dark pixels, as a disabled glyph shows them) in one colour.
QImage ShapeOf(const TBitmap& bitmap, const QColor& color) {
    // Starts fully transparent, because only pixels dark enough are painted.
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const TColor skip = ColorToRGB(bitmap.TransparentColor());
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor pixel = bitmap.Pixel(x, y);
            if (pixel == skip) continue;
            const QColor c = ToQColor(pixel);
            // Only pixels whose grey level is below 192 take the colour: black (0) is painted,
            // white (255) is left clear.
            if (qGray(c.rgb()) < 192) line[x] = color.rgb();
        }
    }
    return image;
}

// Turns the option's flags into QStyle state bits. A button that is not down is marked raised, and
// the check state is exactly one of on, no-change (grayed) and off, with Checked taking precedence
// over Grayed.
QStyle::State StateOf(const TStyleOption& option) {
    QStyle::State state = QStyle::State_None;
    if (option.Enabled) state |= QStyle::State_Enabled;
    if (option.Down)
        state |= QStyle::State_Sunken;
    else
        state |= QStyle::State_Raised;
    if (option.Hot) state |= QStyle::State_MouseOver;
    if (option.Focused) state |= QStyle::State_HasFocus;
    if (option.Checked)
        state |= QStyle::State_On;
    else if (option.Grayed)
        state |= QStyle::State_NoChange;
    else
        state |= QStyle::State_Off;
    if (option.Selected) state |= QStyle::State_Selected;
    return state;
}

// Any direction other than up, left or right gives the down arrow.
QStyle::PrimitiveElement ArrowOf(TStyleDirection direction) {
    switch (direction) {
        case TStyleDirection::Up:
            return QStyle::PE_IndicatorArrowUp;
        case TStyleDirection::Left:
            return QStyle::PE_IndicatorArrowLeft;
        case TStyleDirection::Right:
            return QStyle::PE_IndicatorArrowRight;
        default:
            return QStyle::PE_IndicatorArrowDown;
    }
}

// Tabs on any side other than bottom, left or right are drawn as top tabs.
QTabBar::Shape TabShapeOf(TStyleSide side) {
    switch (side) {
        case TStyleSide::Bottom:
            return QTabBar::RoundedSouth;
        case TStyleSide::Left:
            return QTabBar::RoundedWest;
        case TStyleSide::Right:
            return QTabBar::RoundedEast;
        default:
            return QTabBar::RoundedNorth;
    }
}

}  // namespace

// The application style is read once here and used for every later Style call on this device.
TQtCanvasDevice::TQtCanvasDevice(QPainter& painter, QSize size, QWidget* widget)
    : painter_(painter), size_(size), widget_(widget), style_(QApplication::style()) {}

TRect TQtCanvasDevice::Bounds() const {
    return Rect(0, 0, size_.width(), size_.height());
}

void TQtCanvasDevice::SetClip(const TRect& clip) {
    painter_.setClipRect(ToQRect(clip));
}

void TQtCanvasDevice::FillRect(const TRect& rect, TColor color) {
    painter_.fillRect(ToQRect(rect), ToQColor(color));
}

void TQtCanvasDevice::FrameRect(const TRect& rect, TColor color) {
    const QRect r = ToQRect(rect);
    // An empty or inverted rectangle draws nothing.
    if (r.width() <= 0 || r.height() <= 0) return;
    const QColor c = ToQColor(color);
    // QRect::bottom() and right() are the last pixel inside, so all four one-pixel strips lie
    // within the rectangle. For Rect(0, 0, 4, 3) the rows are y 0 and 2 and the columns x 0 and 3.
    painter_.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    painter_.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    painter_.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    painter_.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

void TQtCanvasDevice::Line(TPoint from, TPoint to, const TLineStyle& pen) {
    const int dx = to.X - from.X;
    const int dy = to.Y - from.Y;
    // A zero-length line draws nothing, not even its start pixel.
    if (dx == 0 && dy == 0) return;
    QPen qpen(ToQColor(pen.Color));
    qpen.setWidth(std::max(pen.Width, 1));
    qpen.setCapStyle(Qt::SquareCap);
    if (pen.Dashed) qpen.setStyle(Qt::DotLine);
    painter_.save();
    // Antialiasing is off so lines fall on whole pixels and the one-pixel shortening below is
    // exact.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(qpen);
    // The end point itself is not drawn: the line stops one pixel before it.
    const QPoint end(to.X - (dx > 0) + (dx < 0), to.Y - (dy > 0) + (dy < 0));
    painter_.drawLine(QPoint(from.X, from.Y), end);
    painter_.restore();
}

void TQtCanvasDevice::Polygon(const std::vector<TPoint>& points, const TLineStyle& pen,
                              TColor fill) {
    QPolygon polygon;
    for (const TPoint& p : points)
        polygon << QPoint(p.X, p.Y);
    painter_.save();
    QPen qpen(ToQColor(pen.Color));
    qpen.setWidth(std::max(pen.Width, 1));
    painter_.setPen(qpen);
    // clNone as the fill draws only the outline.
    painter_.setBrush(fill == clNone ? QBrush(Qt::NoBrush) : QBrush(ToQColor(fill)));
    painter_.drawPolygon(polygon);
    painter_.restore();
}

void TQtCanvasDevice::Text(TPoint origin, const TRect& clip, std::string_view text,
                           const TFont& font, TColor background) {
    const QString qtext = ToQString(text);
    const QFont& qfont = ToQFont(font);
    const QFontMetrics metrics(qfont);
    painter_.save();
    // Intersecting with the current clip narrows any clip SetClip set and never widens it.
    painter_.setClipRect(ToQRect(clip), Qt::IntersectClip);
    // The background covers exactly the text's advance width and the font's line height from
    // origin.
    if (background != clNone)
        painter_.fillRect(
            QRect(origin.X, origin.Y, metrics.horizontalAdvance(qtext), metrics.height()),
            ToQColor(background));
    painter_.setFont(qfont);
    painter_.setPen(ToQColor(font.Color()));
    // origin is the text's top-left corner; the baseline lies one ascent below it.
    painter_.drawText(QPoint(origin.X, origin.Y + metrics.ascent()), qtext);
    painter_.restore();
}

void TQtCanvasDevice::DrawBitmap(TPoint origin, const TBitmap& bitmap, TBitmapDrawMode mode) {
    // An empty bitmap draws nothing in any mode.
    if (bitmap.Empty()) return;
    if (mode == TBitmapDrawMode::Disabled) {
        // Embossed as the platform shows disabled glyphs: the shape in the highlight colour one
        // pixel down and right, in the shadow colour on top.
        painter_.drawImage(QPoint(origin.X + 1, origin.Y + 1),
                           ShapeOf(bitmap, ToQColor(clBtnHighlight)));
        painter_.drawImage(QPoint(origin.X, origin.Y), ShapeOf(bitmap, ToQColor(clBtnShadow)));
        return;
    }
    // The bitmap's own Transparent flag makes it transparent even in modes that do not ask for it.
    const bool transparent = mode == TBitmapDrawMode::Transparent || bitmap.Transparent();
    painter_.drawImage(QPoint(origin.X, origin.Y), ToImage(bitmap, transparent));
}

void TQtCanvasDevice::FillMask(TPoint origin, const TBitmap& mask, TColor color) {
    QImage image(mask.Width(), mask.Height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The mask colour is resolved and converted once, not per pixel.
    const QRgb paint = ToQColor(color).rgb();
    for (int y = 0; y < mask.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < mask.Width(); ++x)
            if (ColorToRGB(mask.Pixel(x, y)) == 0) line[x] = paint;
    }
    painter_.drawImage(QPoint(origin.X, origin.Y), image);
}

void TQtCanvasDevice::Style(const TStyleOption& option) {
    const QRect rect = ToQRect(option.Rect);
    // Nothing is drawn for an empty rectangle, whatever the element.
    if (rect.width() <= 0 || rect.height() <= 0) return;
    const QStyle::State state = StateOf(option);
    painter_.save();
    switch (option.Element) {
        case TStyleElement::PushButton: {
            QStyleOptionButton o;
            o.rect = rect;
            o.state = state;
            if (option.Default) o.features |= QStyleOptionButton::DefaultButton;
            // Only the bevel is drawn; the caption and focus are left to the caller.
            style_->drawControl(QStyle::CE_PushButtonBevel, &o, &painter_, widget_);
            break;
        }
        case TStyleElement::ToolButton: {
            QStyleOption o;
            o.rect = rect;
            o.state = state;
            if (option.Flat) o.state |= QStyle::State_AutoRaise;
            // A flat tool button that is not hot, down or checked has no panel, so nothing is
            // drawn for it.
            if (option.Flat && !option.Hot && !option.Down && !option.Checked) break;
            style_->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &painter_, widget_);
            break;
        }
        case TStyleElement::EditFrame: {
            // The field is filled before the frame, with clBtnFace when disabled, then edged with
            // a sunken one-pixel panel.
            painter_.fillRect(rect, ToQColor(option.Enabled ? clWindow : clBtnFace));
            qDrawShadePanel(&painter_, rect, QApplication::palette(), true, 1);
            break;
        }
        case TStyleElement::CheckMark: {
            QStyleOptionButton o;
            o.rect = rect;
            // The raised and sunken bits are dropped so the style draws only the mark's on, off or
            // no-change state.
            o.state = state & ~(QStyle::State_Sunken | QStyle::State_Raised);
            style_->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &painter_, widget_);
            break;
        }
        case TStyleElement::RadioMark: {
            QStyleOptionButton o;
            o.rect = rect;
            o.state = state & ~(QStyle::State_Sunken | QStyle::State_Raised);
            style_->drawPrimitive(QStyle::PE_IndicatorRadioButton, &o, &painter_, widget_);
            break;
        }
        case TStyleElement::ComboArrow:
        case TStyleElement::ArrowButton: {
            QStyleOptionButton o;
            o.rect = rect;
            o.state = state;
            style_->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &painter_, widget_);
            QStyleOption arrow;
            // The arrow sits 3 pixels inside the button on each side and moves 1 pixel down and
            // right while pressed.
            arrow.rect = rect.adjusted(3, 3, -3, -3);
            if (option.Down) arrow.rect.translate(1, 1);
            arrow.state = state;
            arrow.palette = QApplication::palette();
            // A combo box arrow always points down, whatever Direction holds.
            style_->drawPrimitive(option.Element == TStyleElement::ComboArrow
                                      ? QStyle::PE_IndicatorArrowDown
                                      : ArrowOf(option.Direction),
                                  &arrow, &painter_, widget_);
            break;
        }
        case TStyleElement::Tab: {
            QStyleOptionTab o;
            o.rect = rect;
            // Tabs never draw pressed.
            o.state = state & ~QStyle::State_Sunken;
            o.shape = TabShapeOf(option.Side);
            // Every tab is drawn as a middle tab.
            o.position = QStyleOptionTab::Middle;
            style_->drawControl(QStyle::CE_TabBarTabShape, &o, &painter_, widget_);
            break;
        }
        case TStyleElement::HeaderSection: {
            QStyleOptionHeader o;
            o.rect = rect;
            o.state = state;
            o.orientation = Qt::Horizontal;
            o.position = QStyleOptionHeader::Middle;
            style_->drawControl(QStyle::CE_HeaderSection, &o, &painter_, widget_);
            break;
        }
        case TStyleElement::FocusRect: {
            QStyleOptionFocusRect o;
            o.rect = rect;
            // The focus rectangle is drawn the same whatever the option's state.
            o.state = QStyle::State_KeyboardFocusChange | QStyle::State_Enabled;
            style_->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &painter_, widget_);
            break;
        }
        case TStyleElement::ScrollBar: {
            QStyleOptionSlider o;
            o.rect = rect;
            // Sunken and On are cleared so the bar is not drawn as pressed or checked.
            o.state = state & ~(QStyle::State_Sunken | QStyle::State_On);
            o.orientation = option.Vertical ? Qt::Vertical : Qt::Horizontal;
            // QStyle also needs the horizontal state bit, not only the orientation, for a
            // horizontal bar.
            if (!option.Vertical) o.state |= QStyle::State_Horizontal;
            o.minimum = option.Min;
            // Max is the last value and Page the visible part: Min 0, Max 99, Page 10 gives a
            // range of 0 to 90 with a page step of 10; maximum never falls below Min.
            o.maximum = std::max(option.Min, option.Max - std::max(option.Page, 0) + 1);
            o.pageStep = std::max(option.Page, 1);
            o.singleStep = 1;
            // The position is clamped into that range, so 95 is drawn at 90.
            o.sliderPosition = std::clamp(option.Position, o.minimum, o.maximum);
            o.sliderValue = o.sliderPosition;
            o.subControls = QStyle::SC_All;
            style_->drawComplexControl(QStyle::CC_ScrollBar, &o, &painter_, widget_);
            break;
        }
        case TStyleElement::Bevel: {
            // The platform's panels and bevels are one-pixel 3-D edges.
            qDrawShadePanel(&painter_, rect, QApplication::palette(), option.Down, 1);
            break;
        }
    }
    painter_.restore();
}

}  // namespace kv
