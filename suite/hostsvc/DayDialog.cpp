/*
 * Builds the date dialog in code and keeps one day, day_, as its whole state. Step buttons, keys,
 * clicks on the grid and Today all move through SetDay, which clamps the day, recaptions the month
 * and puts the grid's current cell on it. The grid draws its cells from day_ through FirstShown
 * and CellDay, so the six weeks start on the Sunday on or before the month's first. ShowDayDialog
 * runs the form modally and reads Choice before freeing it.
 */
#include "suite/hostsvc/DayDialog.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Buttons.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "suite/hostsvc/HostText.h"

namespace kv {

namespace {

// Sizes in pixels; each grid cell takes one more pixel than its size for its grid line.
constexpr int kMargin = 8;
constexpr int kCellWidth = 36;
constexpr int kCellHeight = 22;
constexpr int kStepWidth = 28;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kWeeks = 6;
// Subtracted from the year for the ROC caption, so 2000 shows as 89.
constexpr int kRocOffset = 1911;
// The grid: seven columns and the weekday row plus six weeks, each with its grid line.
constexpr int kGridWidth = 7 * (kCellWidth + 1) + 1;
// Seven rows of 22 plus a line give 7 × 23 + 1 = 162; the width works out the same way, 7 × 37 + 1
// = 260.
constexpr int kGridHeight = (kWeeks + 1) * (kCellHeight + 1) + 1;
// 260 plus a margin on each side: 276.
constexpr int kWidth = kGridWidth + 2 * kMargin;

// The bounds SetDay clamps to; draw cells past the last one stay empty.
const TDateTime kFirstDay = EncodeDate(1753, 1, 1);
const TDateTime kLastDay = EncodeDate(9999, 12, 31);

TDateTime ParseStart(const std::string& start) {
    // A start that is not a valid yyyymmdd day opens on today; otherwise the three fixed-width
    // parts are parsed.
    if (!IsYmdDay(start)) return Date();
    return EncodeDate(std::stoi(start.substr(0, 4)), std::stoi(start.substr(4, 2)),
                      std::stoi(start.substr(6, 2)));
}

// The index-th piece of a '|'-separated text: "a|b|c" with index 2 gives "c".
std::string Part(const std::string& texts, int index) {
    int at = 0;
    std::size_t start = 0;
    while (at < index && start != std::string::npos) {
        start = texts.find('|', start);
        if (start != std::string::npos) ++start;
        ++at;
    }
    // Asking past the last piece, as index 3 on "a|b|c" does, gives an empty text.
    if (start == std::string::npos) return {};
    return texts.substr(start, texts.find('|', start) - start);
}

}  // namespace

TfrmHostInputDay::TfrmHostInputDay(TComponent* owner, const std::string& start, bool rocYears,
                                   const THostDialogTexts& texts)
    : TForm(owner, true), texts_(texts), rocYears_(rocYears) {
    SetName("frmHostInputDay");
    SetCaption(texts.dayCaption);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    AddHeader();
    AddMonth();
    AddButtons();
    // Controls come first because the height depends on btnOk's top and SetDay writes to lblMonth
    // and grdDays. The OK row sits at 41 + 162 + 8 = 211, so the height is 211 + 25 + 8 = 244.
    SetBounds(Left(), Top(), kWidth, btnOk->Top() + kButtonHeight + kMargin);
    SetDay(ParseStart(start));
    // Focus starts on the grid, so keys reach grdDaysKeyDown at once.
    SetActiveControl(grdDays);
}

TSpeedButton* TfrmHostInputDay::AddStep(const char* name, const char* caption, int left) {
    auto* button = NewObject<TSpeedButton>(this);
    button->SetName(name);
    button->SetParent(this);
    button->SetCaption(caption);
    button->SetBounds(left, kMargin, kStepWidth, kButtonHeight);
    // All four step buttons share StepClick, which tells them apart by sender.
    button->OnClick = TNotifyEvent(this, &TfrmHostInputDay::StepClick);
    return button;
}

void TfrmHostInputDay::AddHeader() {
    btnPrevYear = AddStep("btnPrevYear", "<<", kMargin);
    btnPrevMonth = AddStep("btnPrevMonth", "<", kMargin + kStepWidth);
    // Next-year takes the outer right place and next-month the inner one, mirroring the left side.
    btnNextYear = AddStep("btnNextYear", ">>", kWidth - kMargin - kStepWidth);
    btnNextMonth = AddStep("btnNextMonth", ">", kWidth - kMargin - 2 * kStepWidth);
    lblMonth = NewObject<TLabel>(this);
    lblMonth->SetName("lblMonth");
    lblMonth->SetParent(this);
    lblMonth->SetAutoSize(false);
    lblMonth->SetAlignment(taCenter);
    lblMonth->SetShowAccelChar(false);
    // The label fills the gap between the inner buttons: left 8 + 56 = 64, width 276 - 16 - 112 =
    // 148.
    lblMonth->SetBounds(kMargin + 2 * kStepWidth, kMargin + 6,
                        kWidth - 2 * kMargin - 4 * kStepWidth, kButtonHeight - 6);
}

void TfrmHostInputDay::AddMonth() {
    grdDays = NewObject<TDrawGrid>(this);
    grdDays->SetName("grdDays");
    grdDays->SetParent(this);
    grdDays->SetOptions(
        {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goDrawFocusSelected});
    grdDays->SetColCount(7);
    grdDays->SetRowCount(kWeeks + 1);
    grdDays->SetFixedCols(0);
    // Row 0 is fixed and holds the weekday titles; the six rows below are weeks.
    grdDays->SetFixedRows(1);
    grdDays->SetDefaultColWidth(kCellWidth);
    grdDays->SetDefaultRowHeight(kCellHeight);
    grdDays->SetBounds(kMargin, kMargin + kButtonHeight + kMargin, kGridWidth, kGridHeight);
    grdDays->OnKeyDown = TKeyEvent(this, &TfrmHostInputDay::grdDaysKeyDown);
    grdDays->OnClick = TNotifyEvent(this, &TfrmHostInputDay::grdDaysClick);
    grdDays->OnDblClick = TNotifyEvent(this, &TfrmHostInputDay::grdDaysDblClick);
    grdDays->OnDrawCell = TDrawCellEvent(this, &TfrmHostInputDay::grdDaysDrawCell);
}

void TfrmHostInputDay::AddButtons() {
    const int top = grdDays->Top() + grdDays->Height() + kMargin;
    const auto add = [&](const char* name, const std::string& caption, int left) {
        auto* button = NewObject<TButton>(this);
        button->SetName(name);
        button->SetParent(this);
        button->SetCaption(caption);
        button->SetBounds(left, top, kButtonWidth, kButtonHeight);
        return button;
    };
    btnToday = add("btnToday", texts_.today, kMargin);
    btnToday->OnClick = TNotifyEvent(this, &TfrmHostInputDay::btnTodayClick);
    btnCancel = add("btnCancel", texts_.cancel, kWidth - kMargin - kButtonWidth);
    // Cancel and OK end the modal run with their result, and Choice answers a day only for mrOk.
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    btnOk = add("btnOk", texts_.ok, btnCancel->Left() - kMargin - kButtonWidth);
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
}

// The Sunday on or before the first of the month shown.
TDateTime TfrmHostInputDay::FirstShown() const {
    // DayOfWeek counts from 1 for Sunday, so a first that falls on a Wednesday (4) steps back
    // three days.
    const TDateTime first = EncodeDate(YearOf(day_), MonthOf(day_), 1);
    return first - (DayOfWeek(first) - 1);
}

TDateTime TfrmHostInputDay::CellDay(int col, int row) const {
    // Row 1, column 0 is FirstShown; row 2, column 3 is ten days after it.
    return FirstShown() + (row - 1) * 7 + col;
}

void TfrmHostInputDay::SetDay(TDateTime day) {
    // floor drops the time of day, so day_ stays a whole day and the offset below is exact.
    day_ = std::clamp(std::floor(day), kFirstDay, kLastDay);
    const int year = YearOf(day_);
    const int month = MonthOf(day_);
    lblMonth->SetCaption(rocYears_ ? Format(texts_.rocMonth, {year - kRocOffset, month})
                                   : Format(texts_.month, {year, month}));
    // Ten days after FirstShown is column 3, row 2. A month's first is at most six days in, so its
    // 31st is at most at offset 36, inside the 42 cells.
    const int offset = static_cast<int>(day_ - FirstShown());
    grdDays->SetCol(offset % 7);
    grdDays->SetRow(offset / 7 + 1);
    grdDays->Invalidate();
}

TDateAnswer TfrmHostInputDay::Choice() const {
    if (ModalResult() != mrOk) return TDateAnswer::Cancel();
    return TDateAnswer::On(FormatDateTime("yyyymmdd", day_));
}

void TfrmHostInputDay::StepClick(TObject* sender) {
    if (sender == btnPrevYear) SetDay(IncYear(day_, -1));
    if (sender == btnNextYear) SetDay(IncYear(day_, 1));
    if (sender == btnPrevMonth) SetDay(IncMonth(day_, -1));
    if (sender == btnNextMonth) SetDay(IncMonth(day_, 1));
}

void TfrmHostInputDay::btnTodayClick(TObject*) {
    SetDay(Date());
    if (grdDays->CanFocus()) grdDays->SetFocus();
}

void TfrmHostInputDay::grdDaysKeyDown(TObject*, Word& key, TShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl);
    // Each handled key is zeroed after the move so the grid does not also move its own cell; other
    // keys return untouched.
    switch (key) {
        case VK_LEFT:
            // Day and week steps go through SetDay, which turns the month when needed and clamps
            // at the ends of the range.
            SetDay(day_ - 1);
            break;
        case VK_RIGHT:
            SetDay(day_ + 1);
            break;
        case VK_UP:
            SetDay(day_ - 7);
            break;
        case VK_DOWN:
            SetDay(day_ + 7);
            break;
        case VK_PRIOR:
            SetDay(ctrl ? IncYear(day_, -1) : IncMonth(day_, -1));
            break;
        case VK_NEXT:
            SetDay(ctrl ? IncYear(day_, 1) : IncMonth(day_, 1));
            break;
        case VK_HOME:
            SetDay(Date());
            break;
        default:
            return;
    }
    key = 0;
}

