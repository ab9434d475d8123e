// TDataSet: state, cursor, edit buffer, fields and the notifications of data sources.
#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/ui/DB.h"

namespace kv {

// The published Active defaults to 0, so a streamed form opens the data set only when true was
// stored; the events fire around open, close, insert, edit, post, cancel, delete, scroll and a new
// record.
KV_PUBLISHED(TDataSet) {
    b.Property("Active", &T::Active, &T::SetActive).Default(0);
    b.Event("BeforeOpen", &T::BeforeOpen);
    b.Event("AfterOpen", &T::AfterOpen);
    b.Event("BeforeClose", &T::BeforeClose);
    b.Event("AfterClose", &T::AfterClose);
    b.Event("BeforeInsert", &T::BeforeInsert);
    b.Event("AfterInsert", &T::AfterInsert);
    b.Event("BeforeEdit", &T::BeforeEdit);
    b.Event("AfterEdit", &T::AfterEdit);
    b.Event("BeforePost", &T::BeforePost);
    b.Event("AfterPost", &T::AfterPost);
    b.Event("BeforeCancel", &T::BeforeCancel);
    b.Event("AfterCancel", &T::AfterCancel);
    b.Event("BeforeDelete", &T::BeforeDelete);
    b.Event("AfterDelete", &T::AfterDelete);
    b.Event("BeforeScroll", &T::BeforeScroll);
    b.Event("AfterScroll", &T::AfterScroll);
    b.Event("OnNewRecord", &T::OnNewRecord);
}

namespace {

// The owner (the form) is being destroyed: its handlers must not be called any more.
bool OwnerGoing(const TComponent& component) {
    // True only when there is an owner and it carries csDestroying; a data set without owner never
    // counts as going.
    return component.Owner() != nullptr &&
           component.Owner()->ComponentState().Contains(csDestroying);
}

}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

// The storage of the derived class is gone already: no Close. The data sources hear that the
// data set went, unless the whole form goes.
TDataSet::~TDataSet() {
    state_ = dsInactive;
    const bool quiet = OwnerGoing(*this);
    // A copy is walked because a handler reached through a source's DataEvent may change
    // dataSources_.
    const std::vector<TDataSource*> copy = dataSources_;
    for (TDataSource* source : copy) {
        // Each source loses its pointer before it is told, so its State() already gives dsInactive
        // when its links update.
        source->dataSet_ = nullptr;
        if (!quiet) source->DataEvent(deUpdateState, nullptr);
    }
    dataSources_.clear();
    FreeDynamicFields();
    // Dynamic fields were freed just above; persistent ones stay alive but lose their data set and
    // column.
    for (TField* field : fields_) {
        field->dataSet_ = nullptr;
        field->column_ = -1;
    }
    fields_.clear();
}

void TDataSet::DatabaseError(const std::string& message) const {
    // The component's name, when set, prefixes the message, e.g. "Orders: Field 'X' not found".
    throw EDatabaseError(Name().empty() ? message : Name() + ": " + message);
}

void TDataSet::CheckActive() const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset");
}

// ---- opening

void TDataSet::SetActive(bool value) {
    // While the form streams in, the wanted state is only remembered; Loaded applies it once
    // loading ends.
    if (Loading()) {
        streamedActive_ = value;
        return;
    }
    if (value == Active()) return;
    if (value) {
        DoOpen();
    } else {
        DoClose();
    }
}

void TDataSet::Loaded() {
    TComponent::Loaded();
    // The flag is cleared before opening, so a failing open does not leave it set.
    if (streamedActive_) {
        streamedActive_ = false;
        SetActive(true);
    }
}

void TDataSet::DoOpen() {
    BeforeOpen(this);
    // InternalOpen runs outside the try: if it throws, nothing is bound yet and the data set stays
    // inactive.
    const std::vector<TColumn> columns = InternalOpen();
    try {
        // If a field finds no column, the storage is closed and the dynamic fields made so far are
        // freed, so the data set stays closed and a later open binds afresh.
        BindFields(columns);
    } catch (...) {
        InternalClose();
        FreeDynamicFields();
        throw;
    }
    columnCount_ = static_cast<int>(columns.size());
    // The cursor goes to the first row, or to -1 with eof set when the result is empty; bof is set
    // either way.
    current_ = RowCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = RowCount() == 0;
    modified_ = false;
    // SetState sends deUpdateState before deDataSetChange, so links become active first and then
    // load the first record.
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    AfterOpen(this);
    AfterScroll(this);
}

