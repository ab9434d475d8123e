// The paint contract: PaintTo paints a control and its visible children translated and clipped,
// each standard control's paint holds its essentials, and the bitmap device writes the pixels
// of shapes, style pieces and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/ui/BitmapDevice.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RecordingDevice.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestControls.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

using Kind = TCanvasRecord::TKind;
using Records = std::vector<TCanvasRecord>;

// What a control paints on a fresh recording canvas whose origin is at origin.
Records Painted(TControl& control, TPoint origin = {}) {
    // The canvas has no device attached, so it keeps its own record of every draw call, which the
    // checks below read back.
    TCanvas canvas;
    canvas.SetOrigin(origin);
    control.PaintTo(canvas);
    return canvas.Records();
}

// Returns the first text record whose string matches exactly, or nullptr when there is none, so
// callers assert on the result before dereferencing it.
const TCanvasRecord* FindText(const Records& records, const std::string& text) {
    for (const TCanvasRecord& r : records)
        if (r.Kind == Kind::Text && r.Text == text) return &r;
    return nullptr;
}

// Collects the style options of one element in paint order; the checks index them by position
// (tabs[1], arrows[0]), so that order is part of what they check.
std::vector<TStyleOption> Styles(const Records& records, TStyleElement element) {
    std::vector<TStyleOption> found;
    for (const TCanvasRecord& r : records)
        if (r.Kind == Kind::Style && r.Style.Element == element) found.push_back(r.Style);
    return found;
}

int Count(const Records& records, Kind kind) {
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [&](const auto& r) { return r.Kind == kind; }));
}

// A one-picture glyph: a dark square on a transparent olive ground.
std::unique_ptr<TBitmap> DarkGlyph() {
    // An 8 by 8 olive bitmap with a navy square filled over Rect(2, 2, 6, 6); the cases pass it
    // with get(), so the unique_ptr temporary is destroyed once that statement ends.
    auto glyph = std::make_unique<TBitmap>(8, 8);
    glyph->Fill(clOlive);
    glyph->Canvas()->Brush()->SetColor(clNavy);
    glyph->Canvas()->FillRect(Rect(2, 2, 6, 6));
    return glyph;
}

// Paints the clicked button from its OnClick, while the mouse still holds it down.
class TPressProbe : public TComponent {
    KV_CLASS(TPressProbe, TComponent)
public:
    explicit TPressProbe(TComponent* owner) : TComponent(owner) {}
    // Paints the sender at the moment OnClick runs and keeps only its push-button faces, so the
    // stored option shows the state the button had mid-click.
    void ButtonClick(TObject* sender) {
        faces = Styles(Painted(*dynamic_cast<TControl*>(sender)), TStyleElement::PushButton);
    }
    // Holds the faces from the most recent click; it is empty until ButtonClick has run.
    std::vector<TStyleOption> faces;
};

KV_PUBLISHED(TPressProbe) {}

class PaintTest : public UiTest {
protected:
    // The form is placed at 300, 200 and sized 400 by 300; the PaintTo checks expect the form's
    // own fill to be exactly 400 by 300 at the canvas origin.
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmPaint"));
        form->SetBounds(300, 200, 400, 300);
        form->Show();
    }

    TForm* form = nullptr;
};

// ---- PaintTo

