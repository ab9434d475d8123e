// The scheme tests' condition form (forms/SchemeTestForm.kvform): one control of every kind a
// scheme saves, the date fields sp07 and edDate and the year-month field edMonth. It counts
// the scheme hooks and keeps the lines they saw.
#pragma once

#include <string>
#include <vector>

#include "platform/net/SocketConnection.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioGroup.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "suite/appserver/ReportCounter.h"

namespace kv {

class TfrmSchemeTest : public TfrmBaseGene {
    KV_CLASS(TfrmSchemeTest, TfrmBaseGene)
public:
    explicit TfrmSchemeTest(TComponent* owner) : TfrmBaseGene(owner) {}

    void SetServerName(TSocketConnection& connection) override {
        connection.SetServerName(kReportCounterProgId);
    }
    void SetDefaults() override {
        inherited::SetDefaults();
        SetDateFields("sp07,edDate");
        YearMonthFieldList = "edMonth";
    }
    void BeforeSchemeValue(TComponent* component, const std::string& line) override {
        before.push_back(component->Name() + "=" + line);
    }
    void AfterSchemeValue(TComponent* component, const std::string& line) override {
        after.push_back(component->Name() + "=" + line);
    }
    bool SchemeOpened() override {
        ++opened;
        return true;
    }

    std::vector<std::string> before;
    std::vector<std::string> after;
    int opened = 0;

    TSelectPanel* sp01 = nullptr;
    TSelectPanel* sp02 = nullptr;
    TSelectPanel* sp03 = nullptr;
    TSelectPanel* sp07 = nullptr;
    TMaskEdit* edDate = nullptr;
    TEdit* edMonth = nullptr;
    TEdit* edName = nullptr;
    TComboBox* cboKind = nullptr;
    TCheckBox* chkView = nullptr;
    TBitCheckBox* chkBit = nullptr;
    TRadioButton* rbOne = nullptr;
    TKvRadioGroup* rg01 = nullptr;
};

}  // namespace kv