void TDataSet::DoClose() {
    BeforeClose(this);
    // An open edit buffer is dropped without posting.
    buffer_.clear();
    InternalClose();
    current_ = -1;
    bof_ = eof_ = true;
    SetState(dsInactive);
    FreeDynamicFields();
    // Persistent fields stay in fields_ unbound until the next open gives them columns again.
    for (TField* field : fields_)
        field->column_ = -1;
    DataEvent(deDataSetChange);
    AfterClose(this);
}

// Persistent fields take their columns by name; without persistent fields every column gets a
// field of its type, owned by the data set.
void TDataSet::BindFields(const std::vector<TColumn>& columns) {
    // Names are compared with SameText and the first matching column wins. E.g. columns ID and
    // Name bind a field "Name" to column 1, while a field "Email" raises "Field 'Email' not
    // found".
    const auto columnOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (SameText(columns[i].name, name)) return static_cast<int>(i);
        return -1;
    };
    // Dynamic fields are made only when there are no fields at all; with any persistent field,
    // columns that no field names stay unbound.
    if (fields_.empty()) {
        for (const TColumn& column : columns) {
            TField* field = dynamic_cast<TField*>(FieldClassOf(column.type)->CreateComponent(this));
            field->dynamic_ = true;
            field->fieldName_ = column.name;
            // A column size of 0 or less keeps the field class's own size.
            if (column.size > 0) field->size_ = column.size;
            field->required_ = column.required;
            AddField(field);
        }
    }
    for (TField* field : fields_) {
        const int column = columnOf(field->FieldName());
        if (column < 0) DatabaseError("Field '" + field->FieldName() + "' not found");
        field->column_ = column;
    }
}

void TDataSet::FreeDynamicFields() {
    // Collected first so that freeing fields does not disturb the walk over fields_.
    std::vector<TField*> doomed;
    for (TField* field : fields_)
        if (field->dynamic_) doomed.push_back(field);
    for (TField* field : doomed)
        field->Free();
}

void TDataSet::AddField(TField* field) {
    fields_.push_back(field);
    field->dataSet_ = this;
    // An open data set sends deLayoutChange, so field data links look their field up again by
    // name.
    if (Active()) DataEvent(deLayoutChange);
}

void TDataSet::RemoveField(TField* field) {
    std::erase(fields_, field);
    field->dataSet_ = nullptr;
    field->column_ = -1;
    if (Active()) DataEvent(deLayoutChange);
}

void TDataSet::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // A destroyed data source is dropped, so DataEvent never reaches it.
    if (auto* source = dynamic_cast<TDataSource*>(component)) std::erase(dataSources_, source);
}

// ---- fields

TField* TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        DatabaseError("Field index out of range (" + IntToStr(index) + ")");
    return fields_[static_cast<std::size_t>(index)];
}

TField* TDataSet::FindField(std::string_view name) const {
    for (TField* field : fields_)
        if (SameText(field->FieldName(), name)) return field;
    return nullptr;
}

TField* TDataSet::FieldByName(std::string_view name) const {
    TField* field = FindField(name);
    if (field == nullptr) DatabaseError("Field '" + std::string(name) + "' not found");
    return field;
}

Variant TDataSet::GetFieldValue(const TField& field) const {
    CheckActive();
    // An unbound field gives Null. In edit and insert the buffer is read, so controls show values
    // not yet posted; in browse the current row is read, Null when the set is empty.
    if (field.column_ < 0) return Variant::Null();
    const auto column = static_cast<std::size_t>(field.column_);
    if (state_ == dsEdit || state_ == dsInsert) return buffer_[column];
    if (current_ < 0) return Variant::Null();
    return RowValue(current_, field.column_);
}

void TDataSet::SetFieldValue(TField& field, const Variant& value) {
    CheckActive();
    // The value goes only into the buffer and marks the record modified; deFieldChange names the
    // field, so only links on that field reload.
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode");
    if (field.column_ < 0) DatabaseError("Field '" + field.FieldName() + "' has no column");
    buffer_[static_cast<std::size_t>(field.column_)] = value;
    modified_ = true;
    DataEvent(deFieldChange, &field);
}

// ---- cursor

int TDataSet::RecordCount() const {
    return Active() ? RowCount() : 0;
}

