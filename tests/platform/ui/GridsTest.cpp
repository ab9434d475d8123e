// Draw grids, string grids and the aligned string grid through the automation interface:
// cells, the current cell and selection, fixed rows and columns, options, the in-place editor,
// check, pick-list and edit-button columns, cell hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/ui/Aligrid.h"
#include "platform/ui/FormReader.h"
#include "platform/ui/Grids.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

// Test form whose handlers record what the grids report, so tests can compare the records as plain
// strings. The form reader binds its three grid fields and its handlers by name through the
// KV_PUBLISHED list below.
class TfrmGridTest : public TForm {
    KV_CLASS(TfrmGridTest, TForm)
public:
    explicit TfrmGridTest(TComponent* owner) : TForm(owner, true) {}
    // Refuses exactly one cell, the pair (refusedCol, refusedRow). Both start at -1, which matches
    // no cell, so nothing is refused until a test sets them. With refusedCol = 1 and refusedRow =
    // 2, only cell (1,2) is refused.
    void gridSelectCell(TObject*, int col, int row, bool& canSelect) {
        canSelect = !(col == refusedCol && row == refusedRow);
    }
    // Each call adds one entry in the form "col,row=value". The tests compare whole sequences:
    // typing "ab" into cell (1,1) must log "1,1=a" and then "1,1=ab".
    void gridSetEditText(TObject*, int col, int row, const std::string& value) {
        log.push_back(IntToStr(col) + "," + IntToStr(row) + "=" + value);
    }
    // The flags are appended in the fixed order F, S, *. So "2,1S*" means cell (2,1) was drawn
    // selected and focused, and "0,1F" means it was drawn fixed only.
    void gridDrawCell(TObject*, int col, int row, TRect, TGridDrawState state) {
        std::string flags;
        if (state.Contains(gdFixed)) flags += "F";
        if (state.Contains(gdSelected)) flags += "S";
        if (state.Contains(gdFocused)) flags += "*";
        drawn.push_back(IntToStr(col) + "," + IntToStr(row) + flags);
    }
    // The recipient grid's keys: Down on the last row appends a row, Ctrl+Delete removes one.
    void grReceiveKeyDown(TObject*, Word& key, TShiftState shift) {
        // Row() equal to RowCount()-1 means the current cell is on the last row. The handler
        // appends a row, then moves the current cell onto it, so the test sees Row() == 2 with
        // RowCount() == 3.
        if (key == VK_DOWN && grReceive->Row() == grReceive->RowCount() - 1) {
            grReceive->SetRowCount(grReceive->RowCount() + 1);
            grReceive->SetRow(grReceive->RowCount() - 1);
        } else if (key == VK_DELETE && shift.Contains(ssCtrl) && grReceive->RowCount() > 2) {
            grReceive->DeleteRow(grReceive->Row());
            key = 0;
        }
    }
    // Hints of column 0 show while the editor is open only.
    void grReceiveShowHintCell(TObject*, int col, int, std::string&, bool& canShow) {
        // The row parameter is ignored, so the hint of any column-0 cell is allowed. Because the
        // form sets goAlwaysShowEditor on this grid, EditorMode() is true as soon as it has focus.
        canShow = col == 0 && grReceive->EditorMode();
    }
    // This handler is not listed in KV_PUBLISHED. GridScrollTest::SetUp assigns it to
    // OnTopLeftChanged in code, so only scroll tests count changes.
    void gridTopLeftChanged(TObject*) { ++topLeftChanges; }
    // Both the mouse on the button and Ctrl+Return reach this handler. It logs the current cell,
    // then writes "796" into column 0 of the current row; the test then checks that the open
    // editor shows this text.
    void grReceiveEditButtonClick(TObject*) {
        log.push_back("button " + IntToStr(grReceive->Col()) + "," + IntToStr(grReceive->Row()));
        grReceive->SetCells(0, grReceive->Row(), "796");
    }

    // These stay null until ReadComponentDescription creates the components and assigns them by
    // their published names.
    TStringGrid* grPlain = nullptr;
    TDrawGrid* grDraw = nullptr;
    TStringAlignGrid* grReceive = nullptr;
    // Filled by gridSetEditText and the edit-button handler; TakeLog empties it.
    std::vector<std::string> log;
    // Filled by gridDrawCell in paint order; tests clear it before calling Paint.
    std::vector<std::string> drawn;
    int topLeftChanges = 0;
    int refusedCol = -1;
    int refusedRow = -1;
};
// Registers the names that kGridForm's event and field references use, such as "OnSelectCell =
// gridSelectCell" or "object grPlain". Each name here must match the text exactly.
KV_PUBLISHED(TfrmGridTest) {
    b.Method("gridSelectCell", &T::gridSelectCell);
    b.Method("gridSetEditText", &T::gridSetEditText);
    b.Method("gridDrawCell", &T::gridDrawCell);
    b.Method("grReceiveKeyDown", &T::grReceiveKeyDown);
    b.Method("grReceiveShowHintCell", &T::grReceiveShowHintCell);
    b.Method("grReceiveEditButtonClick", &T::grReceiveEditButtonClick);
    b.Field("grPlain", &T::grPlain);
    b.Field("grDraw", &T::grDraw);
    b.Field("grReceive", &T::grReceive);
}

// Form text read in every GridsTest::SetUp. grPlain and grDraw keep the default fixed column and
// row, which is why their first current cell is (1,1). grReceive sets FixedCols = 0 and has only
// two rows, so its current cell starts at (0,1) with the editor always open.
const char* const kGridForm =
    "object frmGrid: TfrmGridTest\n"
    "  Width = 640\n"
    "  Height = 480\n"
    "  object grPlain: TStringGrid\n"
    "    ColCount = 4\n"
    "    RowCount = 4\n"
    "    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,\n"
    "      goEditing, goTabs]\n"
    "    OnSelectCell = gridSelectCell\n"
    "    OnSetEditText = gridSetEditText\n"
    "  end\n"
    "  object grDraw: TDrawGrid\n"
    "    Top = 150\n"
    "    ColCount = 3\n"
    "    RowCount = 3\n"
    "    OnDrawCell = gridDrawCell\n"
    "  end\n"
    "  object grReceive: TStringAlignGrid\n"
    "    Top = 300\n"
    "    Width = 500\n"
    "    ColCount = 8\n"
    "    FixedCols = 0\n"
    "    RowCount = 2\n"
    "    DefaultRowHeight = 18\n"
    "    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,\n"
    "      goColSizing, goEditing, goAlwaysShowEditor]\n"
    "    Hint = 'recipients'\n"
    "    OnEditButtonClick = grReceiveEditButtonClick\n"
    "    OnKeyDown = grReceiveKeyDown\n"
    "    OnSetEditText = gridSetEditText\n"
    "    OnShowHintCell = grReceiveShowHintCell\n"
    "  end\n"
    "end\n";