// The grid made the clicked cell current: that day is chosen (another month's day turns the
// month).
void TfrmHostInputDay::grdDaysClick(TObject*) {
    SetDay(CellDay(grdDays->Col(), grdDays->Row()));
}

void TfrmHostInputDay::grdDaysDblClick(TObject*) {
    // Ends the modal run as OK does, with day_ as it stands.
    SetModalResult(mrOk);
}

void TfrmHostInputDay::grdDaysDrawCell(TObject*, int col, int row, TRect rect,
                                       TGridDrawState state) {
    TCanvas& canvas = *grdDays->Canvas();
    std::string text;
    if (row == 0) {
        text = Part(texts_.weekdays, col);
    } else if (const TDateTime day = CellDay(col, row); day <= kLastDay) {
        text = std::to_string(DayOf(day));
        // Days of the neighbouring months are grey, except in the selected cell.
        if (MonthOf(day) != MonthOf(day_) && !state.Contains(gdSelected))
            canvas.Font()->SetColor(clGrayText);
        if (day == Date()) canvas.Font()->SetStyle({fsBold});
    }
    // Centres the text across the cell, 3 pixels below its top.
    const int x = rect.Left + (rect.Width() - canvas.TextWidth(text)) / 2;
    canvas.TextRect(rect, x, rect.Top + 3, text);
    // Clears bold so the next cell does not inherit today's style.
    canvas.Font()->SetStyle({});
}

