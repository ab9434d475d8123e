// The selection panel (TSelectPanel): the compound control in which a condition form takes one
// report condition, either as a range (a begin and an end value, each with its lookup button),
// as a list of chosen values (a list with a lookup, a delete and a clear button), or, in the
// user-choice style, as either of the two, switched by a check box in the panel's frame.
//
// The panel arranges its parts itself (on WM_SIZE, a font change, a style change and whenever
// a setter needs it) and forwards the parts' events to its own. Parts are named components of
// the panel ("BeginEdit", "FinalEdit", "ListView", ...), so the framework finds them by name.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/BtChkBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/SelectTypes.h"

namespace kv {

class TF2Button;
class TGSpeedButton;
class TQuilListView;
class TSelectPanel;

KV_ENUM(TSelectStyle, sp_Range, sp_Discrete, sp_UserChoice);

KV_EVENT(TOpenWinClickEvent, void(TSelectPanel* SenderParent, TWinControl* Sender));
KV_EVENT(TDeleteClickEvent, void(TObject* Sender, bool& Accept));
KV_EVENT(TStyleChangingEvent,
         void(TObject* Sender, TSelectStyle NowStyle, TSelectStyle& NewStyle, bool& Accept));
KV_EVENT(TStyleChangeEvent, void(TObject* Sender, TSelectStyle OldStyle, TSelectStyle NewStyle));
KV_EVENT(TListViewSelectItemEvent,
         void(TObject* Sender, TListItem* xItem, int xIndex, bool xIsSelect));
KV_EVENT(TListViewDataChangeEvent, void(TObject* Sender, TListItem* Item, TItemChange Change));
KV_EVENT(TListViewDataChangingEvent,
         void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange));

// The bitmap check box that switches a user-choice panel between range and list input.
class TQuilCheckBox : public TBitCheckBox {
    KV_CLASS(TQuilCheckBox, TBitCheckBox)
public:
    explicit TQuilCheckBox(TComponent* owner) : TBitCheckBox(owner) {}
};

// The mask edit of a range value. While ChangeLocked is set it raises no change event, so the
// panel can empty and refill it (to learn what an empty field shows) without handlers seeing it.
class TQuilMaskEdit : public TMaskEdit {
    KV_CLASS(TQuilMaskEdit, TMaskEdit)
public:
    explicit TQuilMaskEdit(TComponent* owner) : TMaskEdit(owner) {}

    bool ChangeLocked() const { return changeLocked_; }
    void SetChangeLocked(bool value) { changeLocked_ = value; }

    void Change() override;

private:
    bool changeLocked_ = false;
};

class TSelectPanel : public TGroupBox {
    KV_CLASS(TSelectPanel, TGroupBox)
public:
    explicit TSelectPanel(TComponent* owner);
    ~TSelectPanel() override;

    // ---- parts
    TQuilCheckBox* ChoiceBox() const { return choiceBox_; }
    TPanel* RangePanel() const { return rangePanel_; }
    TLabel* BeginLabel() const { return beginLabel_; }
    TQuilMaskEdit* BeginEdit() const { return beginEdit_; }
    TF2Button* BeginButton() const { return beginButton_; }
    TLabel* FinalLabel() const { return finalLabel_; }
    TQuilMaskEdit* FinalEdit() const { return finalEdit_; }
    TF2Button* FinalButton() const { return finalButton_; }
    TPanel* ListPanel() const { return listPanel_; }
    TF2Button* OpenWinButton() const { return openWinButton_; }
    TGSpeedButton* DeleteButton() const { return deleteButton_; }
    TGSpeedButton* ClearButton() const { return clearButton_; }
    TQuilListView* ListView() const { return listView_; }