// Paint is the backend's to call (through PaintTo); tests call it directly and read what the
// control's own canvas recorded.
struct TPaintAccess : TControl {
    // Inside a class derived from TControl, &TPaintAccess::Paint names the protected
    // TControl::Paint as a pointer to a member of TControl. Such a pointer can be applied to any
    // TControl, so any grid can be painted from a test.
    static void Run(TControl& control) { (control.*&TPaintAccess::Paint)(); }
};

// Base fixture: each test gets a fresh form built from kGridForm and shown, so Automation can
// focus its grids.
class GridsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The form is created with the application as owner.
        form_ = FixtureForm(NewObject<TfrmGridTest>(&Application()));
        ReadComponentDescription(*form_, kGridForm, "grids.kvform");
        // Shown before any test step, because Automation().Focus and the input helpers act on a
        // visible form.
        form_->Show();
    }
    // Clicks 2 pixels inside the cell's top-left corner, so the point falls inside the cell and
    // not on the grid line before it. The cell must be in view, since the click uses CellRect.
    static void ClickCell(TCustomGrid& grid, int col, int row, TShiftState shift = {}) {
        const TRect r = grid.CellRect(col, row);
        TInput::Click(grid, mbLeft, shift, r.Left + 2, r.Top + 2);
    }
    // std::exchange returns the collected entries and leaves the log empty, so each check sees
    // only what happened since the last TakeLog.
    std::vector<std::string> TakeLog() { return std::exchange(form_->log, {}); }
    TfrmGridTest* form_ = nullptr;
};

TEST_F(GridsTest, CellsRowsAndColumnsOfAStringGrid) {
    TStringGrid& grid = *form_->grPlain;
    grid.SetCells(1, 2, "b");
    // The comma text fills all four cells of row 1, including the fixed column 0.
    grid.Rows(1)->SetCommaText("h0,h1,h2,h3");
    EXPECT_EQ(grid.Cells(2, 1), "h2");
    // Column 1 read top to bottom: row 0 is empty, row 1 is "h1", row 2 is "b", row 3 is empty,
    // which gives ",h1,b,".
    EXPECT_EQ(grid.Cols(1)->CommaText(), ",h1,b,");
    EXPECT_EQ(grid.Cells(9, 9), "");  // outside reads empty
    // Reads outside the grid return empty strings, but writes outside it throw: column 4 does not
    // exist in a 4-column grid.
    EXPECT_THROW(grid.SetCells(4, 0, "x"), EInvalidGridOperation);
    // A row's string list has the row's fixed length, so inserting into it throws.
    EXPECT_THROW(grid.Rows(1)->Insert(0, "x"), EInvalidGridOperation);
    // Growing keeps the cells; a row inserted or deleted moves the cells with it.
    grid.SetColCount(6);
    EXPECT_EQ(grid.Cells(1, 2), "b");
    // Inserting at row 2 pushes the old row 2 down, so "b" moves from (1,2) to (1,3).
    grid.InsertRow(2);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cells(1, 3), "b");
    // Deleting the header row 1 lifts "b" back to row 2. The old row 2 becomes row 1, and its cell
    // (2,1) is empty.
    grid.DeleteRow(1);
    EXPECT_EQ(grid.Cells(1, 2), "b");
    EXPECT_EQ(grid.Cells(2, 1), "");
    // After the delete there are 4 rows, and the grid refuses to make all 4 of them fixed.
    EXPECT_THROW(grid.SetFixedRows(4), EInvalidGridOperation);
    EXPECT_THROW(grid.DeleteRow(0), EInvalidGridOperation);  // a fixed row
    grid.SetRowCount(1);                                     // the fixed rows give way
    EXPECT_EQ(grid.FixedRows(), 0);
}

// Checks that the current cell moves by keys and clicks, but never onto a fixed cell.
TEST_F(GridsTest, CurrentCellFollowsKeysAndClicksButNeverAFixedCell) {
    TStringGrid& grid = *form_->grPlain;
    Automation().Focus("frmGrid.grPlain");
    // The first current cell is the first non-fixed cell, (1,1).
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    Automation().PressKey(VK_UP);  // the fixed row is no place to go
    EXPECT_EQ(grid.Row(), 1);
    Automation().PressKey(VK_RIGHT);
    Automation().PressKey(VK_DOWN, {ssShift});  // extends the selection
    // The rectangle reads Left, Top, Right, Bottom. The current cell moved to (2,1), then
    // Shift+Down reached (2,2), giving {2,1,2,2}.
    EXPECT_EQ(grid.Selection(), (TGridRect{2, 1, 2, 2}));
    // Ctrl+End goes to the last cell of the grid, (3,3).
    Automation().PressKey(VK_END, {ssCtrl});
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.Row(), 3);
    Automation().PressKey(VK_TAB);  // goTabs: Tab wraps to the next row's first cell
    EXPECT_EQ(grid.Col(), 1);
    ClickCell(grid, 0, 0);  // fixed
    EXPECT_EQ(grid.Col(), 1);
    // A plain click sets the anchor at (2,2). The Shift+click then extends the selection to (3,3).
    ClickCell(grid, 2, 2);
    ClickCell(grid, 3, 3, {ssShift});
    EXPECT_EQ(grid.Selection(), (TGridRect{2, 2, 3, 3}));
    form_->refusedCol = 1;
    form_->refusedRow = 2;
    // The current cell stays at column 3, where the last click left it.
    ClickCell(grid, 1, 2);  // OnSelectCell refuses
    EXPECT_EQ(grid.Col(), 3);
    // With goRowSelect, a click selects every non-fixed column of the row, here columns 1 to 3 of
    // row 1.
    grid.SetOptions(grid.Options() + TGridOptions{goRowSelect});
    ClickCell(grid, 2, 1);
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 3, 1}));
}

