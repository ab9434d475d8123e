// TDataSource and the data links of data-aware controls.
#include <algorithm>

#include "platform/ui/DB.h"

namespace kv {

// AutoEdit and Enabled default to true, so a source lets controls start editing and passes events
// on unless set otherwise.
KV_PUBLISHED(TDataSource) {
    b.Property("AutoEdit", &T::AutoEdit, &T::SetAutoEdit).Default(1);
    b.Property("DataSet", &T::DataSet, &T::SetDataSet);
    b.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(1);
    b.Event("OnStateChange", &T::OnStateChange);
    b.Event("OnDataChange", &T::OnDataChange);
    b.Event("OnUpdateData", &T::OnUpdateData);
}
KV_REGISTER_CLASS(TDataSource);
KV_PUBLISHED(TDataLink) {}
KV_PUBLISHED(TFieldDataLink) {}

namespace {

// The owner (the form) is being destroyed: its handlers must not be called any more.
bool OwnerGoing(const TComponent& component) {
    return component.Owner() != nullptr &&
           component.Owner()->ComponentState().Contains(csDestroying);
}

}  // namespace

// The linked controls hear that the data source went, unless the whole form goes.
TDataSource::~TDataSource() {
    // The source leaves its data set first, so it hears no more events while it goes.
    if (dataSet_ != nullptr) dataSet_->RemoveDataSource(this);
    dataSet_ = nullptr;
    // Normally each link runs UpdateState with no source and so goes inactive through its
    // handlers; during the form's destruction only its flags are cleared.
    const bool quiet = OwnerGoing(*this);
    const std::vector<TDataLink*> copy = links_;
    for (TDataLink* link : copy) {
        link->dataSource_ = nullptr;
        if (quiet) {
            link->active_ = link->editing_ = false;
        } else {
            link->UpdateState();
        }
    }
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_ != nullptr) {
        dataSet_->RemoveDataSource(this);
        dataSet_->RemoveFreeNotification(this);
    }
    dataSet_ = dataSet;
    // FreeNotification lets Notification clear dataSet_ when the data set is destroyed; it moves
    // from the old data set to the new one.
    if (dataSet_ != nullptr) {
        dataSet_->AddDataSource(this);
        dataSet_->FreeNotification(this);
    }
    // Sent through the source's own DataEvent, so OnStateChange, OnDataChange and the links all
    // see the new data set's state and record.
    DataEvent(deUpdateState, nullptr);
    DataEvent(deDataSetChange, nullptr);
}

void TDataSource::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    // Links are told directly, without OnStateChange; on disable State() gives them dsInactive, on
    // enable they also reload.
    NotifyLinks(deUpdateState, nullptr);
    if (enabled_) NotifyLinks(deDataSetChange, nullptr);
}

