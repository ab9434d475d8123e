// ComCtrls: how page controls, tool bars and status bars draw themselves (tool buttons:
// ComBars.cpp).
#include <algorithm>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"

namespace kv {

// ---- TCustomTabControl

// The selected tab is drawn last, two pixels larger, so that it stands in front of its
// neighbours and joins the pages.
void TCustomTabControl::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(ClientRect());
    // The page frame starts two pixels below the height of the tab row. That leaves room for the
    // selected tab, which is drawn enlarged at the end of this method.
    const TRect pages = Rect(0, TabHeightInUse() + 2, Width(), Height());
    Frame3D(canvas, pages, clBtnHighlight, cl3DDkShadow);
    const int count = TabCount();
    const int selected = TabIndex();
    std::vector<TRect> rects;
    // All tab rectangles are collected before any tab is drawn. Each tab's rectangle therefore
    // comes from TabRect alone and is not affected by the drawing order below.
    rects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rects.push_back(TabRect(i));
    // Unselected tabs are drawn first, in index order, so a later tab overlaps an earlier one
    // where they touch.
    for (int i = 0; i < count; ++i)
        if (i != selected) DrawTab(i, rects[static_cast<std::size_t>(i)], false);
    // A TabIndex outside 0..count-1 (such as -1) draws no selected tab at all.
    if (selected >= 0 && selected < count) {
        const TRect r = rects[static_cast<std::size_t>(selected)];
        // The selected tab grows two pixels left, up and right but only one pixel down: r =
        // (10,0,60,20) is drawn as (8,-2,62,21).
        DrawTab(selected, Rect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 1), true);
    }
}

void TCustomTabControl::DrawTab(int tabIndex, const TRect& rect, bool active) {
    // An OnDrawTab handler replaces all default drawing of the tab, caption included.
    if (OnDrawTab) {
        OnDrawTab(this, tabIndex, rect, active);
        return;
    }
    TCanvas& canvas = *Canvas();
    TStyleOption tab;
    tab.Element = TStyleElement::Tab;
    tab.Rect = rect;
    tab.Selected = active;
    tab.Enabled = EffectiveEnabled();
    tab.Focused = active && Focused();
    tab.Side = tabPosition_ == tpBottom  ? TStyleSide::Bottom
               : tabPosition_ == tpLeft  ? TStyleSide::Left
               : tabPosition_ == tpRight ? TStyleSide::Right
                                         : TStyleSide::Top;
    canvas.DrawStyle(tab);
    // The saved state is restored after the caption, so the bold font of the active tab never
    // carries over to the tabs drawn after it.
    canvas.SaveState();
    if (active) canvas.Font()->SetStyle(canvas.Font()->Style() + TFontStyles{fsBold});
    // Centring is measured on the caption with its hotkey mark stripped, while DrawAccelText gets
    // the raw caption. For example, a 50-pixel-wide tab with 30 pixels of text starts the text at
    // rect.Left + 10.
    const std::string caption = StripHotkey(TabCaption(tabIndex));
    const TSize size = canvas.TextExtent(caption);
    DrawAccelText(canvas, rect.Left + (rect.Width() - size.cx) / 2,
                  rect.Top + (rect.Height() - size.cy) / 2, TabCaption(tabIndex),
                  EffectiveEnabled());
    canvas.RestoreState();
}

void TTabSheet::Paint() {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

// ---- TToolBar

void TToolBar::Paint() {
    // A transparent tool bar fills nothing, leaving whatever was already drawn beneath it.
    if (transparent_) return;
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

// ---- TCustomStatusBar

void TCustomStatusBar::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(ClientRect());
    if (simplePanel_) {
        // Simple mode draws only simpleText_ at (2,2); the panels are skipped.
        DrawControlText(canvas, 2, 2, simpleText_, EffectiveEnabled());
        return;
    }
    for (int i = 0; i < panels_->Count(); ++i) {
        TStatusPanel* panel = panels_->Items(i);
        const TRect rect = PanelRect(i);
        // The loop stops at the first panel whose rectangle starts at or past the bar's right
        // edge; no later panel is drawn.
        if (rect.Left >= Width()) break;
        if (panel->Bevel() != pbNone) {
            TStyleOption bevel;
            bevel.Element = TStyleElement::Bevel;
            bevel.Rect = rect;
            bevel.Down = panel->Bevel() == pbLowered;
            canvas.DrawStyle(bevel);
        }
        // An owner-drawn panel still gets its bevel first; OnDrawPanel then draws its content.
        if (panel->Style() == psOwnerDraw) {
            OnDrawPanel(this, panel, rect);
            continue;
        }
        const int width = canvas.TextWidth(panel->Text());
        int x = rect.Left + 2;
        // For a rectangle spanning 100..200 and text 40 pixels wide, the text starts at 102 when
        // left-aligned, 158 when right-aligned and 130 when centred.
        if (panel->Alignment() == taRightJustify) x = rect.Right - 2 - width;
        if (panel->Alignment() == taCenter) x = rect.Left + (rect.Width() - width) / 2;
        // A clear brush lets the text go over the bevel without painting a background box.
        canvas.Brush()->SetStyle(bsClear);
        canvas.TextRect(rect, x, 2, panel->Text());
    }
}

}  // namespace kv