// The log shows one OnSetEditText call per typed character, and Cells() already holds the text
// before the editor closes.
TEST_F(GridsTest, TheEditorOpensOnTypingAndWritesTheCellAsTyped) {
    TStringGrid& grid = *form_->grPlain;
    grid.SetCells(1, 1, "old");
    Automation().Focus("frmGrid.grPlain");
    Automation().TypeText("ab");  // the first character replaces the text
    EXPECT_TRUE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 1), "ab");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"1,1=a", "1,1=ab"}));
    // Return closes the editor and keeps the text.
    Automation().PressKey(VK_RETURN);
    EXPECT_FALSE(grid.EditorMode());
    // F2 opens the editor on the cell's existing text, unlike typing, which replaces it.
    Automation().PressKey(VK_F2);
    Automation().TypeText("\xE4\xB8\xAD");  // input-method text replaces the selection
    Automation().PressKey(VK_ESCAPE);       // Esc puts the text back
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 1), "ab");
    Automation().PressKey(VK_F2);
    // End moves the caret after "ab", so "c" is appended and not typed over the text.
    Automation().PressKey(VK_END);
    Automation().TypeText("c");
    Automation().PressKey(VK_DOWN);  // leaving the cell keeps the edit
    EXPECT_EQ(grid.Cells(1, 1), "abc");
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_FALSE(grid.EditorMode());
    // Once goEditing is removed, typing opens no editor, so cell (1,2) stays empty.
    grid.SetOptions(grid.Options() - TGridOptions{goEditing});
    Automation().TypeText("z");
    EXPECT_EQ(grid.Cells(1, 2), "");
}

// Checks that a draw grid calls the draw handler for every cell, with the right state flags.
TEST_F(GridsTest, ADrawGridDrawsEveryCellWithItsState) {
    TDrawGrid& grid = *form_->grDraw;
    Automation().Focus("frmGrid.grDraw");
    // From (1,1), Shift+Right makes (1,1)-(2,1) the selection and (2,1) the focused cell. That is
    // why the expected records include "1,1S" and "2,1S*".
    Automation().PressKey(VK_RIGHT, {ssShift});
    form_->drawn.clear();
    TPaintAccess::Run(grid);
    // The cells are drawn row by row, left to right. Row 0 and column 0 carry F, and row 2's
    // non-fixed cells have no flags.
    EXPECT_EQ(form_->drawn, (std::vector<std::string>{"0,0F", "1,0F", "2,0F", "0,1F", "1,1S",
                                                      "2,1S*", "0,2F", "1,2", "2,2"}));
    const TRect cell = grid.CellRect(1, 1);
    // The expected rectangle implies 64-pixel columns, 24-pixel rows and 1-pixel lines. Column 1
    // starts at 64 + 1 = 65, and row 1 starts at 24 + 1 = 25.
    EXPECT_EQ(cell, Bounds(65, 25, 64, 24));  // widths and heights plus the grid lines
    // Bottom is exclusive, so Bottom - 1 is the last pixel row of the cell.
    EXPECT_EQ(grid.MouseCoord(cell.Left, cell.Bottom - 1), (TGridCoord{1, 1}));
    // x = 64 is the 1-pixel line between column 0 (pixels 0 to 63) and column 1, which starts at
    // 65.
    EXPECT_EQ(grid.MouseCoord(64, 5), (TGridCoord{-1, -1}));  // on a grid line
}

// Sets up the recipient grid's column kinds: an ellipsis button in column 0, a pick list in column
// 4, and check cells in columns 5 to 7.
TEST_F(GridsTest, RecipientGridColumnsEditButtonPickListChecksAndHints) {
    TStringAlignGrid& grid = *form_->grReceive;
    grid.SetColumnEditKind(0, cekEllipsis);
    grid.SetColumnEditKind(4, cekPickList);
    grid.PickList(4)->SetCommaText("1.System,5.Portal");
    for (int col = 5; col <= 7; ++col)
        grid.SetColumnEditKind(col, cekCheck);
    grid.SetHintCell(0, 1, "[F2] users");

    // The editor is always shown: the button stands at the right of the open cell.
    Automation().Focus("frmGrid.grReceive");
    // goAlwaysShowEditor opens the editor on focus, at (0,1), the first cell because the grid has
    // no fixed columns.
    EXPECT_TRUE(grid.EditorMode());
    // The hint appears because the point is in column 0 while the editor is open, so
    // grReceiveShowHintCell allows it.
    EXPECT_EQ(grid.HintAt(2, grid.CellRect(0, 1).Top + 2), "[F2] users");
    EXPECT_EQ(grid.HintAt(grid.CellRect(1, 1).Left + 2, 20), "");  // other columns: none
    const TRect button = grid.EditButtonRect();
    ASSERT_GT(button.Width(), 0);
    // The click and Ctrl+Return both run grReceiveEditButtonClick. That handler logs "button 0,1"
    // each time.
    TInput::Click(grid, mbLeft, {}, button.Left + 1, button.Top + 1);
    Automation().PressKey(VK_RETURN, {ssCtrl});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"button 0,1", "button 0,1"}));
    EXPECT_EQ(grid.Cells(0, 1), "796");
    EXPECT_EQ(grid.EditorText(), "796");  // the open editor shows what the code wrote

    // A check cell toggles on a click and on Space, between Y and N.
    ClickCell(grid, 5, 1);
    EXPECT_EQ(grid.Cells(5, 1), "Y");
    Automation().PressKey(VK_SPACE);
    EXPECT_EQ(grid.Cells(5, 1), "N");
    EXPECT_FALSE(grid.CellChecked(5, 1));
    // Throws away whatever the toggles logged, so nothing from them reaches a later check.
    TakeLog();

    ClickCell(grid, 4, 1);
    Automation().Select("frmGrid.grReceive", "5.Portal");
    EXPECT_EQ(grid.Cells(4, 1), "5.Portal");
    // With only two items, Alt+Down takes the cell from "5.Portal" to "1.System".
    Automation().PressKey(VK_DOWN, {ssAlt});  // steps through the pick list
    EXPECT_EQ(grid.Cells(4, 1), "1.System");

    // Down on the last row appends one (the form's handler); Ctrl+Delete removes it again.
    Automation().PressKey(VK_DOWN);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Row(), 2);
    // Ctrl+Delete removes the current row, row 2. Row 1 keeps the value picked in column 4.
    Automation().PressKey(VK_DELETE, {ssCtrl});
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(4, 1), "1.System");
}