TDateAnswer ShowDayDialog(const std::string& start, bool rocYears, const THostDialogTexts& texts) {
    // Made without an owner, so it is freed here and not by a parent.
    auto* dialog = NewObject<TfrmHostInputDay>(nullptr, start, rocYears, texts);
    const auto life = dialog->LifeToken();
    TDateAnswer choice;
    try {
        dialog->ShowModal();
        // The life token guards each use: Choice and Free run only while it has not expired, and
        // on an exception the dialog is freed before rethrowing.
        if (!life.expired()) choice = dialog->Choice();
    } catch (...) {
        if (!life.expired()) dialog->Free();
        throw;
    }
    if (!life.expired()) dialog->Free();
    return choice;
}

// Publishes each control under the same name the constructor gives it.
KV_PUBLISHED(TfrmHostInputDay) {
    b.Field("btnPrevYear", &T::btnPrevYear);
    b.Field("btnPrevMonth", &T::btnPrevMonth);
    b.Field("lblMonth", &T::lblMonth);
    b.Field("btnNextMonth", &T::btnNextMonth);
    b.Field("btnNextYear", &T::btnNextYear);
    b.Field("grdDays", &T::grdDays);
    b.Field("btnToday", &T::btnToday);
    b.Field("btnOk", &T::btnOk);
    b.Field("btnCancel", &T::btnCancel);
}

}  // namespace kv