int TDataSet::RecNo() const {
    // RecNo counts from 1: the first row gives 1, an empty set 0, a record being inserted -1.
    if (state_ == dsInsert) return -1;
    return current_ + 1;
}

void TDataSet::SetRecNo(int value) {
    CheckActive();
    // Numbers outside 1..RowCount are ignored. E.g. with current_ 2 (RecNo 3), SetRecNo(6) calls
    // MoveBy(3).
    if (value < 1 || value > RowCount()) return;
    MoveBy(value - 1 - current_);
}

void TDataSet::First() {
    CheckActive();
    // CheckBrowseMode posts or cancels a pending edit first, so a scroll never leaves an edit
    // buffer behind.
    CheckBrowseMode();
    BeforeScroll(this);
    current_ = RowCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = RowCount() == 0;
    DataEvent(deDataSetScroll);
    AfterScroll(this);
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    BeforeScroll(this);
    // On an empty set current_ becomes -1 and both bof and eof are set.
    current_ = RowCount() - 1;
    eof_ = true;
    bof_ = RowCount() == 0;
    DataEvent(deDataSetScroll);
    AfterScroll(this);
}

int TDataSet::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    const int count = RowCount();
    // With nothing to move no scroll events fire; bof or eof follows the sign of distance, both on
    // an empty set, neither for distance 0.
    if (count == 0 || distance == 0) {
        bof_ = distance < 0 || count == 0;
        eof_ = distance > 0 || count == 0;
        return 0;
    }
    BeforeScroll(this);
    // The target is clamped to the rows and the real step is returned. E.g. 5 rows, current_ 3,
    // MoveBy(4): target 4, moved 1, eof true because the step fell short.
    const int target = std::clamp(current_ + distance, 0, count - 1);
    const int moved = target - current_;
    bof_ = distance < 0 && moved != distance;
    eof_ = distance > 0 && moved != distance;
    current_ = target;
    // BeforeScroll and AfterScroll fire even when the cursor stands at an end; links hear
    // deDataSetScroll only when the row changed.
    if (moved != 0) DataEvent(deDataSetScroll);
    AfterScroll(this);
    return moved;
}

void TDataSet::MoveTo(int row) {
    CheckActive();
    CheckBrowseMode();
    // A row outside the data set is ignored without any event.
    if (row < 0 || row >= RowCount()) return;
    BeforeScroll(this);
    current_ = row;
    bof_ = eof_ = false;
    DataEvent(deDataSetScroll);
    AfterScroll(this);
}

void TDataSet::Resync(int row) {
    // The cursor is placed without scroll events or edit checks, clamped to the rows or -1 when
    // empty, and links reload through deDataSetChange.
    current_ = RowCount() == 0 ? -1 : std::clamp(row, 0, RowCount() - 1);
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
}

// ---- editing

void TDataSet::CheckHasRecord() const {
    if (current_ < 0) DatabaseError("Cannot perform this operation on an empty dataset");
}

void TDataSet::StartEdit(TDataSetState state, int insertAt) {
    // One slot per bound column; edit copies the current row, insert leaves every slot Null for
    // OnNewRecord and the user to fill.
    buffer_.assign(static_cast<std::size_t>(columnCount_), Variant::Null());
    if (state == dsEdit) {
        for (int column = 0; column < columnCount_; ++column)
            buffer_[static_cast<std::size_t>(column)] = RowValue(current_, column);
    }
    // InternalPost receives insertAt_: current_ for Insert, -1 for Append.
    insertAt_ = insertAt;
    modified_ = false;
    SetState(state);
}

void TDataSet::Edit() {
    CheckActive();
    // Edit while already editing or inserting does nothing, so controls may call it on every
    // change.
    if (state_ == dsEdit || state_ == dsInsert) return;
    CheckHasRecord();
    BeforeEdit(this);
    StartEdit(dsEdit, -1);
    DataEvent(deRecordChange);
    AfterEdit(this);
}

void TDataSet::Insert() {
    CheckActive();
    CheckBrowseMode();
    BeforeInsert(this);
    StartEdit(dsInsert, current_);
    OnNewRecord(this);
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels rather than
    // posts a new record nobody touched.
    modified_ = false;
    DataEvent(deDataSetChange);
    AfterInsert(this);
}

