// The classes of the selection panel's buttons and list, for the panel's own sources.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ListView.h"
#include "src/controls/SelectPnl.h"

#if __has_include("src/controls/F2Button.h")
#include "src/controls/F2Button.h"
#include "src/controls/GSpdBtn.h"
#else
namespace kv {
// Stand-ins until the glyph buttons are part of the library: they keep the glyph number only.
inline constexpr UINT WM_F2OPEN = WM_USER + 10;
class TGSpeedButton : public TSpeedButton {
    KV_CLASS(TGSpeedButton, TSpeedButton)
public:
    explicit TGSpeedButton(TComponent* owner) : TSpeedButton(owner) {}
    int GlyphIndex() const { return glyphIndex_; }
    void SetGlyphIndex(int value) { glyphIndex_ = value; }

private:
    int glyphIndex_ = 0;
};
class TF2Button : public TGSpeedButton {
    KV_CLASS(TF2Button, TGSpeedButton)
public:
    explicit TF2Button(TComponent* owner) : TGSpeedButton(owner) {}
    bool AutoAlign() const { return autoAlign_; }
    void SetAutoAlign(bool value) { autoAlign_ = value; }

private:
    bool autoAlign_ = true;
};
}  // namespace kv
#endif

#if __has_include("src/controls/QuilListView.h")
#include "src/controls/QuilListView.h"
#else
namespace kv {
// Stand-in until the selection list is part of the library.
class TQuilListView : public TListView {
    KV_CLASS(TQuilListView, TListView)
public:
    explicit TQuilListView(TComponent* owner) : TListView(owner) {}
    bool ColumnsAutoSize() const { return columnsAutoSize_; }
    void SetColumnsAutoSize(bool value) { columnsAutoSize_ = value; }
    void ClearItems() { Items()->Clear(); }
    TCheckDuplicate CheckDuplicate() const { return checkDuplicate_; }
    void SetCheckDuplicate(TCheckDuplicate value) { checkDuplicate_ = value; }
    void RemoveDuplicates() {}
    bool SortListBox() const { return sortListBox_; }
    void SetSortListBox(bool value) { sortListBox_ = value; }
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return sortAscending_; }
    void SetSortOrder(int column, bool ascending) {
        sortColumn_ = column;
        sortAscending_ = ascending;
    }

private:
    bool columnsAutoSize_ = true;
    TCheckDuplicate checkDuplicate_ = cd_None;
    bool sortListBox_ = false;
    int sortColumn_ = 0;
    bool sortAscending_ = true;
};
}  // namespace kv
#endif
