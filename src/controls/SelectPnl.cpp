// TSelectPanel: the parts, the published properties and their setters. The arrangement is in
// SelectPnlLayout.cpp, the buttons and the forwarding of the parts' events in
// SelectPnlEvents.cpp.
#include "src/controls/SelectPnl.h"

#include <array>
#include <exception>

#include "src/controls/SelectPnlParts.h"

namespace kv {

KV_PUBLISHED(TQuilCheckBox) {}
KV_REGISTER_CLASS(TQuilCheckBox);

KV_PUBLISHED(TQuilMaskEdit) {}
KV_REGISTER_CLASS(TQuilMaskEdit);

// Raises the change event only while unlocked; SetEditMask locks BeginEdit around emptying and
// refilling it, so handlers never see those passing texts.
void TQuilMaskEdit::Change() {
    if (!changeLocked_) inherited::Change();
}

// Each Default matches the starting value of its member in SelectPnl.h: for example, GlyphIndex 8
// matches glyphIndex_ = 8, OtherWidth 200 matches otherWidth_ = 200, and Style sp_Range matches
// style_ = sp_Range.
KV_PUBLISHED(TSelectPanel) {
    PublishControlMembers(b, "Align Anchors Caption Color Enabled Font ParentColor ParentFont");
    PublishControlMembers(b, "ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
    b.Property("AutoChangeDateSite", &T::AutoChangeDateSite, &T::SetAutoChangeDateSite).Default(1);
    b.Property("BeginWords", &T::BeginWords, &T::SetBeginWords);
    b.Property("ColumnsAutoSize", &T::ColumnsAutoSize, &T::SetColumnsAutoSize).Default(1);
    b.Property("CanOpenWin", &T::CanOpenWin, &T::SetCanOpenWin).Default(1);
    b.Property("CheckDuplicate", &T::CheckDuplicate, &T::SetCheckDuplicate).Default(cd_None);
    b.Property("ChildHints", &T::ChildHints, &T::SetChildHints);
    b.Property("ColumnCaptions", &T::ColumnCaptions, &T::SetColumnCaptions);
    b.Property("Columns", &T::Columns, &T::SetColumns);
    b.Property("DateType", &T::DateType, &T::SetDateType).Default(dt_NoneCare);
    b.Property("DateSign", &T::DateSign, &T::SetDateSign);
    b.Property("Discard", &T::Discard, &T::SetDiscard);
    b.Property("EditMask", &T::EditMask, &T::SetEditMask);
    b.Property("FinalWords", &T::FinalWords, &T::SetFinalWords);
    b.Property("GlyphIndex", &T::GlyphIndex, &T::SetGlyphIndex).Default(8);
    b.Property("HintWord", &T::HintWord, &T::SetHintWord);
    b.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(0);
    b.Property("Items", &T::Items, &T::SetItems);
    b.Property("OtherHeight", &T::OtherHeight, &T::SetOtherHeight).Default(105);
    b.Property("OtherWidth", &T::OtherWidth, &T::SetOtherWidth).Default(200);
    b.Property("ShowColumnHeader", &T::ShowColumnHeader, &T::SetShowColumnHeader).Default(0);
    b.Property("SortListBox", &T::SortListBox, &T::SetSortListBox).Default(0);
    b.Property("Style", &T::Style, &T::SetStyle).Default(sp_Range);
    b.Property("UseDiscard", &T::UseDiscard, &T::SetUseDiscard).Default(0);
    b.Property("UserChoice", &T::UserChoice, &T::SetUserChoice).Default(1);
    b.Property("UseVertical", &T::UseVertical, &T::SetUseVertical).Default(0);
    b.Property("ValueType", &T::ValueType, &T::SetValueType).Default(vt_String);
    // These inherited events are the ones PartClick, PartDblClick and the PartMouse handlers raise
    // for the parts; OnExit and the key events below are the panel's own slots instead.
    PublishControlMembers(b, "OnClick OnDblClick OnEnter OnMouseDown OnMouseMove OnMouseUp");
    b.Event("OnOpenWinClick", &T::OnOpenWinClick);
    b.Event("OnClearClick", &T::OnClearClick);
    b.Event("OnDeleteClick", &T::OnDeleteClick);
    b.Event("OnTypeClick", &T::OnTypeClick);
    b.Event("OnStyleChanging", &T::OnStyleChanging);
    b.Event("OnStyleChange", &T::OnStyleChange);
    b.Event("OnExit", &T::OnExit);
    b.Event("OnItemSelect", &T::OnItemSelect);
    b.Event("OnItemChange", &T::OnItemChange);
    b.Event("OnItemChanging", &T::OnItemChanging);
    b.Event("OnKeyDown", &T::OnKeyDown);
    b.Event("OnKeyUp", &T::OnKeyUp);
    b.Event("OnKeyPress", &T::OnKeyPress);
}
KV_REGISTER_CLASS(TSelectPanel);

namespace {

// The default hints of the nine parts, in the order ApplyChildHints walks them: ChoiceBox,
// BeginEdit, BeginButton, FinalEdit, FinalButton, ListView, OpenWinButton, DeleteButton,
// ClearButton.
const std::array<const char*, 9> kDefaultChildHints = {
    "用户自定输入方式",  "区间选择-起始信息",     "区间选择-起始信息开窗",
    "区间选择-截止信息", "区间选择-截止信息开窗", "多选-己选择的信息",
    "多选-信息开窗",     "多选-删除一笔信息",     "多选-删除己选信息"};

// A part named name, owned by the panel, placed in parent, following the panel's ShowHint.
template <class T>
T* NewPart(TSelectPanel* panel, TWinControl* parent, const char* name) {
    T* part = NewObject<T>(panel);
    part->SetName(name);
    part->SetShowHint(panel->ShowHint());
    part->SetParent(parent);
    return part;
}

void SetUpGlyphButton(TGSpeedButton& button, int glyph, int numGlyphs) {
    button.SetFlat(true);
    button.SetGlyphIndex(glyph);
    // Keeps the button where it is and makes it 23 by 23 pixels.
    button.SetBounds(button.Left(), button.Top(), 23, 23);
    button.SetNumGlyphs(numGlyphs);  // after the glyph, which sets its own count
}

void SetUpFramePanel(TPanel& panel) {
    // Without alignment the frame does not place itself, so only the bounds given to it set where
    // it sits.
    panel.SetAlign(alNone);
    panel.SetBevelInner(bvNone);
    panel.SetBevelOuter(bvNone);
    panel.SetCaption(" ");
}

}  // namespace

// The order of steps matters. The word lists are filled before CreateParts because
// CreateRangeParts reads entry 1 of each. The OnChange hooks are set only after the defaults are
// added, so filling the lists calls no handler while parts are missing. ApplyChildHints,
// HookParts, ShowParts and Arrange all need every part created.
TSelectPanel::TSelectPanel(TComponent* owner)
    : TGroupBox(owner),
      beginWords_(std::make_unique<TStringList>()),
      finalWords_(std::make_unique<TStringList>()),
      childHints_(std::make_unique<TStringList>()),
      columnCaptions_(std::make_unique<TStringList>()) {
    // The panel starts 353 by 45 pixels at its current position.
    SetBounds(Left(), Top(), 353, 45);
    // Each list gets two entries, because CreateRangeParts reads entry 1 and SetWords may show
    // either entry 0 or entry 1.
    beginWords_->Add("起");
    beginWords_->Add("起");
    finalWords_->Add("止");
    finalWords_->Add("止");
    for (const char* hint : kDefaultChildHints)
        childHints_->Add(hint);
    CreateParts();
    beginWords_->OnChange = TNotifyEvent(this, &TSelectPanel::WordsChanged);
    finalWords_->OnChange = TNotifyEvent(this, &TSelectPanel::WordsChanged);
    childHints_->OnChange = TNotifyEvent(this, &TSelectPanel::ChildHintsChanged);
    columnCaptions_->OnChange = TNotifyEvent(this, &TSelectPanel::ColumnCaptionsChanged);
    ApplyChildHints();
    HookParts();
    ShowParts(style_);
    Arrange();
}

TSelectPanel::~TSelectPanel() = default;

// Each frame panel is created before the parts it holds, because those parts take the frame as
// their parent.
void TSelectPanel::CreateParts() {
    choiceBox_ = NewPart<TQuilCheckBox>(this, this, "ChoiceBox");
    choiceBox_->SetBounds(16, 17, choiceBox_->Width(), choiceBox_->Height());
    choiceBox_->SetCaption(hintWord_);
    // Checked stands for UserChoice, which starts true.
    choiceBox_->SetClicksDisabled(true);
    // The assignment is bracketed by disabling clicks. ChoiceBoxClick is hooked only later, in
    // HookParts.
    choiceBox_->SetChecked(userChoice_);
    choiceBox_->SetClicksDisabled(false);
    rangePanel_ = NewPart<TPanel>(this, this, "RangePanel");
    SetUpFramePanel(*rangePanel_);
    CreateRangeParts();
    listPanel_ = NewPart<TPanel>(this, this, "ListPanel");
    SetUpFramePanel(*listPanel_);
    CreateListParts();
}

void TSelectPanel::CreateRangeParts() {
    beginLabel_ = NewPart<TLabel>(this, rangePanel_, "BeginLabel");
    // Both labels start with entry 1 of their words, whatever the style.
    beginLabel_->SetCaption(beginWords_->Strings(1));
    beginEdit_ = NewPart<TQuilMaskEdit>(this, rangePanel_, "BeginEdit");
    beginEdit_->SetAutoSize(false);  // the height stays 24 whatever the font
    beginEdit_->SetHeight(24);
    beginEdit_->SetText("");
    beginButton_ = NewPart<TF2Button>(this, rangePanel_, "BeginButton");
    beginButton_->SetAutoAlign(true);
    // The three lookup buttons share glyphIndex_ (8 at start), and SetGlyphIndex keeps them in
    // step.
    SetUpGlyphButton(*beginButton_, glyphIndex_, 1);
    finalLabel_ = NewPart<TLabel>(this, rangePanel_, "FinalLabel");
    finalLabel_->SetCaption(finalWords_->Strings(1));
    finalEdit_ = NewPart<TQuilMaskEdit>(this, rangePanel_, "FinalEdit");
    finalEdit_->SetAutoSize(false);
    // FinalEdit copies BeginEdit's height, so both edits are 24 pixels high.
    finalEdit_->SetHeight(beginEdit_->Height());
    finalEdit_->SetText("");
    finalButton_ = NewPart<TF2Button>(this, rangePanel_, "FinalButton");
    finalButton_->SetAutoAlign(true);
    SetUpGlyphButton(*finalButton_, glyphIndex_, 1);
}

void TSelectPanel::CreateListParts() {
    openWinButton_ = NewPart<TF2Button>(this, listPanel_, "OpenWinButton");
    openWinButton_->SetAutoAlign(false);
    SetUpGlyphButton(*openWinButton_, glyphIndex_, 1);
    deleteButton_ = NewPart<TGSpeedButton>(this, listPanel_, "DeleteButton");
    SetUpGlyphButton(*deleteButton_, 47, 1);
    clearButton_ = NewPart<TGSpeedButton>(this, listPanel_, "ClearButton");
    SetUpGlyphButton(*clearButton_, 4, 2);
    listView_ = NewPart<TQuilListView>(this, listPanel_, "ListView");
    // The list takes the list frame's height as it is at creation.
    listView_->SetHeight(listPanel_->Height());
    listView_->SetCursor(crHandPoint);
    // The list is a read-only report view with multi-row selection, since DeleteClick removes
    // every selected row at once. With HideSelection false the selection stays visible without
    // focus, and stNone turns off the list view's built-in sort.
    listView_->SetMultiSelect(true);
    listView_->SetRowSelect(true);
    listView_->SetShowColumnHeaders(false);
    listView_->SetViewStyle(vsReport);
    listView_->SetReadOnly(true);
    listView_->SetHideSelection(false);
    listView_->SetSortType(stNone);
}

bool TSelectPanel::LoadingNow() const {
    // A loading parent counts as well, so a panel on a form being read in is treated as loading.
    return Loading() || (Parent() != nullptr && Parent()->Loading());
}

bool TSelectPanel::IsRangeInput() const {
    // Reads the check box, not userChoice_; the two agree once UserChoiceChanged has copied the
    // box's state.
    return style_ == sp_Range || (style_ == sp_UserChoice && choiceBox_->Checked());
}

// ---- words

void TSelectPanel::SetBeginWords(TStrings* value) {
    SetWords(*beginWords_, *beginLabel_, value);
}

void TSelectPanel::SetFinalWords(TStrings* value) {
    SetWords(*finalWords_, *finalLabel_, value);
}

void TSelectPanel::SetWords(TStrings& words, TLabel& label, TStrings* value) {
    // settingWords_ stays set while the list is rebuilt, so WordsChanged, reached through the
    // list's OnChange on Clear and on each Add, does not arrange the panel while the words are
    // half filled.
    settingWords_ = true;
    words.Clear();
    // Only the first two entries are kept; given three words, entries 0 and 1 stay.
    const int count = value != nullptr ? value->Count() : 0;
    for (int i = 0; i < count && i < 2; ++i)
        words.Add(value->Strings(i));
    settingWords_ = false;
    // With null or no entries the words stay empty and the label keeps its caption.
    if (count == 0) return;
    // Entry 1 is shown only when there are two entries and the style is sp_UserChoice. For
    // example, one entry, or sp_Range with two entries, shows entry 0.
    const int shown = count == 1 || style_ != sp_UserChoice ? 0 : 1;
    label.SetCaption(words.Strings(shown));
    Arrange();
}

void TSelectPanel::WordsChanged(TObject* sender) {
    auto* words = dynamic_cast<TStrings*>(sender);
    // Edits made straight to a word list rearrange the panel, but only once the list has both
    // entries; during SetWords the flag stops this and SetWords arranges the panel itself.
    if (!settingWords_ && words != nullptr && words->Count() >= 2) Arrange();
}

// ---- hints

void TSelectPanel::SetChildHints(TStrings* value) {
    // Assign fires the list's OnChange, which reaches ChildHintsChanged and reapplies the hints.
    if (value != nullptr) childHints_->Assign(value);
}

void TSelectPanel::ChildHintsChanged(TObject*) {
    ApplyChildHints();
}

void TSelectPanel::ApplyChildHints() {
    TControl* const parts[] = {choiceBox_, beginEdit_,     beginButton_,  finalEdit_,  finalButton_,
                               listView_,  openWinButton_, deleteButton_, clearButton_};
    // Hints are handed out by position up to nine. With 5 entries, only ChoiceBox through
    // FinalButton change; a tenth entry is ignored.
    const int count = std::min<int>(childHints_->Count(), std::size(parts));
    for (int i = 0; i < count; ++i)
        parts[i]->SetHint(childHints_->Strings(i));
}

void TSelectPanel::SetHintWord(const std::string& value) {
    choiceBox_->SetCaption(value);
    // The box is sized after its new caption is in place; hintWord_ is stored last.
    SizeChoiceBox();
    hintWord_ = value;
}

// ---- buttons

void TSelectPanel::SetCanOpenWin(bool value) {
    if (value == canOpenWin_) return;
    canOpenWin_ = value;
    // All three lookup buttons follow the one flag.
    openWinButton_->SetVisible(value);
    beginButton_->SetVisible(value);
    finalButton_->SetVisible(value);
    Arrange();
}

void TSelectPanel::SetGlyphIndex(int value) {
    if (value == glyphIndex_) return;
    try {
        // The begin button's own value, read back, is what the other two buttons and glyphIndex_
        // take, so all three stay in step with whatever number that button kept.
        beginButton_->SetGlyphIndex(value);
        const int held = beginButton_->GlyphIndex();
        finalButton_->SetGlyphIndex(held);
        openWinButton_->SetGlyphIndex(held);
        glyphIndex_ = held;
    } catch (const std::exception&) {
        // The panel keeps its number; the buttons show no glyph rather than a wrong one.
        beginButton_->SetGlyphIndex(0);
        finalButton_->SetGlyphIndex(0);
        openWinButton_->SetGlyphIndex(0);
    }
}

// ---- mask

void TSelectPanel::SetEditMask(const std::string& value) {
    editMask_ = value;
    // The text is saved and change events are locked. Emptying BeginEdit under the new mask yields
    // what an empty field shows; that text becomes emptyMaskText_, which DoExit hands to the range
    // check.
    const std::string kept = beginEdit_->Text();
    beginEdit_->SetChangeLocked(true);
    beginEdit_->SetText("");
    beginEdit_->SetEditMask(value);
    // Both edits take the mask, but only BeginEdit is emptied and measured; FinalEdit keeps its
    // text.
    finalEdit_->SetEditMask(value);
    beginEdit_->SetText("");  // a new mask may have kept the old one's literals
    emptyMaskText_ = beginEdit_->Text();
    beginEdit_->SetText(kept);
    beginEdit_->SetChangeLocked(false);
}

// ---- the list's properties

bool TSelectPanel::ColumnsAutoSize() const {
    // These list settings live in the list view; the panel only passes them through.
    return listView_->ColumnsAutoSize();
}

void TSelectPanel::SetColumnsAutoSize(bool value) {
    listView_->SetColumnsAutoSize(value);
}

TCheckDuplicate TSelectPanel::CheckDuplicate() const {
    return listView_->CheckDuplicate();
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate value) {
    listView_->SetCheckDuplicate(value);
    // Any rule other than cd_None turns sorting on; setting cd_None leaves SortListBox as it was.
    if (value != cd_None) SetSortListBox(true);
    // Duplicates are removed at once only when the list is the input in use; in range input the
    // rule is only stored.
    if (!IsRangeInput()) listView_->RemoveDuplicates();
}

int TSelectPanel::SortColumn() const {
    return listView_->SortColumn();
}

bool TSelectPanel::SortAscending() const {
    return listView_->SortAscending();
}

TStrings* TSelectPanel::ColumnCaptions() const {
    // The captions are rebuilt from the columns on every read. readingCaptions_ is mutable because
    // this method is const; it keeps the Clear and the Adds from reaching ColumnCaptionsChanged,
    // which would clear the very columns being read.
    readingCaptions_ = true;
    columnCaptions_->Clear();
    TListColumns* columns = listView_->Columns();
    for (int i = 0; i < columns->Count(); ++i)
        columnCaptions_->Add(columns->Items(i)->Caption());
    readingCaptions_ = false;
    return columnCaptions_.get();
}

void TSelectPanel::SetColumnCaptions(TStrings* value) {
    // A null value, or the panel's own list as returned by ColumnCaptions, reapplies the stored
    // captions directly; any other list is copied instead.
    if (value == nullptr) value = columnCaptions_.get();
    if (value != columnCaptions_.get()) {
        columnCaptions_->Assign(value);  // applies through the change event
        return;
    }
    ColumnCaptionsChanged(columnCaptions_.get());
}

void TSelectPanel::ColumnCaptionsChanged(TObject*) {
    // Replaces all columns with one per caption, each ColumnHeaderWidth wide, between BeginUpdate
    // and EndUpdate, so the list is redrawn once.
    if (readingCaptions_) return;
    TListColumns* columns = listView_->Columns();
    columns->BeginUpdate();
    columns->Clear();
    for (int i = 0; i < columnCaptions_->Count(); ++i) {
        TListColumn* column = columns->Add();
        column->SetCaption(columnCaptions_->Strings(i));
        column->SetWidth(ColumnHeaderWidth);
    }
    columns->EndUpdate();
}

TListColumns* TSelectPanel::Columns() const {
    return listView_->Columns();
}

void TSelectPanel::SetColumns(TListColumns* value) {
    listView_->SetColumns(value);
}

bool TSelectPanel::HideSelection() const {
    return listView_->HideSelection();
}

void TSelectPanel::SetHideSelection(bool value) {
    listView_->SetHideSelection(value);
}

TListItems* TSelectPanel::Items() const {
    return listView_->Items();
}

void TSelectPanel::SetItems(TListItems* value) {
    listView_->SetItems(value);
}

bool TSelectPanel::ShowColumnHeader() const {
    return listView_->ShowColumnHeaders();
}

void TSelectPanel::SetShowColumnHeader(bool value) {
    listView_->SetShowColumnHeaders(value);
}

bool TSelectPanel::SortListBox() const {
    return listView_->SortListBox();
}

void TSelectPanel::SetSortListBox(bool value) {
    listView_->SetSortListBox(value);
}

}  // namespace kv
