// The date quick entry ("ShowInputDay") as a dialog: a month of six weeks from Sunday, the
// month's caption (with the Republic-of-China year, the year less 1911, when asked), buttons
// for the previous and next month and year and for today, OK and Cancel.
//
// Keys on the month: arrows move a day or a week (across months), PageUp and PageDown a month,
// with Ctrl a year, Home goes to today; Enter is OK, Esc is Cancel. A click on a day chooses
// it (a day of the month before or after turns the month), a double click is OK. Days stay
// within 1753-01-01 and 9999-12-31, the days a "yyyymmdd" answer may name.
#pragma once

#include <string>

#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "suite/hostsvc/HostDialogTexts.h"
#include "suite/hostsvc/HostServices.h"

namespace kv {

class TButton;
class TLabel;
class TSpeedButton;

class TfrmHostInputDay : public TForm {
    KV_CLASS(TfrmHostInputDay, TForm)
public:
    // start: "yyyymmdd" (a text that is no day opens on today).
    TfrmHostInputDay(TComponent* owner, const std::string& start, bool rocYears,
                     const THostDialogTexts& texts);

    // The chosen day as a scripted answer would name it: Cancel unless the dialog ended with OK.
    TDateAnswer Choice() const;
    TDateTime Day() const { return day_; }
    // Moves to a day (kept within the days a "yyyymmdd" may name), showing its month.
    void SetDay(TDateTime day);
    // The day a cell of the month shows (row 0 holds the weekdays).
    TDateTime CellDay(int col, int row) const;

    TSpeedButton* btnPrevYear = nullptr;
    TSpeedButton* btnPrevMonth = nullptr;
    TLabel* lblMonth = nullptr;
    TSpeedButton* btnNextMonth = nullptr;
    TSpeedButton* btnNextYear = nullptr;
    TDrawGrid* grdDays = nullptr;
    TButton* btnToday = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;

private:
    void AddHeader();
    void AddMonth();
    void AddButtons();
    TSpeedButton* AddStep(const char* name, const char* caption, int left);
    void StepClick(TObject* sender);
    void btnTodayClick(TObject* sender);
    void grdDaysKeyDown(TObject* sender, Word& key, TShiftState shift);
    void grdDaysClick(TObject* sender);
    void grdDaysDblClick(TObject* sender);
    void grdDaysDrawCell(TObject* sender, int col, int row, TRect rect, TGridDrawState state);
    TDateTime FirstShown() const;

    const THostDialogTexts& texts_;
    bool rocYears_ = false;
    TDateTime day_ = 0;
};

// Shows the dialog modally and answers the user's choice; the dialog is freed when it closes.
TDateAnswer ShowDayDialog(const std::string& start, bool rocYears, const THostDialogTexts& texts);

}  // namespace kv
