// The drawing device behind a canvas (Canvas.h): what a backend, a bitmap or a recorder does
// with the drawing operations of the controls.
//
// A canvas keeps the pen, brush and font, its origin (translation) and its clip; it hands the
// device finished operations in device coordinates, already clipped to the canvas's clip
// rectangle (the device still clips to its own surface). Devices:
// - TRecordingDevice (RecordingDevice.h): keeps every operation as a TCanvasRecord, so headless
//   tests can check what a control drew;
// - TBitmapDevice (BitmapDevice.h): writes the pixels of a TBitmap and records text;
// - a desktop backend's device paints on its window (QPainter and the toolkit's style).
//
// Besides plain shapes a device draws the native pieces of the desktop style (Style): a
// backend draws them as its toolkit does; the bitmap device draws them with 3-D edges.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphics.h"

namespace kv {

class TBitmap;

// Native pieces of the desktop style.
enum class TStyleElement {
    PushButton,     // a push button's face and edge
    ToolButton,     // a tool or speed button's face (flat buttons show an edge only when Hot)
    EditFrame,      // the sunk frame and background of edits, memos, list boxes, grids
    CheckMark,      // a check box's box with its mark
    RadioMark,      // a radio button's circle with its dot
    ComboArrow,     // the drop-down button of a combo box
    ArrowButton,    // an arrow button (spin edits, scroll bars); Direction gives the arrow
    Tab,            // one tab of a page control; Side gives where the tabs stand
    HeaderSection,  // one section of a list view's or grid's header
    FocusRect,      // the dotted focus rectangle
    ScrollBar,      // a whole scroll bar (Vertical; Min, Max, Page, Position)
    Bevel,          // a panel's or bevel's edge (Down: lowered)
};

enum class TStyleDirection { Up, Down, Left, Right };
enum class TStyleSide { Top, Bottom, Left, Right };

// One native piece to draw, with the state it shows.
struct TStyleOption {
    TStyleElement Element = TStyleElement::PushButton;
    TRect Rect;
    bool Enabled = true;
    bool Down = false;      // pressed, lowered, or the list of a combo box dropped down
    bool Hot = false;       // the mouse is over it
    bool Focused = false;   // the control has the focus
    bool Checked = false;   // check and radio marks, checked tool buttons
    bool Grayed = false;    // a check box in the grayed state
    bool Selected = false;  // the selected tab
    bool Default = false;   // the default push button
    bool Flat = false;      // flat tool buttons
    bool Vertical = false;  // scroll bars
    TStyleDirection Direction = TStyleDirection::Down;
    TStyleSide Side = TStyleSide::Top;
    int Min = 0;  // scroll bars
    int Max = 0;
    int Page = 0;
    int Position = 0;
};

// How a bitmap is drawn.
enum class TBitmapDrawMode {
    Opaque,       // every pixel
    Transparent,  // without the pixels of the bitmap's transparent colour
    Disabled,     // the picture's shape embossed, as a disabled glyph shows
};

// Pen settings a line is drawn with.
struct TLineStyle {
    TColor Color = clBlack;
    int Width = 1;
    bool Dashed = false;
};

// One drawing operation as a recording device kept it. Rectangles are in device coordinates.
struct TCanvasRecord {
    enum class TKind { Text, FillRect, FrameRect, Line, Draw, Polygon, Style };
    TKind Kind = TKind::Text;
    TRect Rect;              // text: its bounds; line: from (Left, Top) to (Right, Bottom);
                             // draw: where the bitmap went; polygon: the points' bounds
    std::string Text;        // the text drawn
    TColor Color = clBlack;  // text: font colour; fills: brush colour; frames, lines: pen colour
    TColor Background = clNone;  // text: the brush colour behind it (clNone for bsClear);
                                 // polygon: the fill (clNone for none)
    std::string FontName;
    int FontHeight = 0;
    TFontStyles FontStyle;
    TBitmapDrawMode DrawMode = TBitmapDrawMode::Opaque;  // draw
    std::vector<TPoint> Points;                          // polygon
    TStyleOption Style;                                  // style
};

class TCanvasDevice {
public:
    virtual ~TCanvasDevice() = default;

    // The surface in device coordinates (a bitmap's size; a window's client area; a recorder
    // answers what it was given).
    virtual TRect Bounds() const = 0;
    // Every later operation is clipped to clip (device coordinates) until the next call.
    virtual void SetClip(const TRect& clip) = 0;

    virtual void FillRect(const TRect& rect, TColor color) = 0;
    // A one-pixel frame just inside rect.
    virtual void FrameRect(const TRect& rect, TColor color) = 0;
    // The end point itself is not drawn.
    virtual void Line(TPoint from, TPoint to, const TLineStyle& pen) = 0;
    // A closed polygon: filled with fill unless it is clNone, outlined with pen.
    virtual void Polygon(const std::vector<TPoint>& points, const TLineStyle& pen, TColor fill) = 0;
    // One line of text with its top-left corner at origin, clipped to clip; background is the
    // colour behind the text's cells, or clNone for none.
    virtual void Text(TPoint origin, const TRect& clip, std::string_view text, const TFont& font,
                      TColor background) = 0;
    virtual void DrawBitmap(TPoint origin, const TBitmap& bitmap, TBitmapDrawMode mode) = 0;
    // Paints color where the monochrome mask is black, leaves the pixels where it is white.
    virtual void FillMask(TPoint origin, const TBitmap& mask, TColor color) = 0;
    virtual void Style(const TStyleOption& option) = 0;

    // Pixels, for devices that have them: -1 (and no change) on others.
    virtual TColor Pixel(int /*x*/, int /*y*/) const { return -1; }
    virtual void SetPixel(int /*x*/, int /*y*/, TColor /*color*/) {}
};

}  // namespace kv
