// The data-aware edit: it shows the field of the current record, and what the user types goes
// into the field (the record editing by itself) once the user leaves the edit.
#include <gtest/gtest.h>

#include "platform/ui/DBClient.h"
#include "platform/ui/DBCtrls.h"
#include "tests/platform/ui/TestControls.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

class DBEditTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmDBEdit"));
        cds = NewObject<TClientDataSet>(form);
        cds->FieldDefs()->Add("ID", ftInteger);
        cds->FieldDefs()->Add("NAME", ftString, 20);
        cds->CreateDataSet();
        cds->AppendRecord({Variant(1), Variant("Ann")});
        cds->AppendRecord({Variant(2), Variant("Bob")});
        cds->First();
        source = NewObject<TDataSource>(form);
        source->SetDataSet(cds);
        edName = Make<TDBEdit>(*form, *form, "edName", 0);
        edName->SetDataSource(source);
        edName->SetDataField("NAME");
        edName->SetAutoSelect(false);
        Make<TTestEdit>(*form, *form, "edOther", 1);
        form->Show();
    }

    TForm* form = nullptr;
    TClientDataSet* cds = nullptr;
    TDataSource* source = nullptr;
    TDBEdit* edName = nullptr;
};

TEST_F(DBEditTest, ShowsTheFieldOfTheCurrentRecord) {
    EXPECT_EQ(edName->Field(), cds->FieldByName("NAME"));
    EXPECT_EQ(edName->Text(), "Ann");
    cds->Next();
    EXPECT_EQ(edName->Text(), "Bob");
    edName->SetDataField("ID");
    EXPECT_EQ(edName->Text(), "2");
}

TEST_F(DBEditTest, TypingEditsTheRecordAndLeavingWritesIt) {
    edName->SetSelStart(3);
    Automation().TypeText("frmDBEdit.edName", "e");
    EXPECT_EQ(edName->Text(), "Anne");  // the edit state did not put the field back
    EXPECT_EQ(cds->State(), dsEdit);
    EXPECT_EQ(cds->FieldByName("NAME")->AsString(), "Ann");
    Automation().Focus("frmDBEdit.edOther");
    EXPECT_EQ(cds->FieldByName("NAME")->AsString(), "Anne");
    cds->Post();
    cds->Next();
    cds->First();
    EXPECT_EQ(edName->Text(), "Anne");
}

TEST_F(DBEditTest, WithoutAutoEditTheFieldComesBack) {
    source->SetAutoEdit(false);
    edName->SetSelStart(3);
    Automation().TypeText("frmDBEdit.edName", "e");
    EXPECT_EQ(edName->Text(), "Ann");
    EXPECT_EQ(cds->State(), dsBrowse);
}

TEST_F(DBEditTest, FreedDataSourceUnbinds) {
    source->Free();
    EXPECT_EQ(edName->DataSource(), nullptr);
    EXPECT_EQ(edName->Text(), "");                   // nothing to show any more
    Automation().TypeText("frmDBEdit.edName", "x");  // an edit like any other
    EXPECT_EQ(edName->Text(), "x");
}

}  // namespace
}  // namespace kv::test