TEST_F(PaintTest, AFormPaintsItsVisibleChildrenTranslatedAndClipped) {
    // The panel sits at 10, 20 inside the form; its empty caption keeps it from drawing any text
    // that could be mistaken for a child's.
    auto* panel = Make<TPanel>(*form, *form, "pnl");
    panel->SetBounds(10, 20, 100, 50);
    panel->SetCaption("");
    // At 5, 5 inside the panel, this label lands at 15, 25 in form coordinates.
    auto* inside = Make<TLabel>(*form, *panel, "lblInside");
    inside->SetCaption("In");
    inside->SetLeft(5);
    inside->SetTop(5);
    // At 60, 40 inside the 100 by 50 panel, this label starts at 70, 60 in form coordinates, and
    // its text runs past the panel's right and bottom edges at 110 and 70.
    auto* cut = Make<TLabel>(*form, *panel, "lblCut");
    cut->SetCaption("Cut off at the edge");
    cut->SetLeft(60);
    cut->SetTop(40);
    // Left 150 is beyond the panel's width of 100, so this label lies wholly outside its parent.
    auto* outside = Make<TLabel>(*form, *panel, "lblOutside");
    outside->SetCaption("Out");
    outside->SetLeft(150);
    auto* hidden = Make<TButton>(*form, *form, "btnHidden");
    hidden->SetCaption("Hidden");
    hidden->SetVisible(false);
    // ClickEvent logs the sender's name with ".Click", so each OnPaint shows up in the log as
    // "frmPaint.Click".
    auto* log = NewObject<TEventLog>(form);
    form->OnPaint = TNotifyEvent(log, &TEventLog::ClickEvent);

    // Painting once at the origin and once offset by 100, 30 shows that every child rectangle
    // moves by the canvas origin rather than sitting at fixed coordinates.
    for (const TPoint origin : {Point(0, 0), Point(100, 30)}) {
        SCOPED_TRACE(origin.X);
        const Records records = Painted(*form, origin);
        EXPECT_EQ(log->entries, std::vector<std::string>{"frmPaint.Click"})
            << "the form's OnPaint still fires";
        // Clearing the log after each pass lets the next pass check for exactly one OnPaint.
        log->entries.clear();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records[0].Kind, Kind::FillRect);
        EXPECT_EQ(records[0].Rect, Bounds(origin.X, origin.Y, 400, 300)) << "the form's colour";
        // The panel's fill is found by its face colour and its 100-pixel width, which sets it
        // apart from the form's 400-pixel background fill.
        const auto panelFill = std::find_if(records.begin(), records.end(), [&](const auto& r) {
            return r.Kind == Kind::FillRect && r.Color == clBtnFace && r.Rect.Width() == 100;
        });
        ASSERT_NE(panelFill, records.end());
        EXPECT_EQ(panelFill->Rect, Bounds(origin.X + 10, origin.Y + 20, 100, 50));
        const TCanvasRecord* in = FindText(records, "In");
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(in->Rect.Left, origin.X + 15);
        EXPECT_EQ(in->Rect.Top, origin.Y + 25);
        const TCanvasRecord* clipped = FindText(records, "Cut off at the edge");
        ASSERT_NE(clipped, nullptr);
        // At origin 100, 30 this expects Rect(170, 90, 210, 100): the label's corner moved by the
        // origin, cut at the panel's right edge 100 + 10 + 100 and bottom edge 30 + 20 + 50.
        EXPECT_EQ(clipped->Rect, Rect(origin.X + 70, origin.Y + 60, origin.X + 110, origin.Y + 70))
            << "cut to the panel's bounds";
        EXPECT_EQ(FindText(records, "Out"), nullptr) << "wholly outside its parent: skipped";
        EXPECT_EQ(FindText(records, "Hidden"), nullptr) << "hidden: skipped";
        // The only push button on the form is the hidden one, so any PushButton face would mean
        // hidden controls get painted.
        EXPECT_TRUE(Styles(records, TStyleElement::PushButton).empty());
    }
}

TEST_F(PaintTest, AClipOnTheTargetLimitsWhatChildrenPaint) {
    auto* left = Make<TButton>(*form, *form, "btnLeft");
    left->SetBounds(0, 0, 75, 25);
    auto* right = Make<TButton>(*form, *form, "btnRight");
    // At left 200, this button lies wholly outside the clip set below, which ends at 100.
    right->SetBounds(200, 0, 75, 25);
    TRecordingDevice device;
    TCanvas canvas;
    // With a device attached, the canvas passes its draw calls on to the recording device.
    canvas.SetDevice(&device);
    canvas.IntersectClipRect(Rect(0, 0, 100, 100));
    form->PaintTo(canvas);
    const auto faces = Styles(device.Records(), TStyleElement::PushButton);
    ASSERT_EQ(faces.size(), 1U) << "the button outside the clip is skipped";
    EXPECT_EQ(faces[0].Rect, Bounds(0, 0, 75, 25));
    EXPECT_EQ(canvas.Records().size(), device.Records().size())
        << "the canvas answers its device's";
    // The clip read back after PaintTo is the one set before it, so painting the children does not
    // leave their own clips on the target.
    EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 100, 100)) << "PaintTo leaves the target's state";
}

// ---- what each control paints

