#include "src/schemes/GeneConditionCF.h"

#include "platform/ui/BtChkBox.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/DBLabel.h"
#include "src/controls/KvSpin.h"
#include "src/framework/BaseGene.h"

namespace kv {

TfrmGeneCondition::TfrmGeneCondition(TfrmBaseGene& form, const std::string& dateFieldList,
                                     int leaveOut)
    : TKvForm(&form), form_(form), dateFieldList_(dateFieldList), leaveOut_(leaveOut) {}

void TfrmGeneCondition::FormKeyPress(TObject*, char&) {}
void TfrmGeneCondition::btnOkClick(TObject*) {}
void TfrmGeneCondition::cbodateconditionChange(TObject*) {}
void TfrmGeneCondition::edSetDateClick(TObject*) {}
void TfrmGeneCondition::spDate_BClick(TObject*) {}
void TfrmGeneCondition::spDate_EClick(TObject*) {}
void TfrmGeneCondition::cboSetDay2Change(TObject*) {}
void TfrmGeneCondition::cboSetDay_B2Change(TObject*) {}
void TfrmGeneCondition::cboSetDay_E2Change(TObject*) {}
void TfrmGeneCondition::seSetDay1Enter(TObject*) {}
void TfrmGeneCondition::seSetDay_B1Enter(TObject*) {}
void TfrmGeneCondition::seSetDay1Change(TObject*) {}
void TfrmGeneCondition::seSetDay_B1Change(TObject*) {}
void TfrmGeneCondition::cboSetDay1Change(TObject*) {}
void TfrmGeneCondition::seSetDay1Exit(TObject*) {}
void TfrmGeneCondition::seSetDay_B1Exit(TObject*) {}
void TfrmGeneCondition::BuildRecords() {}
void TfrmGeneCondition::StoreRecord() {}

Variant ShowGeneCondition(TfrmBaseGene&, const std::string&, int) {
    return VarArrayOf({Variant(""), Variant(""), Variant("")});
}

KV_PUBLISHED(TfrmGeneCondition) {}
KV_REGISTER_CLASS(TfrmGeneCondition);

}  // namespace kv
