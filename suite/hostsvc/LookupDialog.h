// The lookup window ("F2GetData") as a dialog: a search line over the list, the list with its
// column captions, the count of rows, OK and Cancel. It answers the user's choice as the
// scripted answer of the same choice (TLookupAnswer), so that the service builds one answer
// for both.
//
// Use by keyboard alone: typing in the search line narrows the list to the rows holding the
// text in any column; Down goes into the list, Up from its first row back to the search line;
// arrows and the page keys move in the list, Space marks a row (multiple choice), a typed
// character goes back to the search line; Enter is OK, Esc is Cancel. A click on a column
// caption sorts by it (a second click turns the order round); a double click on a row is OK.
//
// What OK answers: in a multiple choice the marked rows in the order they were marked, else
// the current row; in a single choice the current row; with no row shown, the search text as
// a typed value (nothing when it is empty).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/hostsvc/HostDialogTexts.h"
#include "suite/hostsvc/HostServices.h"
#include "suite/hostsvc/LookupList.h"

namespace kv {

class TButton;
class TEdit;
class TLabel;
class TLookupGrid;

// What one dialog shows besides its rows. The phrase window is this dialog too, under its own
// name and caption.
struct TLookupDialogSetup {
    std::string name = "frmHostLookup";
    std::string caption;                // the window's caption
    std::vector<std::string> captions;  // of the columns
    bool multiSelect = false;
    // The list opens on the first row whose code (column 0) begins with it.
    std::string startText;
};

class TfrmHostLookup : public TForm {
    KV_CLASS(TfrmHostLookup, TForm)
public:
    // The rows must outlive the dialog.
    TfrmHostLookup(TComponent* owner, const std::vector<TDbRow>& rows, TLookupDialogSetup setup,
                   const THostDialogTexts& texts);
    ~TfrmHostLookup() override;

    // The choice as the dialog stands: Cancel unless it ended with OK.
    TLookupAnswer Choice() const;
    const TLookupList& List() const { return *list_; }

    TLabel* lblSearch = nullptr;
    TEdit* edSearch = nullptr;
    TLookupGrid* grdList = nullptr;
    TLabel* lblCount = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;

private:
    void edSearchChange(TObject* sender);
    void edSearchKeyDown(TObject* sender, Word& key, TShiftState shift);
    void grdListKeyDown(TObject* sender, Word& key, TShiftState shift);
    void grdListKeyPress(TObject* sender, char& key);
    void grdListDblClick(TObject* sender);
    void grdListListChange(TObject* sender);
    void ShowCount();
    void LocateStart(const std::string& startText);

    std::unique_ptr<TLookupList> list_;
    const THostDialogTexts& texts_;
};

// Shows the dialog modally and answers the user's choice; the dialog is freed when it closes.
TLookupAnswer ShowLookupDialog(const std::vector<TDbRow>& rows, TLookupDialogSetup setup,
                               const THostDialogTexts& texts);

}  // namespace kv
