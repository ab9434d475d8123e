// The repair-order form under the code pages of other installations, with the real language
// library: a traditional interface (950), a simplified interface on a traditional system
// (mode 4) and a traditional database under a simplified interface (database mode 1).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioGroup.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/report/Kpqx07CF.h"
#include "tests/framework/HostedFormTest.h"

namespace kv::test {
namespace {

// A lookup window that answers every lookup with the rows it is given and keeps the requests.
class TRecordingLookupWindow : public TAutoObject {
public:
    TRecordingLookupWindow() {
        // The form's lookup reaches this lambda, which records the first argument and returns
        // answer as set at call time, so tests assign answer before pressing F2.
        RegisterMethod(
            "F2GetData",
            [this](std::vector<Variant>& args) {
                requests.push_back(args[0]);
                return answer;
            },
            1, 1);
    }
    // One entry per lookup, in call order.
    std::vector<Variant> requests;
    Variant answer;
};

// Fixes the system, interface and database code pages through Settings; the arguments are
// namespace-scope char arrays because a pointer template argument needs an object with static
// storage.
template <const char* Sys, const char* Ui, const char* Db>
class ConvertedForm : public HostedFormTest<TfrmKpqx07> {
protected:
    TClientSettings Settings() const override {
        TClientSettings settings;
        settings.sysCodePage = Sys;
        settings.uiCodePage = Ui;
        settings.dbCodePage = Db;
        return settings;
    }
    TSelectPanel& Panel(const char* name) { return Automation().FindAs<TSelectPanel>(Path(name)); }
    TComboBox& Combo(const char* name) { return Automation().FindAs<TComboBox>(Path(name)); }
    Variant Job() {
        // EXPECT rather than ASSERT because Job returns a value; on failure the last message box
        // is printed, read only when one was shown.
        EXPECT_TRUE(form_->BuildJob())
            << (Automation().Boxes().empty() ? std::string() : Automation().LastBox().Text);
        return form_->JobArray;
    }
};

constexpr char k936[] = "936";
constexpr char k950[] = "950";

using TraditionalForm = ConvertedForm<k950, k950, k950>;
using SimplifiedOnTraditionalSystem = ConvertedForm<k950, k936, k936>;
using TraditionalDatabase = ConvertedForm<k936, k936, k950>;

TEST_F(TraditionalForm, ShowsEveryDesignedTextInTraditionalCharacters) {
    ASSERT_TRUE(form_->FormConverted);
    EXPECT_EQ(form_->UIConvertMode(), 2);
    TSelectPanel& department = Panel("sp01");
    // Captions, hints and list columns are compared with the designed texts in traditional
    // characters.
    EXPECT_EQ(department.Caption(), "選擇維修部門");
    EXPECT_EQ(department.HintWord(), "區間選擇");
    EXPECT_EQ(department.BeginWords()->Strings(0), "起");
    EXPECT_EQ(department.ChildHints()->Strings(1), "[F2]部門信息查詢");
    // The charset becomes Big5 while the font name is unchanged.
    EXPECT_EQ(department.Font()->Charset(), CHINESEBIG5_CHARSET);
    EXPECT_EQ(department.Font()->Name(), "SimSun");
    EXPECT_EQ(form_->tsOption2->Caption(), "系統選項");
    EXPECT_EQ(form_->btnOk->Caption(), "後臺處理");
    ASSERT_GE(form_->lstCondition->Columns()->Count(), 1);
    EXPECT_EQ(form_->lstCondition->Column(0)->Caption(), "方案名稱");
    auto& sort = Automation().FindAs<TKvRadioGroup>(Path("rg05"));
    EXPECT_EQ(sort.Items()->Strings(1), "客戶編號");
    // Combo boxes are owner-drawn with the converted items, and keep what they selected.
    TComboBox& approval = Combo("cbo08");
    EXPECT_EQ(approval.Style(), csOwnerDrawFixed);
    EXPECT_EQ(approval.Items()->Strings(0), "已審核");
    EXPECT_GE(approval.ItemIndex(), 0);
    // The title bar of a traditional system.
    EXPECT_EQ(form_->Caption().find("维"), std::string::npos) << form_->Caption();
}

TEST_F(TraditionalForm, JobTextsTravelAsTheUserSawThem) {
    // Pages and items are chosen by the traditional text the user sees.
    Automation().Select(Path("pgOption"), "高級選項");
    Automation().Select(Path("cbo09"), "轉下站");
    const Variant job = Job();
    // The job carries the state's code together with the item text as shown.
    EXPECT_EQ(job[2][9], VarArrayOf({Variant(1), Variant("轉下站")}));
    EXPECT_EQ(job[1][1][0].AsString(), "選擇維修部門");
}

TEST_F(SimplifiedOnTraditionalSystem, KeepsTheTextsAndGivesTheFontsTheGbCharacterSet) {
    ASSERT_TRUE(form_->FormConverted);
    EXPECT_EQ(form_->UIConvertMode(), 4);
    EXPECT_EQ(Panel("sp01").Caption(), "选择维修部门");
    // The texts stay simplified; only the charset follows the system.
    EXPECT_EQ(Panel("sp01").Font()->Charset(), GB2312_CHARSET);
    EXPECT_EQ(form_->btnOk->Caption(), "后台处理");
    EXPECT_EQ(Combo("cbo08").Style(), csOwnerDrawFixed);
    EXPECT_EQ(Combo("cbo08").Items()->Strings(0), "已审核");
}

TEST_F(TraditionalDatabase, LookupsAndJobsConvertBothWays) {
    EXPECT_EQ(form_->UIConvertMode(), 0);
    // The interface is left unconverted while the database side converts.
    EXPECT_EQ(form_->DBConvertMode(), 1);
    EXPECT_EQ(Panel("sp01").Caption(), "选择维修部门") << "the interface stays simplified";
    auto window = std::make_shared<TRecordingLookupWindow>();
    // Lookups go to the recording window instead of the host, so the answer is local.
    form_->LookupWindow = Variant(window);
    // One row of code and name in traditional characters, as the database would hold it.
    window->answer = VarArrayOf({VarArrayOf({"RD01", "空調維修部"})});
    Automation().Focus(*Panel("sp01").ListView());
    Automation().PressKey(*Panel("sp01").ListView(), VK_F2);
    // Exactly one lookup for one F2 press.
    ASSERT_EQ(window->requests.size(), 1u);
    const Variant values = Job()[2];
    // High bound 1: the list marker at 0 and the one chosen row.
    ASSERT_EQ(values[1].HighBound(1), 1);
    EXPECT_EQ(values[1][1][0].AsString(), "RD01");
    // Shown simplified, sent back to the database in its own characters.
    EXPECT_EQ(Panel("sp01").ListView()->Items()->Item(0)->SubItems()->Strings(0), "空调维修部");
    EXPECT_EQ(values[1][1][1].AsString(), "空調維修部");
    // A second BuildJob gives the condition text in the database's characters too.
    EXPECT_EQ(Job()[1][1][0].AsString(), "選擇維修部門") << "display texts too";
}

}  // namespace
}  // namespace kv::test