TEST_F(PaintTest, EachControlPaintsItsEssentials) {
    // Each case builds a fresh control on the form with make and then inspects its paint with
    // check; the loop frees the control afterwards, so no case sees another's control.
    struct Case {
        const char* what;
        std::function<void(const Records&)> check;
        std::function<TControl*()> make;
    };
    const std::vector<Case> cases = {
        {"the selected tab's caption is bold",
         [](const Records& r) {
             ASSERT_NE(FindText(r, "Second"), nullptr);
             ASSERT_NE(FindText(r, "First"), nullptr);
             EXPECT_TRUE(FindText(r, "Second")->FontStyle.Contains(fsBold));
             EXPECT_FALSE(FindText(r, "First")->FontStyle.Contains(fsBold));
             const auto tabs = Styles(r, TStyleElement::Tab);
             ASSERT_EQ(tabs.size(), 2U);
             EXPECT_TRUE(tabs[1].Selected) << "the selected tab comes last, in front";
         },
         [&]() -> TControl* {
             auto* pages = Make<TPageControl>(*form, *form, "pc");
             // The "&" in the first caption is an accelerator mark, so the tab draws it as
             // "First", which is the text the check looks for.
             for (const char* caption : {"&First", "Second"}) {
                 auto* sheet = NewObject<TTabSheet>(form);
                 sheet->SetPageControl(pages);
                 sheet->SetCaption(caption);
             }
             // Index 1 makes "Second" the active page, the one the check expects in bold and drawn
             // last.
             pages->SetActivePageIndex(1);
             return pages;
         }},
        {"a disabled speed button embosses its one-picture glyph",
         [](const Records& r) {
             // Exactly one Draw record: the glyph is drawn once, in the disabled mode, not once
             // normally and once embossed.
             ASSERT_EQ(Count(r, Kind::Draw), 1);
             const auto draw = std::find_if(r.begin(), r.end(),
                                            [](const auto& x) { return x.Kind == Kind::Draw; });
             EXPECT_EQ(draw->DrawMode, TBitmapDrawMode::Disabled);
         },
         [&]() -> TControl* {
             auto* button = Make<TSpeedButton>(*form, *form, "sb");
             button->SetGlyph(DarkGlyph().get());
             button->SetEnabled(false);
             return button;
         }},
        {"a disabled bit button embosses its glyph; the caption is embossed too",
         [](const Records& r) {
             const auto draw = std::find_if(r.begin(), r.end(),
                                            [](const auto& x) { return x.Kind == Kind::Draw; });
             ASSERT_NE(draw, r.end());
             EXPECT_EQ(draw->DrawMode, TBitmapDrawMode::Disabled);
             // The caption is drawn twice when disabled; FindText returns the first of the two,
             // which must be the highlight copy.
             ASSERT_EQ(Count(r, Kind::Text), 2);
             EXPECT_EQ(FindText(r, "Save")->Color, clBtnHighlight);
             // at(0) throws rather than reading past the end if no face was painted at all.
             EXPECT_FALSE(Styles(r, TStyleElement::PushButton).at(0).Enabled);
         },
         [&]() -> TControl* {
             auto* button = Make<TBitBtn>(*form, *form, "bb");
             button->SetGlyph(DarkGlyph().get());
             button->SetCaption("&Save");
             button->SetEnabled(false);
             return button;
         }},
        {"a default push button: Default, caption centred",
         [](const Records& r) {
             const auto faces = Styles(r, TStyleElement::PushButton);
             ASSERT_EQ(faces.size(), 1U);
             EXPECT_TRUE(faces[0].Default);
             EXPECT_FALSE(faces[0].Down);
             const TCanvasRecord* text = FindText(r, "OK");
             ASSERT_NE(text, nullptr);
             // Centred within the button's 75-pixel width using integer division: a caption 15
             // pixels wide would start at (75 - 15) / 2 = 30.
             EXPECT_EQ(text->Rect.Left, (75 - text->Rect.Width()) / 2);
         },
         [&]() -> TControl* {
             auto* button = Make<TButton>(*form, *form, "btnOk");
             button->SetCaption("OK");
             button->SetDefault(true);
             return button;
         }},
        {"a check box clicked shows its mark checked",
         [](const Records& r) {
             const auto marks = Styles(r, TStyleElement::CheckMark);
             ASSERT_EQ(marks.size(), 1U);
             EXPECT_TRUE(marks[0].Checked);
             EXPECT_TRUE(marks[0].Focused);
             // The mark is a 13 by 13 box two pixels down from the control's top.
             EXPECT_EQ(marks[0].Rect, Bounds(0, 2, 13, 13));
             EXPECT_NE(FindText(r, "Active"), nullptr);
             // The click also focuses the box, which is why the mark reports Focused and a focus
             // rectangle is drawn.
             EXPECT_EQ(Styles(r, TStyleElement::FocusRect).size(), 1U);
         },
         [&]() -> TControl* {
             auto* box = Make<TCheckBox>(*form, *form, "cbActive");
             box->SetCaption("&Active");
             // A single click both checks the box and gives it the focus; the check depends on
             // both.
             Automation().Click(*box);
             return box;
         }},
        {"a radio button's caption stands left of its mark with taLeftJustify",
         [](const Records& r) {
             const auto marks = Styles(r, TStyleElement::RadioMark);
             ASSERT_EQ(marks.size(), 1U);
             EXPECT_TRUE(marks[0].Checked);
             // With taLeftJustify the caption's right edge must end before the mark's left edge,
             // putting the text wholly on the mark's left.
             EXPECT_LT(FindText(r, "Left")->Rect.Right, marks[0].Rect.Left);
         },
         [&]() -> TControl* {
             auto* radio = Make<TRadioButton>(*form, *form, "rb");
             radio->SetCaption("Left");
             radio->SetAlignment(taLeftJustify);
             radio->SetChecked(true);
             return radio;
         }},
        {"a dropped-down combo box shows its arrow down",
         [](const Records& r) {
             ASSERT_EQ(Styles(r, TStyleElement::EditFrame).size(), 1U);
             const auto arrows = Styles(r, TStyleElement::ComboArrow);
             ASSERT_EQ(arrows.size(), 1U);
             EXPECT_TRUE(arrows[0].Down);
             EXPECT_NE(FindText(r, "Beta"), nullptr);
         },
         [&]() -> TControl* {
             auto* combo = Make<TComboBox>(*form, *form, "cbo");
             combo->Items()->Add("Alpha");
             combo->Items()->Add("Beta");
             // Item 1 is "Beta", so the closed part of the combo shows that text while the list is
             // dropped down.
             combo->SetItemIndex(1);
             combo->SetDroppedDown(true);
             return combo;
         }},
        {"a list box paints only the items in view, the selected one highlighted",
         [](const Records& r) {
             // With top index 10 the five drawn items are "Item 10" through "Item 14".
             EXPECT_EQ(Count(r, Kind::Text), 5) << "(60 - 4) / 13: four whole items and a part";
             const TCanvasRecord* selected = FindText(r, "Item 13");
             ASSERT_NE(selected, nullptr);
             EXPECT_EQ(selected->Color, clHighlightText);
             EXPECT_EQ(FindText(r, "Item 11")->Color, clWindowText);
             EXPECT_EQ(FindText(r, "Item 9"), nullptr) << "above the top index";
             const auto bars = Styles(r, TStyleElement::ScrollBar);
             ASSERT_EQ(bars.size(), 1U);
             // The bar's position follows the top index, and Max is the last index of the 100
             // items, 99.
             EXPECT_EQ(bars[0].Position, 10);
             EXPECT_EQ(bars[0].Max, 99);
         },
         [&]() -> TControl* {
             auto* list = Make<TListBox>(*form, *form, "lst");
             // A height of 60 is what the five-item count in the check is worked from.
             list->SetBounds(0, 0, 120, 60);
             for (int i = 0; i < 100; ++i)
                 list->Items()->Add("Item " + std::to_string(i));
             list->SetTopIndex(10);
             list->SetItemIndex(13);
             return list;
         }},
        {"a spin edit shows two arrow buttons beside its text",
         [](const Records& r) {
             const auto arrows = Styles(r, TStyleElement::ArrowButton);
             ASSERT_EQ(arrows.size(), 2U);
             // The up arrow is painted before the down arrow; the check reads them in that order.
             EXPECT_EQ(arrows[0].Direction, TStyleDirection::Up);
             EXPECT_EQ(arrows[1].Direction, TStyleDirection::Down);
             EXPECT_NE(FindText(r, "42"), nullptr);
         },
         [&]() -> TControl* {
             auto* spin = Make<TSpinEdit>(*form, *form, "se");
             spin->SetValue(42);
             return spin;
         }},
        {"a memo paints its lines one under the other",
         [](const Records& r) {
             const TCanvasRecord* first = FindText(r, "one");
             const TCanvasRecord* second = FindText(r, "two");
             ASSERT_NE(first, nullptr);
             ASSERT_NE(second, nullptr);
             // Consecutive lines are 13 pixels apart, the same line height the caret and list-box
             // checks use.
             EXPECT_EQ(second->Rect.Top - first->Rect.Top, 13);
             EXPECT_EQ(first->Rect.Left, second->Rect.Left);
         },
         [&]() -> TControl* {
             auto* memo = Make<TMemo>(*form, *form, "mm");
             memo->SetBounds(0, 0, 100, 80);
             memo->Lines()->Add("one");
             memo->Lines()->Add("two");
             return memo;
         }},
        {"a disabled label is embossed, its accelerator mark stripped",
         [](const Records& r) {
             ASSERT_EQ(Count(r, Kind::Text), 2);
             // r[0] is some other record painted before the captions; r[1] is the highlight copy
             // with the mark stripped and r[2] the grey copy.
             EXPECT_EQ(r[1].Text, "Name");
             EXPECT_EQ(r[1].Color, clBtnHighlight);
             EXPECT_EQ(r[2].Color, clGrayText);
             // The highlight copy sits one pixel right of the grey one: grey at x, highlight at x
             // + 1.
             EXPECT_EQ(r[2].Rect.Left + 1, r[1].Rect.Left);
         },
         [&]() -> TControl* {
             auto* label = Make<TLabel>(*form, *form, "lbl");
             label->SetCaption("&Name");
             label->SetEnabled(false);
             return label;
         }},
        {"a status bar shows its panels with their bevels",
         [](const Records& r) {
             const auto bevels = Styles(r, TStyleElement::Bevel);
             ASSERT_EQ(bevels.size(), 2U);
             EXPECT_TRUE(bevels[0].Down);
             // The second panel has no width of its own and here spans from the first panel's end
             // at 60 to the bar's right edge at 200, over the full 19-pixel height.
             EXPECT_EQ(bevels[1].Rect, Rect(60, 0, 200, 19));
             EXPECT_NE(FindText(r, "Ready"), nullptr);
         },
         [&]() -> TControl* {
             auto* bar = Make<TStatusBar>(*form, *form, "sb");
             // With alNone the bar keeps the bounds set below instead of being aligned within the
             // form.
             bar->SetAlign(alNone);
             bar->SetBounds(0, 0, 200, 19);
             bar->Panels()->Add()->SetText("Ready");
             // Only the first panel gets a width; the second is added afterwards.
             bar->Panels()->Items(0)->SetWidth(60);
             bar->Panels()->Add();
             return bar;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TControl* control = c.make();
        c.check(Painted(*control));
        control->Free();
    }
}

TEST_F(PaintTest, APushButtonIsDownWhileTheMouseHoldsIt) {
    auto* button = Make<TButton>(*form, *form, "btnGo");
    auto* probe = NewObject<TPressProbe>(form);
    button->OnClick = TNotifyEvent(probe, &TPressProbe::ButtonClick);
    // Click presses and releases the button; OnClick runs in between, which is when the probe
    // paints it.
    Automation().Click(*button);
    ASSERT_EQ(probe->faces.size(), 1U);
    EXPECT_TRUE(probe->faces[0].Down) << "between the button going down and coming up";
    EXPECT_TRUE(probe->faces[0].Focused);
    // Painted again after Click returns, the button is up but still focused, so only Down changes.
    const Records after = Painted(*button);
    EXPECT_FALSE(Styles(after, TStyleElement::PushButton).at(0).Down) << "released";
    EXPECT_EQ(Styles(after, TStyleElement::FocusRect).size(), 1U);
}

// ---- edits: caret and selection

TEST_F(PaintTest, AnEditPaintsItsCaretWhereTheTypingLeftIt) {
    auto* edit = Make<TEdit>(*form, *form, "edName");
    Automation().TypeText(*edit, "Smith");
    // The 3 pixels before the text are explained as the frame and one pixel; every caret x below
    // is measured from there.
    const int textLeft = 3;  // the frame and one pixel
    const int typed = edit->Canvas()->TextWidth("Smith");
    // The caret rectangle: x is 3 plus the width of "Smith", y is (21 - 4 - 13) / 2 + 2 = 4, one
    // pixel wide and 13 high.
    EXPECT_EQ(edit->CaretRect(), Bounds(textLeft + typed, (21 - 4 - 13) / 2 + 2, 1, 13));
    const Records records = Painted(*edit);
    const auto caret = std::find_if(records.begin(), records.end(),
                                    [](const auto& r) { return r.Kind == Kind::Line; });
    ASSERT_NE(caret, records.end());
    EXPECT_EQ(caret->Rect.Left, textLeft + typed);
    // Left equal to Right makes the caret a zero-width vertical line.
    EXPECT_EQ(caret->Rect.Right, textLeft + typed) << "a vertical line";
    EXPECT_EQ(caret->Rect.Bottom - caret->Rect.Top, 13);

    // Two Left presses from the end of "Smith" leave the caret after "Smi".
    Automation().PressKey(*edit, VK_LEFT);
    Automation().PressKey(*edit, VK_LEFT);
    EXPECT_EQ(edit->CaretRect().Left, textLeft + edit->Canvas()->TextWidth("Smi"));

    // Focusing another edit takes the focus away, and with it the caret line.
    Automation().Focus(*Make<TEdit>(*form, *form, "edOther"));
    EXPECT_EQ(Count(Painted(*edit), Kind::Line), 0) << "no caret without the focus";
}

TEST_F(PaintTest, AnEditHighlightsItsSelectionWhileFocusedOrWhenItKeepsIt) {
    auto* edit = Make<TEdit>(*form, *form, "edName");
    edit->SetText("hello");
    Automation().Focus(*edit);
    edit->SetSelStart(1);
    edit->SetSelLength(3);
    // Repaints on every call, so each use reflects the focus and HideSelection at that moment.
    auto selection = [&] { return FindText(Painted(*edit), "ell") != nullptr; };
    const Records records = Painted(*edit);
    const TCanvasRecord* whole = FindText(records, "hello");
    const TCanvasRecord* part = FindText(records, "ell");
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Background, clHighlight);
    EXPECT_EQ(part->Color, clHighlightText);
    // SelStart 1 skips "h", so the highlighted run starts one "h" width right of the whole text
    // and covers "ell".
    EXPECT_EQ(part->Rect.Left, whole->Rect.Left + edit->Canvas()->TextWidth("h"));

    Automation().Focus(*Make<TEdit>(*form, *form, "edOther"));
    // HideSelection is on by default here: the selection disappears as soon as the edit loses the
    // focus.
    EXPECT_FALSE(selection()) << "HideSelection hides it without the focus";
    edit->SetHideSelection(false);
    EXPECT_TRUE(selection());
}

TEST_F(PaintTest, APasswordEditPaintsItsMarkInPlaceOfTheText) {
    auto* edit = Make<TEdit>(*form, *form, "edPassword");
    edit->SetPasswordChar('*');
    edit->SetText("secret");
    const Records records = Painted(*edit);
    // One '*' for each of the six characters of "secret", drawn in place of the text itself.
    EXPECT_NE(FindText(records, "******"), nullptr);
    EXPECT_EQ(FindText(records, "secret"), nullptr);
}

// The headless measure reads characters as the edit buffer does: a stray byte is one character
// (as wide as any character outside ASCII) and does not swallow the byte after it.
TEST_F(PaintTest, TheCaretAfterAStrayByteStandsWhereTheBufferCountsIt) {
    TCanvas canvas;
    // The literal is split so that the hex escape ends at C3; written as one literal, the
    // following "b" would be read as another hex digit of the escape.
    EXPECT_EQ(canvas.TextWidth("a\xC3"
                               "b"),
              6 + 11 + 6);
    // Two bytes that start a sequence but do not complete it are measured as two characters of 11
    // each.
    EXPECT_EQ(canvas.TextWidth("\xE5\xAE"), 22) << "a cut-off sequence: two characters";
    auto* edit = Make<TEdit>(*form, *form, "edStray");
    edit->SetText(
        "a\xC3"
        "bc");
    // SelStart counts characters, so 3 puts the caret after "a", the stray byte and "b": 3 + 6 +
    // 11 + 6 = 26.
    edit->SetSelStart(3);  // after "a", the stray byte and "b"
    EXPECT_EQ(edit->CaretRect().Left, 3 + 6 + 11 + 6);
}

// ---- group boxes

TEST_F(PaintTest, AGroupBoxKeepsItsCaptionClearOfAlignedChildren) {
    auto* group = Make<TGroupBox>(*form, *form, "grp");
    group->SetCaption("Options");
    auto* top = Make<TPanel>(*form, *group, "pnlTop");
    top->SetAlign(alTop);
    top->SetHeight(20);
    // The panel's top must be at least the caption's height, so the caption stays clear of the
    // aligned child.
    const int caption = group->Canvas()->TextHeight("Options");
    EXPECT_GE(top->Top(), caption) << "below the caption";
    EXPECT_EQ(top->Left(), 2);
    // Two pixels of frame on each side: the child starts at 2 and is 4 narrower than the group.
    EXPECT_EQ(top->Width(), group->Width() - 4) << "inside the frame";
    // Changing the font re-aligns the child straight away, moving it to 22 or lower without
    // another call.
    group->Font()->SetHeight(-20);
    EXPECT_GE(top->Top(), 22) << "a larger caption moves the child down";

    const Records records = Painted(*group);
    const TCanvasRecord* text = FindText(records, "Options");
    ASSERT_NE(text, nullptr);
    // The child's fill is found by its top, which must match the panel's aligned Top.
    const auto childFill = std::find_if(records.begin(), records.end(), [&](const auto& r) {
        return r.Kind == Kind::FillRect && r.Rect.Top == top->Top();
    });
    ASSERT_NE(childFill, records.end());
    EXPECT_GE(childFill->Rect.Top, text->Rect.Bottom) << "the child's paint leaves the caption";
}

// ---- accelerator characters

// Every captioned control draws its caption without the "&" marks and underlines the marked
// character: a line on the last row of the text, under that character's extent, in the text's
// colour; "&&" is a literal "&" and marks nothing.
TEST_F(PaintTest, CaptionsUnderlineTheirAcceleratorCharacter) {
    // Each case gives the raw caption, the text expected on screen, the shown text before the
    // marked character and the marked character, plus a factory that builds a control of one kind.
    struct Case {
        const char* caption;
        std::string shown;
        std::string before;  // the shown text before the marked character
        std::string marked;  // "" when nothing is underlined
        std::function<TControl*(const char*)> make;
    };
    int made = 0;
    // One counter is shared by both factories, so every control gets a name unused by any other
    // (lbl1, ctl2, ...); the controls are not freed between cases.
    const auto named = [&](const char* kind) { return std::string(kind) + IntToStr(++made); };
    const auto label = [&](const char* caption) -> TControl* {
        auto* control = Make<TLabel>(*form, *form, named("lbl"));
        control->SetCaption(caption);
        return control;
    };
    // A templated lambda; the cases call it through operator()<T> because T cannot be deduced from
    // the caption argument.
    const auto captioned = [&]<typename T>(const char* caption) -> TControl* {
        auto* control = Make<T>(*form, *form, named("ctl"));
        // 150 by 40 leaves room for every caption, so none of them is cut or wrapped.
        control->SetBounds(0, 0, 150, 40);
        control->SetCaption(caption);
        return control;
    };
    const std::vector<Case> cases = {
        {"&Name", "Name", "", "N", label},
        {"Fish && &Chips", "Fish & Chips", "Fish & ", "C", label},
        {"A&&B", "A&B", "", "", label},
        {"&客户", "客户", "", "客", label},
        {"Ca&ncel", "Cancel", "Ca", "n",
         [&](const char* c) { return captioned.operator()<TButton>(c); }},
        {"&Print", "Print", "", "P",
         [&](const char* c) { return captioned.operator()<TCheckBox>(c); }},
        {"Ne&w", "New", "Ne", "w",
         [&](const char* c) { return captioned.operator()<TRadioButton>(c); }},
        {"&Options", "Options", "", "O",
         [&](const char* c) { return captioned.operator()<TGroupBox>(c); }},
        {"&Save", "Save", "", "S",
         [&](const char* c) { return captioned.operator()<TSpeedButton>(c); }},
        {"&Go", "Go", "", "G", [&](const char* c) { return captioned.operator()<TBitBtn>(c); }},
        {"&First", "First", "", "F",
         [&](const char* c) -> TControl* {
             auto* pages = Make<TPageControl>(*form, *form, named("pc"));
             auto* sheet = NewObject<TTabSheet>(form);
             sheet->SetPageControl(pages);
             sheet->SetCaption(c);
             return pages;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TControl* control = c.make(c.caption);
        const Records records = Painted(*control);
        const TCanvasRecord* text = FindText(records, c.shown);
        ASSERT_NE(text, nullptr);
        // The raw caption with its marks is never drawn as such.
        EXPECT_EQ(FindText(records, c.caption), nullptr);
        std::vector<TCanvasRecord> underlines;
        // An underline is a horizontal line on the text's last row, one above its bottom edge;
        // other lines such as a focus rectangle's do not match.
        for (const TCanvasRecord& r : records)
            if (r.Kind == Kind::Line && r.Rect.Top == r.Rect.Bottom &&
                r.Rect.Top == text->Rect.Bottom - 1)
                underlines.push_back(r);
        if (c.marked.empty()) {
            EXPECT_TRUE(underlines.empty());
            continue;
        }
        ASSERT_EQ(underlines.size(), 1U);
        // The underline starts after the shown text before the mark: for "Fish && &Chips", after
        // the width of "Fish & ".
        const int left = text->Rect.Left + control->Canvas()->TextWidth(c.before);
        EXPECT_EQ(underlines[0].Rect.Left, left);
        EXPECT_EQ(underlines[0].Rect.Right, left + control->Canvas()->TextWidth(c.marked));
        EXPECT_EQ(underlines[0].Color, text->Color);
    }
}

// Without ShowAccelChar a label shows its "&" as it is; a disabled label's underline is
// embossed as its text is; a wrapped label measures its lines without the marks.
TEST_F(PaintTest, ALabelsAcceleratorFollowsShowAccelCharEnablingAndWrapping) {
    auto* label = Make<TLabel>(*form, *form, "lblAccel");
    label->SetCaption("&Name");
    // With ShowAccelChar off, the caption is drawn as written, "&" included, and underlines
    // nothing.
    label->SetShowAccelChar(false);
    Records records = Painted(*label);
    EXPECT_NE(FindText(records, "&Name"), nullptr);
    EXPECT_EQ(Count(records, Kind::Line), 0);

    label->SetShowAccelChar(true);
    // Disabled, the underline is drawn twice like the text, highlight first and grey second.
    label->SetEnabled(false);
    records = Painted(*label);
    std::vector<TColor> colours;
    for (const TCanvasRecord& r : records)
        if (r.Kind == Kind::Line) colours.push_back(r.Color);
    EXPECT_EQ(colours, (std::vector<TColor>{clBtnHighlight, clGrayText}));

    // "&A&&B" shows "A&B", three characters: a label that fits them wraps nothing.
    label->SetEnabled(true);
    // AutoSize is turned off so the bounds set below stay as given.
    label->SetAutoSize(false);
    label->SetCaption("&A&&B &C");
    label->SetWordWrap(true);
    // The width fits "A&B " exactly; "C" fits only if the first word is measured without its
    // marks, and it moves to a second line.
    label->SetBounds(0, 0, label->Canvas()->TextWidth("A&B "), 40);
    records = Painted(*label);
    EXPECT_NE(FindText(records, "A&B "), nullptr);
    EXPECT_NE(FindText(records, "C"), nullptr);
    // One underline although "&C" is also marked: only the first mark is underlined.
    EXPECT_EQ(Count(records, Kind::Line), 1) << "the first mark only";
}

// ---- the bitmap device

TEST(BitmapDevice, FillsAPolygonByScanlines) {
    TBitmap bitmap(10, 10);
    bitmap.Fill(clWhite);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Pen()->SetColor(clRed);
    canvas.Brush()->SetColor(clBlue);
    // The vertices make the right angle at 1, 1, with the slanted edge from 8, 1 to 1, 8.
    canvas.Polygon({{1, 1}, {8, 1}, {1, 8}});  // a right triangle
    EXPECT_EQ(bitmap.Pixel(1, 1), clRed) << "the outline";
    EXPECT_EQ(bitmap.Pixel(3, 3), clBlue) << "inside";
    // 7 + 7 is 14, beyond the slanted edge where x + y is 9.
    EXPECT_EQ(bitmap.Pixel(7, 7), clWhite) << "beyond the slanted edge";
    EXPECT_EQ(bitmap.Pixel(9, 1), clWhite);
    // With a clear brush the bitmap is refilled white first, so any blue left inside would come
    // from this second polygon.
    canvas.Brush()->SetStyle(bsClear);
    bitmap.Fill(clWhite);
    canvas.Polygon({{1, 1}, {8, 1}, {1, 8}});
    EXPECT_EQ(bitmap.Pixel(3, 3), clWhite) << "a clear brush: the outline only";
}

TEST(BitmapDevice, DrawsStylePiecesWithEdges) {
    TBitmap bitmap(40, 30);
    bitmap.Fill(clWhite);
    TCanvas& canvas = *bitmap.Canvas();
    TStyleOption button;
    button.Element = TStyleElement::PushButton;
    button.Rect = Rect(0, 0, 40, 30);
    // Raised: highlight on the top-left edge, the dark shadow on the bottom-right, face colour
    // inside.
    canvas.DrawStyle(button);
    EXPECT_EQ(bitmap.Pixel(0, 0), ColorToRGB(clBtnHighlight)) << "raised: light top-left";
    EXPECT_EQ(bitmap.Pixel(39, 29), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(bitmap.Pixel(20, 15), ColorToRGB(clBtnFace));
    button.Down = true;
    canvas.DrawStyle(button);
    // Down draws a dark frame outermost with the shadow one pixel in, replacing the raised edges.
    EXPECT_EQ(bitmap.Pixel(0, 0), ColorToRGB(clWindowFrame)) << "pressed: a dark frame";
    EXPECT_EQ(bitmap.Pixel(1, 1), ColorToRGB(clBtnShadow)) << "and a shadow inside";

    TStyleOption check;
    check.Element = TStyleElement::CheckMark;
    // The check box covers the same top-left corner as the button, so its pixels replace the
    // button's there.
    check.Rect = Rect(0, 0, 13, 13);
    check.Checked = true;
    canvas.DrawStyle(check);
    EXPECT_EQ(bitmap.Pixel(0, 0), ColorToRGB(clBtnShadow)) << "a sunk box";
    EXPECT_EQ(bitmap.Pixel(6, 8), ColorToRGB(clWindowText)) << "the tick";
    check.Checked = false;
    canvas.DrawStyle(check);
    // Unchecked, the tick's pixel shows the window colour of the box's inside.
    EXPECT_EQ(bitmap.Pixel(6, 8), ColorToRGB(clWindow));

    TBitmap track(16, 100);
    TStyleOption bar;
    bar.Element = TStyleElement::ScrollBar;
    bar.Vertical = true;
    bar.Rect = Rect(0, 0, 16, 100);
    bar.Max = 9;
    // Max 9 with a page of 10 makes the page cover the whole range, so no track shows.
    bar.Page = 10;  // everything fits: the thumb fills the track between the arrow buttons
    track.Canvas()->DrawStyle(bar);
    EXPECT_EQ(track.Pixel(8, 70), ColorToRGB(clBtnFace));
    // A page of 5 over a range of 10 makes the thumb half the track; at position 0 it starts at
    // the top.
    bar.Page = 5;
    track.Canvas()->DrawStyle(bar);
    EXPECT_EQ(track.Pixel(8, 30), ColorToRGB(clBtnFace)) << "half the track, at the top";
    EXPECT_EQ(track.Pixel(8, 70), ColorToRGB(clScrollBar));
    // Position 5 plus page 5 reaches the end of the range, since 5 + 5 - 1 = 9 = Max, so the thumb
    // moves to the bottom.
    bar.Position = 5;
    track.Canvas()->DrawStyle(bar);
    EXPECT_EQ(track.Pixel(8, 30), ColorToRGB(clScrollBar)) << "at the end: the thumb at the bottom";
    EXPECT_EQ(track.Pixel(8, 70), ColorToRGB(clBtnFace));
}

TEST_F(PaintTest, AnImagePaintedOnABitmapLeavesItsTransparentColourOut) {
    auto* image = Make<TImage>(*form, *form, "img");
    // The image's own position 5, 5 does not shift its paint: PaintTo draws it at the target
    // canvas's corner.
    image->SetBounds(5, 5, 4, 1);
    TBitmap picture(2, 1);
    picture.SetPixel(0, 0, clRed);
    picture.SetPixel(1, 0, clOlive);
    image->SetPicture(&picture);
    // Olive is the colour left out, and only while Transparent is on.
    image->Picture()->SetTransparentColor(clOlive);
    image->SetTransparent(true);
    TBitmap target(20, 10);
    target.Fill(clWhite);
    TCanvas& canvas = *target.Canvas();
    image->PaintTo(canvas);  // at the bitmap's corner
    EXPECT_EQ(target.Pixel(0, 0), clRed);
    EXPECT_EQ(target.Pixel(1, 0), clWhite) << "transparent";
    // With Transparent off, the olive pixel is copied onto the target like any other.
    image->SetTransparent(false);
    image->PaintTo(canvas);
    EXPECT_EQ(target.Pixel(1, 0), clOlive);
}

TEST(CanvasState, SaveAndRestoreBringBackOriginClipAndTools) {
    TCanvas canvas;
    canvas.SetOrigin(Point(10, 10));
    canvas.Pen()->SetColor(clRed);
    // Saves the origin 10, 10 and the red pen; everything changed after this comes back on
    // restore.
    canvas.SaveState();
    canvas.SetOrigin(Point(20, 20));
    // The clip is given in the current origin's coordinates: 0..5 here covers 20..25 on the
    // surface.
    canvas.IntersectClipRect(Rect(0, 0, 5, 5));
    canvas.Pen()->SetColor(clBlue);
    canvas.Font()->SetStyle({fsBold});
    canvas.Brush()->SetColor(clYellow);
    canvas.FillRect(Rect(3, 3, 10, 10));
    // Rect(3, 3, 10, 10) moves by 20 to 23..30 and is cut by the clip to 23..25.
    EXPECT_EQ(canvas.Records().back().Rect, Rect(23, 23, 25, 25)) << "moved and clipped";
    // Moved to 26..30 it lies wholly past the clip's 25, so no record is added.
    canvas.FillRect(Rect(6, 6, 10, 10));
    EXPECT_EQ(canvas.Records().size(), 1U) << "wholly outside the clip: not handed on";
    canvas.RestoreState();
    EXPECT_EQ(canvas.Origin(), Point(10, 10));
    EXPECT_EQ(canvas.Pen()->Color(), clRed);
    EXPECT_FALSE(canvas.Font()->Style().Contains(fsBold));
    // The clip is back to the recorder's surface, far wider than the 5-pixel clip set in between.
    EXPECT_GT(canvas.ClipRect().Width(), 1000) << "the recorder's surface again";
    // Each RestoreState needs a matching SaveState; with none left, it throws EInvalidOperation.
    EXPECT_THROW(canvas.RestoreState(), EInvalidOperation);
}

}  // namespace
}  // namespace kv::test