void TDataSet::Append() {
    CheckActive();
    CheckBrowseMode();
    BeforeInsert(this);
    StartEdit(dsInsert, -1);
    OnNewRecord(this);
    modified_ = false;
    DataEvent(deDataSetChange);
    AfterInsert(this);
}

void TDataSet::Post() {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode");
    // Controls write what they hold first.
    DataEvent(deUpdateRecord);
    // The required check runs after BeforePost on the buffer: a Null or empty value in a bound
    // required field raises and leaves the data set in edit or insert mode.
    BeforePost(this);
    for (const TField* field : fields_) {
        if (!field->Required() || field->column_ < 0) continue;
        const Variant& value = buffer_[static_cast<std::size_t>(field->column_)];
        if (value.IsNull() || value.IsEmpty())
            DatabaseError("Field '" + field->DisplayName() + "' must have a value");
    }
    // InternalPost gets the row being replaced (-1 for a new record), insertAt_ and the values,
    // and returns the row the record now stands at; the cursor moves there.
    const int row = InternalPost(state_ == dsEdit ? current_ : -1, insertAt_, buffer_);
    buffer_.clear();
    current_ = row;
    bof_ = eof_ = false;
    modified_ = false;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    AfterPost(this);
}

void TDataSet::Cancel() {
    // Cancel outside edit or insert does nothing, and it needs no open data set.
    if (state_ != dsEdit && state_ != dsInsert) return;
    BeforeCancel(this);
    buffer_.clear();
    modified_ = false;
    // The cursor is pulled back into range; on an empty set this gives -1.
    if (current_ >= RowCount()) current_ = RowCount() - 1;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    AfterCancel(this);
}

void TDataSet::Delete() {
    CheckActive();
    // Deleting a record still being inserted only cancels it, with no delete events.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    CheckHasRecord();
    BeforeDelete(this);
    // Pending changes of an edited record are dropped, not posted, before the row goes.
    if (state_ == dsEdit) {
        buffer_.clear();
        SetState(dsBrowse);
    }
    InternalDelete(current_);
    // The cursor keeps its index, so the next row moves up under it; deleting the last row moves
    // it to the new last row, or -1 when none remain.
    current_ = std::min(current_, RowCount() - 1);
    bof_ = false;
    eof_ = RowCount() == 0;
    DataEvent(deDataSetChange);
    AfterDelete(this);
    AfterScroll(this);
}

void TDataSet::AppendRecord(const std::vector<Variant>& values) {
    Append();
    try {
        // Values go to fields by position; surplus values or fields are skipped. Any failure
        // cancels the new record before rethrowing, so the data set returns to browse mode.
        for (std::size_t i = 0; i < values.size() && i < fields_.size(); ++i)
            fields_[i]->SetValue(values[i]);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    // Links hear deCheckBrowseMode before the state is tested; then a modified buffer is posted
    // and an untouched one cancelled.
    DataEvent(deCheckBrowseMode);
    if (state_ == dsEdit || state_ == dsInsert) {
        if (modified_) {
            Post();
        } else {
            Cancel();
        }
    }
}

// ---- notifications

void TDataSet::SetState(TDataSetState state) {
    // deUpdateState goes out only on a real change of state.
    if (state == state_) return;
    state_ = state;
    DataEvent(deUpdateState);
}

void TDataSet::EnableControls() {
    // Surplus calls are ignored. At zero, swallowed events are not replayed one by one: one
    // deUpdateState and one deDataSetChange make every link reload.
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0 && pendingChange_) {
        pendingChange_ = false;
        DataEvent(deUpdateState);
        DataEvent(deDataSetChange);
    }
}

void TDataSet::DataEvent(TDataEvent event, TField* field) {
    // While the owning form is being destroyed no event goes out and none is kept pending.
    if (OwnerGoing(*this)) return;
    if (ControlsDisabled()) {
        pendingChange_ = true;
        return;
    }
    // Each source in the copy is checked again, so one removed by an earlier source's handler does
    // not hear the event.
    const std::vector<TDataSource*> copy = dataSources_;
    for (TDataSource* source : copy)
        if (std::find(dataSources_.begin(), dataSources_.end(), source) != dataSources_.end())
            source->DataEvent(event, field);
}

void TDataSet::AddDataSource(TDataSource* source) {
    // No duplicate check here; TDataSource::SetDataSet calls this only when its data set really
    // changes.
    dataSources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    std::erase(dataSources_, source);
}

}  // namespace kv