    // ---- published properties
    bool AutoChangeDateSite() const { return autoChangeDateSite_; }
    void SetAutoChangeDateSite(bool value) { autoChangeDateSite_ = value; }
    // Caption of BeginLabel: entry 0 in the horizontal range arrangement, entry 1 in the
    // vertical one. Setting keeps the first two entries of value (null or empty: none).
    TStrings* BeginWords() const { return beginWords_.get(); }
    void SetBeginWords(TStrings* value);
    bool ColumnsAutoSize() const;
    void SetColumnsAutoSize(bool value);
    // Shows or hides the three lookup buttons.
    bool CanOpenWin() const { return canOpenWin_; }
    void SetCanOpenWin(bool value);
    TCheckDuplicate CheckDuplicate() const;
    // Any rule but cd_None also keeps the list sorted; outside range input the list's
    // duplicates go at once.
    void SetCheckDuplicate(TCheckDuplicate value);
    // The hints of the parts in the order ChoiceBox, BeginEdit, BeginButton, FinalEdit,
    // FinalButton, ListView, OpenWinButton, DeleteButton, ClearButton. Setting copies value
    // (null is ignored); a part whose entry is missing keeps its hint.
    TStrings* ChildHints() const { return childHints_.get(); }
    void SetChildHints(TStrings* value);
    // The captions of the list's columns: reading gives a fresh copy, setting (or changing the
    // copy) replaces the columns by one automatically sized column per entry.
    TStrings* ColumnCaptions() const;
    void SetColumnCaptions(TStrings* value);
    TListColumns* Columns() const;
    void SetColumns(TListColumns* value);
    TDateType DateType() const { return dateType_; }
    void SetDateType(TDateType value) { dateType_ = value; }
    const std::string& DateSign() const { return dateSign_; }
    void SetDateSign(const std::string& value) { dateSign_ = value; }
    const std::string& Discard() const { return discard_; }
    void SetDiscard(const std::string& value) { discard_ = value; }
    // The edit mask of both edits; EmptyMaskText follows it.
    const std::string& EditMask() const { return editMask_; }
    void SetEditMask(const std::string& value);
    TStrings* FinalWords() const { return finalWords_.get(); }
    void SetFinalWords(TStrings* value);
    // The glyph number of the three lookup buttons.
    int GlyphIndex() const { return glyphIndex_; }
    void SetGlyphIndex(int value);
    // The caption of ChoiceBox.
    const std::string& HintWord() const { return hintWord_; }
    void SetHintWord(const std::string& value);
    bool HideSelection() const;
    void SetHideSelection(bool value);
    TListItems* Items() const;
    void SetItems(TListItems* value);
    // The size of the arrangement not in use (see the size swap in SetStyle).
    int OtherHeight() const { return otherHeight_; }
    void SetOtherHeight(int value) { otherHeight_ = value; }
    int OtherWidth() const { return otherWidth_; }
    void SetOtherWidth(int value) { otherWidth_ = value; }
    bool ShowColumnHeader() const;
    void SetShowColumnHeader(bool value);
    bool SortListBox() const;
    void SetSortListBox(bool value);
    TSelectStyle Style() const { return style_; }
    // OnStyleChanging may refuse or change the style; the parts are shown for it, the size is
    // swapped with OtherWidth/OtherHeight when the horizontal range arrangement comes or goes
    // (not while loading), the panel is arranged and OnStyleChange follows.
    void SetStyle(TSelectStyle value);
    bool UseDiscard() const { return useDiscard_; }
    void SetUseDiscard(bool value) { useDiscard_ = value; }
    // In sp_UserChoice: true range input, false list input. In other styles setting does nothing.
    bool UserChoice() const { return userChoice_; }
    void SetUserChoice(bool value);
    // Ignored unless Style is sp_Range; a change swaps the size (not while loading).
    bool UseVertical() const { return useVertical_; }
    void SetUseVertical(bool value);
    TValueType ValueType() const { return valueType_; }
    void SetValueType(TValueType value) { valueType_ = value; }

    // ---- state for the framework and the list
    // True for sp_Range, and for sp_UserChoice while ChoiceBox is checked.
    bool IsRangeInput() const;
    // What an empty BeginEdit shows under the current mask ("" without a mask); a value equal
    // to it counts as not entered.
    const std::string& EmptyMaskText() const { return emptyMaskText_; }
    // The list's sort column (0 the captions, n the n-th sub-item column) and direction.
    int SortColumn() const;
    bool SortAscending() const;

    // Places the parts for the current style (see Arrange(style)).
    void Arrange() { Arrange(style_); }

    // Sets the panel, every part and every control inside a part.
    void SetEnabled(bool value) override;
    // Focuses the panel, then the list when the panel is not in range input.
    void SetFocus() override;
    void WndProc(TMessage& message) override;
    void Loaded() override;