// Tests which alignment wins: a cell setting over its row, a row setting over its column, a column
// setting over the whole grid.
TEST_F(GridsTest, AlignmentOfCellRowColumnAndGrid) {
    TStringAlignGrid& grid = *form_->grReceive;
    grid.SetAlignment(taCenter);
    EXPECT_EQ(grid.CellAlignment(2, 1), taCenter);
    // A column setting overrides the grid-wide one.
    grid.SetAlignCol(2, taRightJustify);
    EXPECT_EQ(grid.CellAlignment(2, 1), taRightJustify);
    // A row setting overrides the column setting.
    grid.SetAlignRow(1, taLeftJustify);
    EXPECT_EQ(grid.CellAlignment(2, 1), taLeftJustify);
    grid.SetAlignCell(2, 1, taCenter);
    EXPECT_EQ(grid.CellAlignment(2, 1), taCenter);
    // Resetting the cell falls back to the row's alignment, not the grid's.
    grid.ResetAlignCell(2, 1);
    EXPECT_EQ(grid.CellAlignment(2, 1), taLeftJustify);
    // Column 9 is outside the 8 columns, so setting it throws.
    EXPECT_THROW(grid.SetAlignCell(9, 1, taCenter), EInvalidGridOperation);
    // A column has no font of its own until ColFont is used on it.
    EXPECT_FALSE(grid.HasColFont(3));
    grid.ColFont(3)->SetName("SimSun");
    EXPECT_TRUE(grid.HasColFont(3));
    // Out of range, ColFont returns nullptr; it does not throw.
    EXPECT_EQ(grid.ColFont(9), nullptr);
}

// Each cell's text stands as its alignment says, a margin in from the left or right edge or
// centred, in its row's font over its column's; the highlighted selection keeps its colour.
TEST_F(GridsTest, AnAlignedGridPaintsEachCellWithItsAlignmentAndFont) {
    // The current cell is (0,1), so "v0" is painted highlighted.
    TStringAlignGrid& grid = *form_->grReceive;
    for (int col = 0; col < 5; ++col)
        grid.SetCells(col, 1, "v" + IntToStr(col));
    grid.SetAlignCol(1, taRightJustify);
    grid.SetAlignCol(2, taRightJustify);
    // The cell setting makes (2,1) centred, even though its column is right-aligned.
    grid.SetAlignCell(2, 1, taCenter);
    grid.SetAlignRow(0, taCenter);
    grid.ColFont(0)->SetName("SimSun");
    grid.ColFont(3)->SetName("SimSun");
    grid.ColFont(3)->SetStyle({fsBold});
    // Row 0's font must win over column 3's SimSun for the "head" cell.
    grid.RowFont(0)->SetName("Courier New");
    grid.SetCells(3, 0, "head");
    // Clears the canvas records so textOf searches only the records of the paint below.
    grid.Canvas()->ClearRecords();
    TPaintAccess::Run(grid);
    // Returns the first text record with this text. A missing text is reported as a test failure,
    // and an empty record is returned so the later checks fail instead of reading nothing.
    const auto textOf = [&](const std::string& text) {
        for (const TCanvasRecord& record : grid.Canvas()->Records())
            if (record.Kind == TCanvasRecord::TKind::Text && record.Text == text) return record;
        ADD_FAILURE() << text << " not painted";
        return TCanvasRecord{};
    };
    struct Case {
        int col;
        int row;
        std::string text;
        TAlignment alignment;
        std::string font;
    };
    const std::string plain = grid.Font()->Name();
    for (const Case& c :
         {Case{0, 1, "v0", taLeftJustify, "SimSun"}, Case{1, 1, "v1", taRightJustify, plain},
          Case{2, 1, "v2", taCenter, plain}, Case{3, 1, "v3", taLeftJustify, "SimSun"},
          Case{4, 1, "v4", taLeftJustify, plain}, Case{3, 0, "head", taCenter, "Courier New"}}) {
        SCOPED_TRACE(c.text);
        const TCanvasRecord record = textOf(c.text);
        const TRect cell = grid.CellRect(c.col, c.row);
        // The record's width must equal the measured text width exactly, so a clipped text would
        // show up as a narrower record.
        const int width = grid.Canvas()->TextWidth(c.text);
        EXPECT_EQ(record.Rect.Right - record.Rect.Left, width) << "not cut";
        switch (c.alignment) {
            case taLeftJustify:
                EXPECT_EQ(record.Rect.Left, cell.Left + kGridCellMargin);
                break;
            case taRightJustify:
                EXPECT_EQ(record.Rect.Right, cell.Right - kGridCellMargin);
                break;
            case taCenter:
                // A centred text starts half of the spare width in. For example, a 64-pixel cell
                // and a 20-pixel text give Left = cell.Left + 22.
                EXPECT_EQ(record.Rect.Left, cell.Left + (cell.Width() - width) / 2);
                break;
        }
        EXPECT_EQ(record.FontName, c.font);
    }
    EXPECT_TRUE(textOf("v3").FontStyle.Contains(fsBold));
    // "v0" is in the current cell (0,1), so it is painted in the highlight text colour. "v1" uses
    // the grid font's colour.
    EXPECT_EQ(textOf("v0").Color, clHighlightText) << "the current cell stays highlighted";
    EXPECT_EQ(textOf("v1").Color, grid.Font()->Color());
    EXPECT_EQ(grid.Canvas()->Font()->Name(), plain) << "a cell's font does not stay";
}

