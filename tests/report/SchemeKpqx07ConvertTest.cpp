// Condition schemes of the repair-order form on a traditional database under a simplified
// interface (database mode 1): the scheme's name and value text travel to the server in the
// database's characters and come back in the interface's.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/report/Kpqx07CF.h"
#include "tests/framework/SchemeFixture.h"

namespace kv::test {
namespace {

constexpr const char* kDialog = "frmGeneCondition";

class Kpqx07SchemesOnTraditionalDatabase : public SchemeFixture<TfrmKpqx07> {
protected:
    TClientSettings Settings() const override {
        TClientSettings settings;
        settings.dbCodePage = "950";
        return settings;
    }
    static TSelectPanel& Panel(TfrmKpqx07& form, const char* name) {
        return *form.FindComponentAs<TSelectPanel>(name);
    }
    static TEdit& Edit(TfrmKpqx07& form, const char* name) {
        return *form.FindComponentAs<TEdit>(name);
    }
};

TEST_F(Kpqx07SchemesOnTraditionalDatabase, NameAndValuesAreStoredTraditionalAndShownSimplified) {
    ASSERT_EQ(form_->DBConvertMode(), 1);
    Panel(*form_, "sp01").ListView()->AddItem({"RD01", "总部维修部"});
    Automation().Select(Path("pgOption"), "系统选项");
    Automation().TypeText(Path("edNote1"), "维修记录");
    Automation().Select(Path("pgOption"), "基本选项");
    Automation().AnswerModal(kDialog, [](TCustomForm&) {
        Automation().TypeText(std::string(kDialog) + ".edConName", "维修单");
        Automation().Click(std::string(kDialog) + ".btnOk");
    });
    Automation().Click(Path("btnInsert"));

    // The server holds the database's characters only.
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 1u) << (Automation().Boxes().empty() ? ""
                                                                  : Automation().LastBox().Text);
    EXPECT_EQ(stored[0].name, "維修單");
    EXPECT_NE(stored[0].values.find("RD01" + C + "總部維修部" + R), std::string::npos)
        << stored[0].values;
    EXPECT_NE(stored[0].values.find(E + "維修記錄" + E), std::string::npos) << stored[0].values;
    for (const char* simplified : {"维", "单", "总", "记", "录"}) {
        EXPECT_EQ(stored[0].name.find(simplified), std::string::npos) << simplified;
        EXPECT_EQ(stored[0].values.find(simplified), std::string::npos) << simplified;
    }
    EXPECT_EQ(stored[0].controls, form_->SchemeControlList) << "control names are not converted";

    // A fresh form lists the scheme by its simplified name and opens it simplified.
    TfrmKpqx07& fresh = *NewForm();
    ASSERT_EQ(fresh.lstCondition->Items()->Count(), 1);
    EXPECT_EQ(fresh.lstCondition->Items()->Item(0)->Caption(), "维修单");
    fresh.lstCondition->SetSelected(fresh.lstCondition->Items()->Item(0));
    Automation().Click(*fresh.btnOpen);
    EXPECT_TRUE(Automation().Boxes().empty()) << Automation().LastBox().Text;
    const TListItems* rows = Panel(fresh, "sp01").ListView()->Items();
    ASSERT_EQ(rows->Count(), 1);
    EXPECT_EQ(rows->Item(0)->Caption(), "RD01");
    EXPECT_EQ(rows->Item(0)->SubItems()->Strings(0), "总部维修部");
    EXPECT_EQ(Edit(fresh, "edNote1").Text(), "维修记录");

    // Deleting finds the scheme by its stored name.
    Automation().AnswerBox(mrYes);
    Automation().Click(*fresh.btnDelete);
    EXPECT_TRUE(Stored().empty());
}

}  // namespace
}  // namespace kv::test
