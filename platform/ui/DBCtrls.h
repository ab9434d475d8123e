// The DBCtrls unit (part): the data-aware edit (TDBEdit), an edit bound to one field of a data
// source. It shows the field of the current record; what the user types goes into the field
// (the data set goes into the edit state by itself when the data source's AutoEdit allows,
// else the edit shows the field again) and is written when the user leaves the edit or the
// data set posts.
#pragma once

#include <string>

#include "platform/ui/DB.h"
#include "platform/ui/StdCtrls.h"

namespace kv {

class TDBEdit : public TCustomEdit {
    KV_CLASS(TDBEdit, TCustomEdit)
public:
    explicit TDBEdit(TComponent* owner);
    ~TDBEdit() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    const std::string& DataField() const { return link_.FieldName(); }
    virtual void SetDataField(const std::string& name) { link_.SetFieldName(name); }
    // The field the edit shows, or null (no data set open, no such field).
    TField* Field() const { return link_.Field(); }

    // A change by the user starts editing the record first.
    void Change() override;

protected:
    void DoExit() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void DataChange(TObject* sender);
    void UpdateData(TObject* sender);
    bool StartEdit();

    TFieldDataLink link_;
    bool showing_ = false;  // the field's value is being shown: no edit follows
};

}  // namespace kv