    // ---- published events (OnExit and the key events are the panel's own slots; the
    // inherited ones of the group box are never raised)
    TOpenWinClickEvent OnOpenWinClick;
    TNotifyEvent OnClearClick;
    TDeleteClickEvent OnDeleteClick;
    TNotifyEvent OnTypeClick;
    TStyleChangingEvent OnStyleChanging;
    TStyleChangeEvent OnStyleChange;
    TNotifyEvent OnExit;
    TListViewSelectItemEvent OnItemSelect;
    TListViewDataChangeEvent OnItemChange;
    TListViewDataChangingEvent OnItemChanging;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

protected:
    // The focus left the panel: the range check, then OnExit.
    void DoExit() override;

private:
    // SelectPnl.cpp
    void CreateParts();
    void CreateRangeParts();
    void CreateListParts();
    void ApplyChildHints();
    void SetWords(TStrings& words, TLabel& label, TStrings* value);
    void WordsChanged(TObject* sender);
    void ChildHintsChanged(TObject* sender);
    void ColumnCaptionsChanged(TObject* sender);
    bool LoadingNow() const;

    // SelectPnlLayout.cpp
    void ShowParts(TSelectStyle style);
    void SwapSize();
    void Arrange(TSelectStyle style);
    void SizeChoiceBox();
    void PlaceFrames(TPanel& front, TPanel& back, const TRect& bounds);
    void ArrangeHorizontal();
    void ArrangeVertical();
    void ArrangeList();
    int CaptionHeight() const;

    // SelectPnlEvents.cpp
    void HookParts();
    void LookupClick(TObject* sender);
    void DeleteClick(TObject* sender);
    void ClearClick(TObject* sender);
    void ChoiceBoxClick(TObject* sender);
    void UserChoiceChanged();
    // Event forwarding: the edits and the list hand on themselves, other parts the panel.
    bool ForwardsItself(TObject* part) const;
    TPoint ToPanel(TObject* part, int x, int y) const;
    void PartClick(TObject* sender);
    void PartDblClick(TObject* sender);
    void PartMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void PartMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void PartMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void PartKeyDown(TObject* sender, Word& key, TShiftState shift);
    void PartKeyUp(TObject* sender, Word& key, TShiftState shift);
    void PartKeyPress(TObject* sender, char& key);
    void ListSelectItem(TObject* sender, TListItem* item, bool selected);
    void ListChange(TObject* sender, TListItem* item, TItemChange change);
    void ListChanging(TObject* sender, TListItem* item, TItemChange change, bool& allow);

    TQuilCheckBox* choiceBox_ = nullptr;
    TPanel* rangePanel_ = nullptr;
    TLabel* beginLabel_ = nullptr;
    TQuilMaskEdit* beginEdit_ = nullptr;
    TF2Button* beginButton_ = nullptr;
    TLabel* finalLabel_ = nullptr;
    TQuilMaskEdit* finalEdit_ = nullptr;
    TF2Button* finalButton_ = nullptr;
    TPanel* listPanel_ = nullptr;
    TF2Button* openWinButton_ = nullptr;
    TGSpeedButton* deleteButton_ = nullptr;
    TGSpeedButton* clearButton_ = nullptr;
    TQuilListView* listView_ = nullptr;

    bool autoChangeDateSite_ = true;
    std::unique_ptr<TStringList> beginWords_;
    std::unique_ptr<TStringList> finalWords_;
    bool canOpenWin_ = true;
    std::unique_ptr<TStringList> childHints_;
    std::unique_ptr<TStringList> columnCaptions_;
    TDateType dateType_ = dt_NoneCare;
    std::string dateSign_ = "/";
    std::string discard_;
    std::string editMask_;
    int glyphIndex_ = 8;
    std::string hintWord_ = "区间选择";
    int otherHeight_ = 105;
    int otherWidth_ = 200;
    TSelectStyle style_ = sp_Range;
    bool useDiscard_ = false;
    bool userChoice_ = true;
    bool useVertical_ = false;
    TValueType valueType_ = vt_String;

    std::string emptyMaskText_;
    bool enabledState_ = true;
    bool settingWords_ = false;
    mutable bool readingCaptions_ = false;
};

}  // namespace kv