// Rows get their cells only when one is set: growing a row at a time, dropping columns and
// rows, and inserting rows must still show every cell where it was put.
TEST_F(GridsTest, CellsSurviveGrowingRowByRowAndGoWithTheirColumnOrRow) {
    // A grid with no owner, so its storage is tested apart from any form.
    TStringGrid grid(nullptr);
    grid.SetColCount(3);
    grid.SetRowCount(2);
    grid.SetCells(2, 1, "last");
    // Stores the grid's own address as the cell's object, so later checks can tell the object by
    // identity.
    grid.SetObjects(1, 1, &grid);
    // Grows the grid by one row at a time and writes into each new row. Cells set before the
    // growth must still read back.
    for (int row = 2; row < 40; ++row) {
        grid.SetRowCount(row + 1);
        grid.SetCells(0, row, IntToStr(row));
    }
    EXPECT_EQ(grid.Cells(2, 1), "last");
    EXPECT_EQ(grid.Objects(1, 1), &grid);
    EXPECT_EQ(grid.Cells(0, 39), "39");
    EXPECT_EQ(grid.Cells(2, 39), "");
    EXPECT_EQ(grid.Objects(2, 39), nullptr);
    // Shrinking to 2 columns drops column 2's data. Growing to 4 columns brings it back empty.
    grid.SetColCount(2);  // column 2 goes, and comes back empty
    grid.SetColCount(4);
    EXPECT_EQ(grid.Cells(2, 1), "");
    EXPECT_EQ(grid.Cells(0, 39), "39");
    grid.SetCells(3, 39, "far");
    EXPECT_EQ(grid.Cols(3)->Strings(39), "far");
    // Repeated calls return the same row view, and a row view and a column view are different
    // objects.
    EXPECT_EQ(grid.Rows(5), grid.Rows(5));
    EXPECT_NE(grid.Rows(3), grid.Cols(3));
    // Inserting at row 1 moves the old row 1 down, with its text and object. The value "39" moves
    // from row 39 to row 40.
    grid.InsertRow(1);
    EXPECT_EQ(grid.Cells(1, 2), "");
    EXPECT_EQ(grid.Objects(1, 2), &grid);
    EXPECT_EQ(grid.Cells(0, 40), "39");
    // Shrinking to 10 rows drops rows 10 to 40. Row 9 still holds "8", which was row 8's value
    // before the insert.
    grid.SetRowCount(10);  // rows beyond go, and come back empty
    grid.SetRowCount(41);
    EXPECT_EQ(grid.Cells(0, 40), "");
    EXPECT_EQ(grid.Cells(0, 9), "8");

    TStringAlignGrid aligned(nullptr);
    aligned.SetColCount(3);
    aligned.SetRowCount(3);
    aligned.SetHintCell(2, 2, "tip");
    aligned.SetAlignCell(1, 2, taCenter);
    // The hint and the cell alignment at row 2 move with the insert to row 3.
    aligned.InsertRow(1);
    EXPECT_EQ(aligned.HintCell(2, 3), "tip");
    // Dropping column 2 clears its hint. Column 1's alignment, now at row 3, is untouched, and row
    // 2 falls back to the left alignment.
    aligned.SetColCount(2);
    aligned.SetColCount(3);
    EXPECT_EQ(aligned.HintCell(2, 3), "");
    EXPECT_EQ(aligned.CellAlignment(1, 3), taCenter);
    EXPECT_EQ(aligned.CellAlignment(1, 2), taLeftJustify);
}

// Cell rectangles and the cell under each point follow the sizes and grid lines, also after
// sizes change.
TEST_F(GridsTest, CellRectAndMouseCoordFollowTheSizesAndLines) {
    // Checks every cell: its rectangle must start where the sizes of the earlier cells plus one
    // line width each put it. Then, for points scanned past every edge, MouseCoord must give the
    // cell that contains the point, or {-1,-1} on a line or outside.
    const auto check = [](const TCustomGrid& grid) {
        int top = 0;
        for (int row = 0; row < grid.RowCount(); ++row) {
            int left = 0;
            for (int col = 0; col < grid.ColCount(); ++col) {
                ASSERT_EQ(grid.CellRect(col, row),
                          Bounds(left, top, grid.ColWidths(col), grid.RowHeights(row)));
                left += grid.ColWidths(col) + grid.GridLineWidth();
            }
            top += grid.RowHeights(row) + grid.GridLineWidth();
        }
        const TRect last = grid.CellRect(grid.ColCount() - 1, grid.RowCount() - 1);
        for (int y = -1; y < last.Bottom + 3; ++y) {
            for (int x = -1; x < last.Right + 3; x += 3) {
                TGridCoord expected{-1, -1};
                for (int row = 0; row < grid.RowCount(); ++row)
                    for (int col = 0; col < grid.ColCount(); ++col)
                        if (grid.CellRect(col, row).Contains(Point(x, y))) expected = {col, row};
                ASSERT_EQ(grid.MouseCoord(x, y), expected) << x << "," << y;
            }
        }
    };
    struct Case {
        int line;
        bool rows;
        bool cols;
    };
    // Each case sets a line width and whether row heights and column widths vary. The trace code
    // packs the three values, so Case{2,true,true} prints 211.
    for (const Case c :
         {Case{1, false, false}, Case{0, true, false}, Case{2, true, true}, Case{1, false, true}}) {
        SCOPED_TRACE(c.line * 100 + c.rows * 10 + c.cols);
        TDrawGrid grid(nullptr);
        grid.SetColCount(6);
        grid.SetRowCount(8);
        grid.SetGridLineWidth(c.line);
        for (int row = 0; c.rows && row < 8; ++row)
            grid.SetRowHeights(row, (row * 7) % 13);  // some rows of no height
        for (int col = 0; c.cols && col < 6; ++col)
            grid.SetColWidths(col, (col * 11) % 17);
        check(grid);
        // The check is repeated after growing, after inserting a row, after deleting one and after
        // widening the lines.
        grid.SetRowCount(10);
        check(grid);
        if (c.rows) grid.SetRowHeights(3, 40);
        if (c.cols) grid.SetColWidths(0, 9);
        grid.InsertRow(2);
        check(grid);
        grid.DeleteRow(5);
        grid.SetGridLineWidth(c.line + 1);
        check(grid);
    }
}

// ---- scrolling and painting

// A grid of many rows and columns on the form: 100 rows, 20 columns, one fixed of each.
class GridScrollTest : public GridsTest {
protected:
    // Same form as GridsTest, but grPlain grows to 100 rows and 20 columns, enough to need
    // scrolling.
    void SetUp() override {
        GridsTest::SetUp();
        grid_ = form_->grPlain;
        grid_->SetRowCount(100);
        grid_->SetColCount(20);
        // The top-left change handler is attached in code here, so topLeftChanges counts only in
        // scroll tests.
        grid_->OnTopLeftChanged = TNotifyEvent(form_, &TfrmGridTest::gridTopLeftChanged);
    }
    // The current cell stands wholly inside the cells' area.
    void ExpectCurrentInView() const {
        const TRect cell = grid_->CellRect(grid_->Col(), grid_->Row());
        const TRect area = grid_->CellArea();
        EXPECT_TRUE(cell.Width() > 0 && cell.Left >= area.Left && cell.Right <= area.Right &&
                    cell.Top >= area.Top && cell.Bottom <= area.Bottom)
            << grid_->Col() << "," << grid_->Row() << " top " << grid_->TopRow() << " left "
            << grid_->LeftCol();
    }
    TStringGrid* grid_ = nullptr;
};

