// Every picture is drawn on 16 x 16 pixels with a fuchsia background (the transparent colour,
// left in the bottom-left pixel). Pictures of tool-bar buttons carry a second, greyed picture
// for their disabled state.
#include "suite/libs/PnResD5/Glyphs.h"

#include <algorithm>
#include <array>

#include "suite/libs/PnResD5/GlyphDraw.h"

namespace kv::pnres {

namespace {

constexpr int kSize = 16;

constexpr TColor kInk = Rgb(32, 32, 32);
constexpr TColor kPaper = clWhite;
constexpr TColor kPaperEdge = Rgb(96, 96, 96);
constexpr TColor kTextLine = Rgb(150, 150, 150);
constexpr TColor kRed = Rgb(208, 32, 32);
constexpr TColor kDarkRed = Rgb(128, 0, 0);
constexpr TColor kSkin = Rgb(248, 200, 152);
constexpr TColor kSkinEdge = Rgb(160, 104, 56);

// A sheet of paper with its top-right corner folded.
void Page(TGlyphPen& pen, int left, int top, int right, int bottom) {
    const int fold = 4;
    pen.Shape(
        {{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}},
        kPaper, kPaperEdge);
    pen.Shape({{right - fold, top}, {right - fold, top + fold}, {right, top + fold}},
              Rgb(224, 224, 224), kPaperEdge);
}

// A red cross, two pixels thick, in the square of the given corner and size.
void Cross(TGlyphPen& pen, int left, int top, int size) {
    const int right = left + size - 1;
    const int bottom = top + size - 1;
    pen.Line(left, top, right, bottom, kRed);
    pen.Line(left + 1, top, right, bottom - 1, kRed);
    pen.Line(left, top + 1, right - 1, bottom, kDarkRed);
    pen.Line(right, top, left, bottom, kRed);
    pen.Line(right - 1, top, left, bottom - 1, kRed);
    pen.Line(right, top + 1, left + 1, bottom, kDarkRed);
}

// A person seen from the front: head centred on x, shoulders below.
void Person(TGlyphPen& pen, int x, int headTop, TColor clothes, TColor clothesEdge) {
    pen.Shape({{x - 5, 15},
               {x - 5, headTop + 9},
               {x - 3, headTop + 7},
               {x + 3, headTop + 7},
               {x + 5, headTop + 9},
               {x + 5, 15}},
              clothes, clothesEdge);
    pen.Disc(x + 0.5, headTop + 3.0, 3.2, kSkin, kSkinEdge);
}

// 1: open a scheme - a yellow folder.
void DrawOpen(TGlyphPen& pen) {
    const TColor edge = Rgb(128, 96, 0);
    pen.Shape({{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 13}, {1, 13}}, Rgb(232, 184, 48), edge);
    pen.Shape({{1, 13}, {4, 8}, {15, 8}, {13, 13}}, Rgb(255, 224, 112), edge);
}

// 2: save a scheme - a floppy disk.
void DrawSave(TGlyphPen& pen) {
    const TColor body = Rgb(40, 64, 152);
    pen.Shape({{1, 1}, {14, 1}, {15, 2}, {15, 14}, {1, 14}}, body, Rgb(16, 24, 80));
    pen.Box(4, 2, 12, 8, kPaper, Rgb(160, 160, 200));
    pen.Line(5, 4, 10, 4, Rgb(120, 120, 180));
    pen.Line(5, 6, 10, 6, Rgb(120, 120, 180));
    pen.Box(5, 10, 12, 14, clSilver, Rgb(96, 96, 96));
    pen.Fill(9, 11, 11, 13, body);
}

// 3: delete a scheme - a page with a red cross.
void DrawDeleteScheme(TGlyphPen& pen) {
    Page(pen, 2, 1, 12, 14);
    for (int y = 5; y <= 11; y += 2)
        pen.Line(4, y, 9, y, kTextLine);
    Cross(pen, 8, 8, 7);
}

// 4: empty a list - an eraser wiping a line.
void DrawEmpty(TGlyphPen& pen) {
    const TColor edge = Rgb(64, 32, 96);
    pen.Shape({{1, 10}, {8, 3}, {14, 9}, {7, 14}, {5, 14}}, Rgb(232, 120, 160), edge);
    pen.Shape({{1, 10}, {4, 7}, {10, 12}, {7, 14}, {5, 14}}, Rgb(96, 144, 232), edge);
    pen.Line(9, 14, 15, 14, kInk);
}

// 8: look up - a magnifying glass.
void DrawLookup(TGlyphPen& pen) {
    for (int i = 0; i < 3; ++i)
        pen.Line(9 + i, 10 + i, 10 + i, 9 + i, Rgb(96, 56, 16));
    pen.Line(10, 10, 14, 14, Rgb(64, 32, 0));
    pen.Line(11, 10, 15, 14, Rgb(96, 56, 16));
    pen.Line(10, 11, 14, 15, Rgb(96, 56, 16));
    pen.Disc(6.0, 6.0, 5.5, Rgb(176, 224, 248), Rgb(24, 24, 64));
    pen.Line(4, 3, 3, 4, kPaper);  // the glass's shine
    pen.Pixel(3, 5, kPaper);
}

// 9: a date - a calendar sheet.
void DrawCalendar(TGlyphPen& pen) {
    pen.Box(1, 2, 15, 15, kPaper, kPaperEdge);
    pen.Box(1, 2, 15, 6, kRed, kDarkRed);
    pen.Line(4, 1, 4, 3, kInk);
    pen.Line(11, 1, 11, 3, kInk);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            pen.Fill(3 + 3 * col, 7 + 2 * row, 5 + 3 * col, 8 + 2 * row, kTextLine);
    pen.Fill(9, 9, 11, 10, kRed);  // today
}

// 39: people - two persons.
void DrawPeople(TGlyphPen& pen) {
    Person(pen, 10, 1, Rgb(64, 144, 64), Rgb(24, 80, 24));
    Person(pen, 5, 4, Rgb(48, 96, 200), Rgb(16, 40, 120));
}

// 47: delete a row - a list with its selected row crossed out.
void DrawDeleteRow(TGlyphPen& pen) {
    pen.Box(1, 1, 13, 14, kPaper, kPaperEdge);
    for (int y = 3; y <= 11; y += 3)
        pen.Line(3, y, 10, y, kTextLine);
    pen.Fill(2, 5, 12, 8, Rgb(48, 96, 200));
    pen.Line(3, 6, 10, 6, kPaper);
    Cross(pen, 9, 8, 6);
}

// 60: a customer - a person in a suit and tie.
void DrawCustomer(TGlyphPen& pen) {
    Person(pen, 7, 1, Rgb(40, 48, 88), Rgb(16, 16, 40));
    pen.Shape({{6, 8}, {9, 8}, {7, 11}}, kPaper, kPaper);
    pen.Line(7, 9, 7, 14, kRed);
    pen.Line(8, 10, 8, 13, kDarkRed);
}

// 78: a department - an office building.
void DrawDepartment(TGlyphPen& pen) {
    pen.Box(2, 3, 14, 15, Rgb(200, 192, 176), Rgb(96, 88, 72));
    pen.Box(4, 1, 12, 3, Rgb(160, 152, 136), Rgb(96, 88, 72));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            pen.Fill(4 + 3 * col, 5 + 3 * row, 6 + 3 * col, 7 + 3 * row, Rgb(64, 128, 216));
    pen.Fill(7, 12, 9, 15, Rgb(96, 56, 16));  // the door
}

// 81: a document's footer - a page whose bottom lines are marked.
void DrawFooter(TGlyphPen& pen) {
    Page(pen, 2, 1, 13, 15);
    for (int y = 4; y <= 8; y += 2)
        pen.Line(4, y, 10, y, kTextLine);
    pen.Fill(3, 11, 13, 14, Rgb(48, 96, 200));
    pen.Line(4, 12, 9, 12, kPaper);
}

struct TGlyphEntry {
    int number;
    void (*draw)(TGlyphPen&);
    bool greyed;  // carries a disabled picture
};

constexpr std::array<TGlyphEntry, 11> kGlyphs = {{
    {1, DrawOpen, true},
    {2, DrawSave, true},
    {3, DrawDeleteScheme, true},
    {4, DrawEmpty, true},
    {8, DrawLookup, false},
    {9, DrawCalendar, false},
    {39, DrawPeople, false},
    {47, DrawDeleteRow, false},
    {60, DrawCustomer, false},
    {78, DrawDepartment, false},
    {81, DrawFooter, false},
}};

}  // namespace

int MaxGlyphNumber() {
    return kGlyphs.back().number;
}

bool DrawGlyph(TBitmap& bitmap, int number) {
    const auto entry = std::find_if(kGlyphs.begin(), kGlyphs.end(),
                                    [number](const TGlyphEntry& e) { return e.number == number; });
    if (entry == kGlyphs.end()) return false;
    StartPicture(bitmap, kSize);
    TGlyphPen pen(bitmap);
    entry->draw(pen);
    // The transparent colour is the bottom-left pixel's: no picture may cover it.
    pen.Pixel(0, kSize - 1, kBackground);
    if (entry->greyed) AddGreyedPicture(bitmap);
    return true;
}

}  // namespace kv::pnres
