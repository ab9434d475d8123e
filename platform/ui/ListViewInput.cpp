// TCustomListView: mouse and keys, the in-place editor's keys, and the automation hooks. Layout
// and scrolling are in ListViewLayout.cpp, painting in ListViewPaint.cpp.
#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Widgetset.h"

namespace kv {

// ---- mouse

// A click on the scroll bar scrolls; on a header section it clicks the column; elsewhere it
// picks the item under it.
void TCustomListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && ScrollBarClick(x, y)) return;
    const auto life = LifeToken();
    if (button == mbLeft && y >= 0 && y < HeaderHeight()) {
        for (int c = 0; c < columns_->Count(); ++c) {
            if (!HeaderRect(c).Contains(Point(x, y))) continue;
            if (columnClick_) ColClick(columns_->Items(c));
            break;
        }
    } else if (button == mbLeft || button == mbRight) {
        EndEdit(true);
        if (life.expired()) return;
        TListItem* item = GetItemAt(x, y);
        // A right click keeps a selection it falls into.
        if (button == mbLeft || item == nullptr || !item->Selected()) ClickItem(item, shift);
    }
    if (!life.expired()) TCustomControl::MouseDown(button, shift, x, y);
}

// While the scroll bar's thumb is dragged (the capture brings the moves), the view scrolls with
// it; a drag whose capture went elsewhere is over.
void TCustomListView::MouseMove(TShiftState shift, int x, int y) {
    if (thumbDrag_.Active() && GetCaptureControl() != this) thumbDrag_.End();
    if (thumbDrag_.Active()) ScrollTo(thumbDrag_.Position(Point(x, y)));
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomListView::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) thumbDrag_.End();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomListView::ColClick(TListColumn* column) {
    OnColumnClick(this, column);
}

void TCustomListView::ClickItem(TListItem* item, TShiftState shift) {
    const unsigned long stamp = TListItem::destroyedCount_;
    if (item == nullptr) {
        if (!shift.Contains(ssCtrl)) ClearSelection();
        return;
    }
    if (multiSelect_ && shift.Contains(ssCtrl)) {
        ChangeSelection(item, !item->Selected());
        anchor_ = item;
    } else if (multiSelect_ && shift.Contains(ssShift) && anchor_ != nullptr) {
        const int from = items_->IndexOf(anchor_);
        const int to = items_->IndexOf(item);
        for (int i = 0; i < items_->Count(); ++i) {
            if (i >= items_->Count()) break;
            const bool inside = i >= std::min(from, to) && i <= std::max(from, to);
            ChangeSelection(items_->Item(i), inside);
        }
    } else {
        SetSelected(item);
    }
    if (Holds(item, stamp)) SetItemFocused(item);
}

// ---- keys