TEST_F(GridScrollTest, KeysScrollTheCurrentCellIntoView) {
    Automation().Focus("frmGrid.grPlain");
    // The page size is the number of fully visible rows. PageDown and PageUp are expected to move
    // the current row by exactly this many.
    const int page = grid_->VisibleRowCount();
    ASSERT_GT(page, 1);
    struct Step {
        Word key;
        TShiftState shift;
        int col;
        int row;
    };
    // Ctrl+End goes to (19,99). Home and End stay on the current row, and Ctrl+Home returns to
    // (1,1). The last PageUp stops at row 1, the first non-fixed row.
    const Step steps[] = {
        {VK_NEXT, {}, 1, 1 + page},  {VK_NEXT, {}, 1, 1 + 2 * page},
        {VK_PRIOR, {}, 1, 1 + page}, {VK_END, {ssCtrl}, 19, 99},
        {VK_UP, {}, 19, 98},         {VK_HOME, {}, 1, 98},
        {VK_END, {}, 19, 98},        {VK_HOME, {ssCtrl}, 1, 1},
        {VK_RIGHT, {}, 2, 1},        {VK_DOWN, {}, 2, 2},
        {VK_NEXT, {}, 2, 2 + page},  {VK_PRIOR, {}, 2, 2},
        {VK_PRIOR, {}, 2, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        Automation().PressKey(step.key, step.shift);
        EXPECT_EQ(grid_->Col(), step.col);
        EXPECT_EQ(grid_->Row(), step.row);
        ExpectCurrentInView();
    }
    EXPECT_EQ(grid_->TopRow(), 1);
    EXPECT_EQ(grid_->LeftCol(), 1);
    // The last row ends at the bottom of the area, not beyond.
    grid_->SetRow(99);
    // With 15 visible rows, for example, TopRow becomes 85, showing rows 85 to 99.
    EXPECT_EQ(grid_->TopRow(), 100 - grid_->VisibleRowCount());
    ExpectCurrentInView();
}

TEST_F(GridScrollTest, TopRowAndLeftColAreClampedAndReportChanges) {
    // These are the largest TopRow and LeftCol that still fill the view.
    const int lastTop = 100 - grid_->VisibleRowCount();
    const int lastLeft = 20 - grid_->VisibleColCount();
    struct Case {
        int top;
        int left;
        int expectedTop;
        int expectedLeft;
    };
    // The cases test three things: values in range are kept, values below range clamp to 1 (the
    // first non-fixed row or column), and values above range clamp to the last full view.
    for (const Case c : {Case{5, 3, 5, 3}, Case{-4, 0, 1, 1}, Case{1000, 1000, lastTop, lastLeft},
                         Case{lastTop - 1, 2, lastTop - 1, 2}}) {
        grid_->SetTopRow(c.top);
        grid_->SetLeftCol(c.left);
        EXPECT_EQ(grid_->TopRow(), c.expectedTop) << c.top;
        EXPECT_EQ(grid_->LeftCol(), c.expectedLeft) << c.left;
    }
    // Each of the 8 setter calls above changed its value, and each change raised exactly one
    // event.
    EXPECT_EQ(form_->topLeftChanges, 8);
    grid_->SetTopRow(grid_->TopRow());
    EXPECT_EQ(form_->topLeftChanges, 8) << "no change, no event";
    // Fewer rows or a taller grid keep the last row at the bottom.
    grid_->SetRowCount(10);
    EXPECT_EQ(grid_->TopRow(), 10 - grid_->VisibleRowCount());
    // A grid tall enough for all rows scrolls back to row 1 and hides the vertical bar.
    grid_->SetHeight(2000);
    EXPECT_EQ(grid_->TopRow(), 1);
    EXPECT_FALSE(grid_->VertScrollBar().Visible);
}

TEST_F(GridScrollTest, TheWheelScrollsThreeRowsANotch) {
    const TPoint at = Point(20, 40);
    // A negative delta scrolls down. The call returns true when the grid used the wheel.
    EXPECT_TRUE(grid_->DoMouseWheel({}, -kWheelDelta, at));
    EXPECT_EQ(grid_->TopRow(), 1 + kWheelLines);
    // Half notches add up, so two halves scroll once, like one full notch.
    EXPECT_FALSE(grid_->DoMouseWheel({}, -kWheelDelta / 2, at)) << "half a notch waits";
    EXPECT_TRUE(grid_->DoMouseWheel({}, -kWheelDelta / 2, at));
    EXPECT_EQ(grid_->TopRow(), 1 + 2 * kWheelLines);
    // Two notches up would go past row 1, so TopRow clamps at 1.
    EXPECT_TRUE(grid_->DoMouseWheel({}, 2 * kWheelDelta, at));
    EXPECT_EQ(grid_->TopRow(), 1);
    EXPECT_FALSE(grid_->DoMouseWheel({}, kWheelDelta, at)) << "at the top: the parent's turn";
    // Shift turns the wheel sideways, and only LeftCol moves.
    EXPECT_TRUE(grid_->DoMouseWheel({ssShift}, -kWheelDelta, at));
    EXPECT_EQ(grid_->LeftCol(), 1 + kWheelLines);
    EXPECT_EQ(grid_->Row(), 1) << "the current cell stays";
}

// The wheel a user turns over the form reaches the grid under the mouse through the input path.
TEST_F(GridScrollTest, TheWheelOverTheFormScrollsTheGridUnderTheMouse) {
    // A point 20,40 inside the grid is turned into form coordinates, so the wheel is given to the
    // form.
    const TPoint at = grid_->ClientToScreen(Point(20, 40));
    const TPoint onForm = form_->ScreenToClient(at);
    EXPECT_TRUE(TInput::MouseWheelAt(*form_, {}, -kWheelDelta, onForm.X, onForm.Y));
    EXPECT_EQ(grid_->TopRow(), 1 + kWheelLines);
    EXPECT_TRUE(TInput::MouseWheel(*grid_, {}, kWheelDelta, 20, 40));
    EXPECT_EQ(grid_->TopRow(), 1);
}

// After scrolling, cell rectangles and the cell under each point agree; fixed cells stay put
// and a click on a scrolled cell makes it current.
TEST_F(GridScrollTest, CellRectMouseCoordAndClicksAgreeAfterScrolling) {
    // The fixed cells' rectangles are taken before scrolling, to compare with them afterwards.
    const TRect fixedCorner = grid_->CellRect(0, 0);
    const TRect fixedRow = grid_->CellRect(0, 1);
    grid_->SetColWidths(7, 90);
    grid_->SetRowHeights(41, 20);
    grid_->SetTopRow(40);
    grid_->SetLeftCol(5);
    EXPECT_EQ(grid_->CellRect(0, 0), fixedCorner);
    // The first scrolled-in row, 40, starts right below the fixed row, where row 1 started.
    EXPECT_EQ(grid_->CellRect(0, 40).Top, fixedRow.Top) << "the top row follows the fixed one";
    EXPECT_EQ(grid_->CellRect(1, 39), TRect{}) << "scrolled out";
    const TRect area = grid_->CellArea();
    // The area of the cells ends before both scroll bars.
    EXPECT_EQ(area.Right, grid_->ClientWidth() - kScrollBarSize);
    EXPECT_EQ(area.Bottom, grid_->ClientHeight() - kScrollBarSize);
    // Every hit must lie in the cell's own rectangle and must be a fixed cell or a cell scrolled
    // in. Columns 1 to 4 and rows 1 to 39 must never be hit.
    for (int y = 0; y < area.Bottom; y += 2) {
        for (int x = 0; x < area.Right; x += 3) {
            const TGridCoord at = grid_->MouseCoord(x, y);
            if (at.X < 0) continue;
            ASSERT_TRUE(grid_->CellRect(at.X, at.Y).Contains(Point(x, y))) << x << "," << y;
            ASSERT_TRUE(at.X < 1 || at.X >= 5) << x;
            ASSERT_TRUE(at.Y < 1 || at.Y >= 40) << y;
        }
    }
    ClickCell(*grid_, 7, 42);
    EXPECT_EQ(grid_->Col(), 7);
    EXPECT_EQ(grid_->Row(), 42);
    EXPECT_EQ(grid_->TopRow(), 40) << "a cell in view scrolls nothing";
    grid_->SetCells(3, 90, "far");
    // Row 90 is out of view, so selecting by text must scroll to it.
    Automation().Select("frmGrid.grPlain", "far");  // a user scrolls to the cell to pick it
    EXPECT_EQ(grid_->Col(), 3);
    EXPECT_EQ(grid_->Row(), 90);
    ExpectCurrentInView();
}

TEST_F(GridScrollTest, ScrollBarClicksScrollByLineAndPage) {
    const TScrollBarInfo bar = grid_->VertScrollBar();
    ASSERT_TRUE(bar.Visible);
    const int x = bar.Rect.Left + 4;
    // The down arrow scrolls one line. The track below the thumb scrolls one page, and the up
    // arrow goes back one line.
    TInput::Click(*grid_, mbLeft, {}, x, bar.Rect.Bottom - 4);  // the down arrow
    EXPECT_EQ(grid_->TopRow(), 2);
    TInput::Click(*grid_, mbLeft, {}, x, bar.Rect.Bottom - kScrollBarSize - 2);  // the track
    EXPECT_EQ(grid_->TopRow(), 2 + grid_->VisibleRowCount());
    TInput::Click(*grid_, mbLeft, {}, x, bar.Rect.Top + 4);  // the up arrow
    EXPECT_EQ(grid_->TopRow(), 1 + grid_->VisibleRowCount());
    const TScrollBarInfo horz = grid_->HorzScrollBar();
    // Near the right end of the horizontal bar is its right arrow, which scrolls one column.
    TInput::Click(*grid_, mbLeft, {}, horz.Rect.Right - 4, horz.Rect.Top + 4);
    EXPECT_EQ(grid_->LeftCol(), 2);
    EXPECT_EQ(grid_->Col(), 1) << "clicks on the bars pick no cell";
    EXPECT_EQ(grid_->Row(), 1);
}

// A straight line as painted: along which axis, where across it, from where to where.
struct TGridLine {
    bool vertical;
    int at;
    int from;
    int to;
    TColor color;
    friend auto operator<=>(const TGridLine&, const TGridLine&) = default;
};

// The grid lines of the cells in view, scrolled: after each column and row in view, in the
// fixed colour across the fixed band (and after fixed cells), in silver between the others;
// each option switches its own lines off, and a wider line is drawn once per pixel.
TEST_F(GridScrollTest, GridLinesLieAtTheCellBoundariesInView) {
    grid_->SetTopRow(40);
    grid_->SetLeftCol(5);
    // Paints the grid and keeps only the line records. A record is vertical when its Left equals
    // its Right; the lines are sorted so paint order does not matter.
    const auto painted = [&] {
        grid_->Canvas()->ClearRecords();
        TPaintAccess::Run(*grid_);
        std::vector<TGridLine> lines;
        for (const TCanvasRecord& r : grid_->Canvas()->Records()) {
            if (r.Kind != TCanvasRecord::TKind::Line) continue;
            const bool vertical = r.Rect.Left == r.Rect.Right;
            lines.push_back(vertical
                                ? TGridLine{true, r.Rect.Left, r.Rect.Top, r.Rect.Bottom, r.Color}
                                : TGridLine{false, r.Rect.Top, r.Rect.Left, r.Rect.Right, r.Color});
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const TRect area = grid_->CellArea();
    // The lines the options ask for, each pixel of width one line.
    const auto expected = [&](TGridOptions options, int width) {
        std::vector<int> cols{0};
        for (int col = 5; col < 20 && grid_->CellRect(col, 40).Left < area.Right; ++col)
            cols.push_back(col);
        std::vector<int> rows{0};
        for (int row = 40; row < 100 && grid_->CellRect(5, row).Top < area.Bottom; ++row)
            rows.push_back(row);
        // The non-fixed lines end at the last cell in view plus the line width, but never beyond
        // the area of the cells.
        const int right = std::min(area.Right, grid_->CellRect(cols.back(), 40).Right + width);
        const int bottom = std::min(area.Bottom, grid_->CellRect(5, rows.back()).Bottom + width);
        const int fixedRight = grid_->CellRect(0, 40).Right + width;
        const int fixedBottom = grid_->CellRect(5, 0).Bottom + width;
        std::vector<TGridLine> lines;
        const auto add = [&](bool vertical, int at, int from, int to, bool fixed) {
            const TGridOption option = fixed ? (vertical ? goFixedVertLine : goFixedHorzLine)
                                             : (vertical ? goVertLine : goHorzLine);
            if (!options.Contains(option)) return;
            for (int i = 0; i < width && at + i < (vertical ? area.Right : area.Bottom); ++i)
                lines.push_back({vertical, at + i, from, to, fixed ? clBtnShadow : clSilver});
        };
        for (const int col : cols) {
            const int x = grid_->CellRect(col, 40).Right;
            // Inside the fixed row band every vertical line is a fixed line. Below the band, only
            // the line after column 0 stays fixed.
            add(true, x, 0, fixedBottom, true);
            add(true, x, fixedBottom, bottom, col == 0);
        }
        for (const int row : rows) {
            const int y = grid_->CellRect(5, row).Bottom;
            add(false, y, 0, fixedRight, true);
            // Inside the fixed column band every horizontal line is a fixed line. To its right,
            // only the line after row 0 stays fixed.
            add(false, y, fixedRight, right, row == 0);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const TGridOptions all{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine};
    struct Case {
        TGridOptions options;
        int width;
    };
    // The cases cover each option alone or in pairs, a width of 2, no options at all, and a width
    // of 0, which leaves the add loop empty and expects no lines.
    for (const Case c :
         {Case{all, 1}, Case{{goFixedVertLine, goFixedHorzLine}, 1}, Case{{goVertLine}, 1},
          Case{{goHorzLine, goFixedVertLine}, 1}, Case{all, 2}, Case{{}, 1}, Case{all, 0}}) {
        SCOPED_TRACE(c.width);
        grid_->SetOptions(c.options);
        grid_->SetGridLineWidth(c.width);
        // Scrolled again after the width change, in case the new line width moved TopRow or
        // LeftCol.
        grid_->SetTopRow(40);
        grid_->SetLeftCol(5);
        const std::vector<TGridLine> lines = painted();
        EXPECT_EQ(lines, expected(c.options, c.width));
        for (const TGridLine& line : lines) {
            EXPECT_LT(line.at, line.vertical ? area.Right : area.Bottom);
            EXPECT_LE(line.to, line.vertical ? area.Bottom : area.Right);
        }
    }
}

// Dragging a bar's thumb scrolls in proportion to the mouse's travel over the track's free
// room, clamped at both ends; the capture brings the moves from beyond the grid, and the
// release ends the drag.
TEST_F(GridScrollTest, DraggingTheThumbScrollsInProportionUntilTheRelease) {
    // Runs the same drag on the vertical bar, then on the horizontal bar.
    for (const bool vertical : {true, false}) {
        SCOPED_TRACE(vertical);
        const TScrollBarInfo bar = vertical ? grid_->VertScrollBar() : grid_->HorzScrollBar();
        ASSERT_TRUE(bar.Visible);
        const auto first = [&] { return vertical ? grid_->TopRow() : grid_->LeftCol(); };
        const int last = vertical ? 100 - grid_->VisibleRowCount() : 20 - grid_->VisibleColCount();
        const TRect thumb = bar.Thumb();
        // The thumb can travel the bar's length less the thumb and the two arrow buttons.
        const int room =
            (vertical ? bar.Rect.Height() - thumb.Height() : bar.Rect.Width() - thumb.Width()) -
            2 * kScrollBarSize;
        ASSERT_GT(room, 0);
        const TPoint start = Point(thumb.Left + 3, thumb.Top + 3);
        const auto along = [&](int travel) {
            return vertical ? Point(start.X, start.Y + travel) : Point(start.X + travel, start.Y);
        };
        ASSERT_TRUE(TInput::MouseDown(*grid_, mbLeft, {}, start.X, start.Y));
        EXPECT_EQ(first(), 1) << "a press on the thumb scrolls nothing";
        int before = first();
        for (int travel = 1; travel <= room; travel += 7) {
            const TPoint at = along(travel);
            TInput::MouseMove(*grid_, {ssLeft}, at.X, at.Y);
            // The expected position rounds travel * (last - 1) / room to the nearest value. With
            // room 100, last 85 and travel 50, it gives 1 + (4200 + 50) / 100 = 43.
            EXPECT_EQ(first(), 1 + (travel * (last - 1) + room / 2) / room) << travel;
            EXPECT_GE(first(), before) << "the drag goes one way";
            before = first();
        }
        // Moves given to the form beyond the grid reach the grid through the capture.
        const TPoint beyond = form_->ScreenToClient(grid_->ClientToScreen(along(room * 3)));
        TInput::MouseMoveAt(*form_, {ssLeft}, beyond.X, beyond.Y);
        EXPECT_EQ(first(), last) << "clamped at the end";
        // Half the room comes back to about the middle, within one because of the rounding.
        TInput::MouseMove(*grid_, {ssLeft}, along(room / 2).X, along(room / 2).Y);
        EXPECT_NEAR(first(), 1 + (last - 1) / 2, 1);
        TInput::MouseMove(*grid_, {ssLeft}, along(-room * 2).X, along(-room * 2).Y);
        EXPECT_EQ(first(), 1) << "clamped at the start";
        TInput::MouseMove(*grid_, {ssLeft}, along(room / 4).X, along(room / 4).Y);
        const int dropped = first();
        // After the release, a move with no button down must not scroll.
        TInput::MouseUp(*grid_, mbLeft, {}, along(room / 4).X, along(room / 4).Y);
        TInput::MouseMove(*grid_, {}, along(room).X, along(room).Y);
        EXPECT_EQ(first(), dropped) << "the release ends the drag";
        EXPECT_EQ(grid_->Col(), 1) << "the drag picks no cell";
        EXPECT_EQ(grid_->Row(), 1);
        // Both values are reset, so the second pass starts from 1 again.
        grid_->SetTopRow(1);
        grid_->SetLeftCol(1);
    }
}

// A grid of 10,000 rows scrolled to the middle paints the fixed row and the rows in view only.
TEST_F(GridsTest, ALongGridPaintsOnlyTheRowsInView) {
    // An unowned grid with 10001 rows: row 0 is fixed, and rows 1 to 10000 hold "R1" to "R10000"
    // in column 1.
    TStringGrid grid(nullptr);
    grid.SetColCount(3);
    grid.SetRowCount(10001);
    for (int row = 1; row <= 10000; ++row)
        grid.SetCells(1, row, "R" + IntToStr(row));
    grid.SetCells(1, 0, "Title");
    grid.SetTopRow(5000);
    grid.Canvas()->ClearRecords();
    TPaintAccess::Run(grid);
    std::vector<std::string> painted;
    // Empty texts are skipped, because columns 0 and 2 and the fixed corner hold no text.
    for (const TCanvasRecord& record : grid.Canvas()->Records())
        if (record.Kind == TCanvasRecord::TKind::Text && !record.Text.empty())
            painted.push_back(record.Text);
    std::vector<std::string> expected{"Title"};
    const TRect area = grid.CellArea();
    // Every row from 5000 onwards whose top lies above the area's bottom is expected, including a
    // row cut off at the bottom.
    for (int row = 5000; grid.CellRect(1, row).Top < area.Bottom; ++row)
        expected.push_back("R" + IntToStr(row));
    EXPECT_EQ(painted, expected);
    EXPECT_GT(expected.size(), 3u);
}

}  // namespace
}  // namespace kv::test