TDataSetState TDataSource::State() const {
    // A disabled source, or one without data set, reports dsInactive whatever the data set's
    // state.
    return dataSet_ != nullptr && enabled_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit() {
    // Editing starts only with AutoEdit on and the data set browsing; otherwise the call does
    // nothing.
    if (autoEdit_ && State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The destroyed data set is forgotten and links go inactive; no deDataSetChange follows.
    if (operation == opRemove && component == dataSet_) {
        dataSet_ = nullptr;
        DataEvent(deUpdateState, nullptr);
    }
}

void TDataSource::DataEvent(TDataEvent event, TField* field) {
    // A disabled source forwards nothing, not even to its links.
    if (!enabled_ || OwnerGoing(*this)) return;
    switch (event) {
        case deUpdateState:
            // OnStateChange fires only when the effective state differs from the last one seen.
            if (State() != lastState_) {
                lastState_ = State();
                OnStateChange(this);
            }
            break;
        case deFieldChange:
        case deRecordChange:
            OnDataChange(this, field);
            break;
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange:
            OnDataChange(this, nullptr);
            break;
        case deUpdateRecord:
            OnUpdateData(this);
            break;
        default:
            break;
    }
    // Every event, including ones the source itself ignores such as deCheckBrowseMode, reaches the
    // links after the source's own handler.
    NotifyLinks(event, field);
}

void TDataSource::NotifyLinks(TDataEvent event, TField* field) {
    // A handler may unlink controls; only links still present hear the event.
    const std::vector<TDataLink*> copy = links_;
    for (TDataLink* link : copy)
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->DataEvent(event, field);
}

// ---- TDataLink

TDataLink::~TDataLink() {
    // A link destroyed before its source takes itself out of the source's list.
    if (dataSource_ != nullptr) std::erase(dataSource_->links_, this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == dataSource_) return;
    if (dataSource_ != nullptr) std::erase(dataSource_->links_, this);
    dataSource_ = source;
    if (dataSource_ != nullptr) dataSource_->links_.push_back(this);
    // UpdateState sets active and editing for the new source; an active link then reloads at once
    // through DataSetChanged.
    UpdateState();
    if (active_) DataSetChanged();
}

TDataSet* TDataLink::DataSet() const {
    return dataSource_ != nullptr ? dataSource_->DataSet() : nullptr;
}

bool TDataLink::Edit() {
    if (!readOnly_ && dataSource_ != nullptr) dataSource_->Edit();
    // Returns editing_ as it stands after the request, which the data set's deUpdateState updates
    // during its Edit; false when read-only, without source, or when AutoEdit or the state kept
    // the edit from starting.
    return editing_;
}

void TDataLink::UpdateState() {
    const TDataSetState state = dataSource_ != nullptr ? dataSource_->State() : dsInactive;
    const bool active = state != dsInactive;
    // A read-only link never counts as editing. ActiveChanged comes before EditingChanged: a link
    // joining a source in dsEdit gets ActiveChanged, then EditingChanged.
    const bool editing = !readOnly_ && (state == dsEdit || state == dsInsert);
    if (active != active_) {
        active_ = active;
        ActiveChanged();
    }
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, TField* field) {
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    // Apart from state changes nothing reaches an inactive link.
    if (!active_) return;
    switch (event) {
        case deFieldChange:
        case deRecordChange:
            RecordChanged(field);
            break;
        case deDataSetChange:
            DataSetChanged();
            break;
        case deDataSetScroll:
            DataSetScrolled();
            break;
        case deLayoutChange:
            LayoutChanged();
            break;
        case deUpdateRecord:
            UpdateData();
            break;
        default:
            break;
    }
}

// ---- TFieldDataLink

void TFieldDataLink::SetDataSourceFor(TComponent& client, TDataSource* source) {
    // The client's free notification moves with the source, so the client hears of the source's
    // destruction through Notification and can pass it to SourceRemoved.
    if (DataSource() != nullptr) DataSource()->RemoveFreeNotification(&client);
    SetDataSource(source);
    if (source != nullptr) source->FreeNotification(&client);
}

void TFieldDataLink::SourceRemoved(const TComponent* component, TOperation operation) {
    if (operation == opRemove && component != nullptr && component == DataSource())
        SetDataSource(nullptr);
}

void TFieldDataLink::SetFieldName(const std::string& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    UpdateField();
}

void TFieldDataLink::UpdateField() {
    TDataSet* dataSet = DataSet();
    // The field is looked up by name only while the link is active; no name or no such field gives
    // null. Either way unsaved input is dropped and the control redraws through OnDataChange.
    field_ = Active() && dataSet != nullptr && !fieldName_.empty() ? dataSet->FindField(fieldName_)
                                                                   : nullptr;
    modified_ = false;
    OnDataChange(this);
}

void TFieldDataLink::Reset() {
    modified_ = false;
    OnDataChange(this);
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && field_ != nullptr && !field_->ReadOnly();
}

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() {
    OnEditingChange(this);
}

void TFieldDataLink::LayoutChanged() {
    UpdateField();
}

void TFieldDataLink::RecordChanged(TField* field) {
    // An event about another field is ignored; a null field stands for the whole record.
    if (field != nullptr && field != field_) return;
    // The data set's value replaces any unsaved input.
    modified_ = false;
    OnDataChange(this);
}

void TFieldDataLink::UpdateData() {
    // Nothing is written unless the control marked a change; without a field the change is
    // dropped, yet modified_ is still cleared.
    if (!modified_) return;
    if (field_ != nullptr) OnUpdateData(this);
    modified_ = false;
}

}  // namespace kv
