// The list of the lookup window: a draw grid over a TLookupList. Row 0 holds the column
// captions (a click sorts by that column), column 0 the marks of a multiple choice ("√"); each
// further row is a row the list shows. Only the cells in view are drawn, from the list, so a
// long list costs nothing until it is seen.
//
// Space marks the current row (multiple choice); a click on a row's mark cell marks it too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Grids.h"
#include "suite/hostsvc/LookupList.h"

namespace kv {

class TLookupGrid : public TDrawGrid {
    KV_CLASS(TLookupGrid, TDrawGrid)
public:
    explicit TLookupGrid(TComponent* owner);

    // The list shown and the captions of its columns; the list must outlive the grid's use.
    void SetList(TLookupList* list, std::vector<std::string> captions, bool multiSelect);
    // The list changed (searched, sorted): rows and columns follow, the first row is current.
    void ListChanged();
    // The position (into the list's rows) of the current row; -1 when the list shows none.
    int CurrentPosition() const;
    // Makes the shown row of that position current; false when the list does not show it.
    bool SetCurrentPosition(int position);
    // The row of the last press of the left button (-1 outside the rows), so that a double
    // click on a caption is told from one on a row.
    int PressedRow() const { return pressedRow_; }
    bool MultiSelect() const { return multiSelect_; }
    const TLookupList* List() const { return list_; }

    // Raised after a click on a caption sorted the list or a mark changed.
    TNotifyEvent OnListChange;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    bool CellAction(bool byMouse) override;

private:
    std::string CellText(int col, int row) const;
    void FitColumns();

    TLookupList* list_ = nullptr;
    std::vector<std::string> captions_;
    bool multiSelect_ = false;
    int pressedRow_ = -1;
};

}  // namespace kv