LRESULT TCustomListView::DialogCode() const {
    if (editing_ != nullptr) return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// Keys typed into the in-place editor are the editor's: the list view's OnKeyDown does not see
// them.
void TCustomListView::KeyDown(Word& key, TShiftState shift) {
    if (editing_ == nullptr) TCustomControl::KeyDown(key, shift);
}

void TCustomListView::KeyPress(char& key) {
    if (editing_ == nullptr) TCustomControl::KeyPress(key);
}

int TCustomListView::NeighbourIndex(int from, Word key) const {
    const int count = items_->Count();
    if (from < 0) return count > 0 ? 0 : -1;
    const TLayout layout = Layout();
    int step = 1;
    const bool vertical = key == VK_UP || key == VK_DOWN;
    if (key == VK_PRIOR || key == VK_NEXT) {
        step = std::max(1, layout.visible) * layout.perLine;
    } else if (viewStyle_ == vsList && !vertical) {
        step = layout.perLine;
    } else if ((viewStyle_ == vsIcon || viewStyle_ == vsSmallIcon) && vertical) {
        step = layout.perLine;
    } else if (viewStyle_ == vsReport && !vertical) {
        return from;  // left and right scroll a report; the focus stays
    }
    const bool back = key == VK_UP || key == VK_LEFT || key == VK_PRIOR;
    const int target = back ? from - step : from + step;
    return std::clamp(target, 0, count - 1);
}

// Moves the focus (and the selection, unless Ctrl keeps it) to the item, and scrolls it into
// view.
void TCustomListView::MoveFocus(int index, TShiftState shift) {
    if (index < 0 || index >= items_->Count()) return;
    TListItem* item = items_->Item(index);
    const unsigned long stamp = TListItem::destroyedCount_;
    if (multiSelect_ && shift.Contains(ssCtrl)) {
        SetItemFocused(item);
    } else if (multiSelect_ && shift.Contains(ssShift) && anchor_ != nullptr) {
        ClickItem(item, {ssShift});
    } else {
        ClickItem(item, {});
    }
    if (Holds(item, stamp)) item->MakeVisible(false);
}

void TCustomListView::DefaultKeyDown(Word& key, TShiftState shift) {
    if (editing_ != nullptr) return EditorKey(key, shift);
    const int focused = ItemFocused() != nullptr ? ItemFocused()->Index() : -1;
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_PRIOR:
        case VK_NEXT:
            MoveFocus(NeighbourIndex(focused, key), shift);
            break;
        case VK_HOME:
            MoveFocus(0, shift);
            break;
        case VK_END:
            MoveFocus(items_->Count() - 1, shift);
            break;
        case VK_SPACE:
            if (multiSelect_ && shift.Contains(ssCtrl) && focused >= 0)
                ChangeSelection(items_->Item(focused), !items_->Item(focused)->Selected());
            break;
        case VK_F2:
            if (TListItem* item = ItemFocused() != nullptr ? ItemFocused() : Selected())
                BeginEdit(item);
            break;
        case 'A':
            if (shift.Contains(ssCtrl)) SelectAll();
            break;
        default:
            return;
    }
    key = 0;
}

// Typing a character while browsing moves to the next item whose caption starts with it.
void TCustomListView::DefaultKeyPress(char& key) {
    const auto ch = static_cast<unsigned char>(key);
    if (editing_ != nullptr) {
        if (editKeys_.KeyPress(key, {}) == TEditKeyResult::Changed) Invalidate();
        return;
    }
    if (ch <= 32 || ch >= 127 || items_->Count() == 0) return;
    const int start = ItemFocused() != nullptr ? ItemFocused()->Index() : -1;
    for (int n = 1; n <= items_->Count(); ++n) {
        const int i = (start + n + items_->Count()) % items_->Count();
        const std::string& caption = items_->Item(i)->Caption();
        if (!caption.empty() && SameText(caption.substr(0, 1), std::string(1, key))) {
            MoveFocus(i, {});
            return;
        }
    }
}

void TCustomListView::InputMethodText(const std::string& text) {
    if (editing_ != nullptr && editKeys_.Insert(text, {}) == TEditKeyResult::Changed) Invalidate();
}

// Enter ends the editing, Esc drops it; the caret keys and Delete edit; the others do nothing
// while the editor is open.
void TCustomListView::EditorKey(Word& key, TShiftState shift) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
        EndEdit(key == VK_RETURN);
        key = 0;
        return;
    }
    const TEditKeyResult result = editKeys_.KeyDown(key, shift, {});
    if (result == TEditKeyResult::NotAKey) return;
    if (result != TEditKeyResult::Unchanged) Invalidate();
    key = 0;
}

// ---- automation: a user's click on an item

bool TCustomListView::SelectItemByUser(const std::string& caption) {
    for (int i = 0; i < items_->Count(); ++i)
        if (items_->Item(i)->Caption() == caption) return SelectIndexByUser(i);
    return false;
}

bool TCustomListView::SelectIndexByUser(int index) {
    if (index < 0 || index >= items_->Count()) return false;
    EndEdit(true);
    if (index >= items_->Count()) return false;
    items_->Item(index)->MakeVisible(false);  // the user scrolls to it first
    ClickItem(items_->Item(index), {});
    Click();
    return true;
}

}  // namespace kv
