// The repair-order form as the controller makes it, on the demo company database: its nine
// conditions as a new form shows them, their lookups through F2 and the lookup buttons, and the
// condition texts and values each sends with a job.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioGroup.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/report/Kpqx07CF.h"
#include "suite/appserver/AppStore.h"
#include "tests/framework/HostedFormTest.h"

namespace kv::test {
namespace {

const Variant kRange(kRangeMarker);
const Variant kList(kListMarker);

// A lookup window that answers every lookup with the rows it is given.
class TAnsweringLookupWindow : public TAutoObject {
public:
    TAnsweringLookupWindow() {
        RegisterMethod(
            "F2GetData",
            [this](std::vector<Variant>& args) {
                requests.push_back(args[0]);
                return answer;
            },
            1, 1);
    }
    std::vector<Variant> requests;
    Variant answer;
};

class Kpqx07Form : public HostedFormTest<TfrmKpqx07> {
protected:
    TSelectPanel& Panel(const char* name) { return Automation().FindAs<TSelectPanel>(Path(name)); }

    // F2 in part of a panel, the way the user presses it.
    void F2(TControl& part) {
        Automation().Focus(part);
        Automation().PressKey(part, VK_F2);
    }

    // The job's arrays as BuildJob makes them.
    Variant Job() {
        EXPECT_TRUE(form_->BuildJob())
            << (Automation().Boxes().empty() ? std::string() : Automation().LastBox().Text);
        return form_->JobArray;
    }

    // The lookup requests the host's window received, as [table, kind, keys, several].
    std::vector<Variant> LookupRequests() const {
        std::vector<Variant> requests;
        for (const auto& request : services_->Requests())
            if (request.service == "F2GetData")
                requests.push_back(VarArrayOf({request.request[0], request.request[1],
                                               request.request[2], request.request[3]}));
        return requests;
    }

    std::vector<std::string> ListTexts(TSelectPanel& panel) {
        std::vector<std::string> texts;
        for (int i = 0; i < panel.ListView()->Items()->Count(); ++i)
            texts.push_back(panel.ListView()->Items()->Item(i)->Caption());
        return texts;
    }
};

TEST_F(Kpqx07Form, ANewFormShowsItsConditionsAsTheyStart) {
    EXPECT_FALSE(Panel("sp01").IsRangeInput()) << "departments start as a list";
    EXPECT_TRUE(Panel("sp02").IsRangeInput());
    EXPECT_FALSE(Panel("sp03").IsRangeInput()) << "repairers start as a list";
    EXPECT_TRUE(Panel("sp04").IsRangeInput());
    EXPECT_TRUE(Panel("sp06").IsRangeInput());
    EXPECT_TRUE(Panel("sp07").IsRangeInput());
    EXPECT_EQ(Panel("sp07").Style(), sp_Range);
    EXPECT_TRUE(Panel("sp07").UseVertical());
    EXPECT_EQ(Panel("sp07").ValueType(), vt_Date);
    struct TLimit {
        const char* panel;
        int length;
        int glyph;
        const char* hint;
    };
    for (const TLimit& c : {TLimit{"sp01", 6, 78, "部门信息查询"},
                            {"sp02", 10, 8, "维修服务站查询"},
                            {"sp03", 10, 39, "维修人员信息查询"},
                            {"sp04", 10, 60, "客户信息查询"}}) {
        TSelectPanel& panel = Panel(c.panel);
        EXPECT_EQ(panel.BeginEdit()->MaxLength(), c.length) << c.panel;
        EXPECT_EQ(panel.FinalEdit()->MaxLength(), c.length) << c.panel;
        EXPECT_EQ(panel.GlyphIndex(), c.glyph) << c.panel;
        EXPECT_EQ(panel.BeginEdit()->Hint(), std::string("[F2]") + c.hint) << c.panel;
        EXPECT_EQ(panel.BeginButton()->Hint(), c.hint) << c.panel;
        EXPECT_EQ(panel.OtherWidth(), 353) << c.panel;
        EXPECT_EQ(panel.HintWord(), "区间选择") << c.panel;
    }
    EXPECT_EQ(Panel("sp06").EditMask(), "!aaaa\\-aaaaaaaaaaa;0; ");
    EXPECT_EQ(Panel("sp06").OtherWidth(), 400);
    EXPECT_EQ(Panel("sp07").BeginEdit()->Hint(), "[F2]日期快手");
    EXPECT_EQ(Automation().FindAs<TKvRadioGroup>(Path("rg05")).ItemIndex(), 0);
    EXPECT_EQ(Automation().FindAs<TComboBox>(Path("cbo08")).Text(), "未审核");
    EXPECT_EQ(Automation().FindAs<TComboBox>(Path("cbo09")).Text(), "维修中");
    EXPECT_EQ(form_->pgOption->Pages(1)->Caption(), "高级选项");
    EXPECT_EQ(form_->cbo08->Parent(), form_->pgOption->Pages(1));
    EXPECT_EQ(form_->ConditionCount, 9 + form_->BaseElementCount);
}

// Every condition's display text is its caption and name; the two combos speak through their
// labels.
TEST_F(Kpqx07Form, TheTextArrayNamesEveryConditionInOrder) {
    const Variant texts = Job()[1];
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"选择维修部门", "sp01"}, {"选择维修站别", "sp02"},  {"选择维修人员", "sp03"},
        {"选择客户编号", "sp04"}, {"选择排序", "rg05"},      {"选择维修单号", "sp06"},
        {"选择单据日期", "sp07"}, {"选择审核状态", "cbo08"}, {"选择状态码", "cbo09"}};
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(texts[i][0].AsString(), expected[static_cast<std::size_t>(i - 1)].first) << i;
        EXPECT_EQ(texts[i][1].AsString(), expected[static_cast<std::size_t>(i - 1)].second) << i;
    }
}

TEST_F(Kpqx07Form, AnEmptyFormSendsEmptyRangesAndListsAndTheStartingChoices) {
    const Variant values = Job()[2];
    EXPECT_EQ(values[1], VarArrayOf({kList}));
    EXPECT_EQ(values[2], VarArrayOf({kRange, Variant(""), Variant("")}));
    EXPECT_EQ(values[5], VarArrayOf({Variant(1), Variant("维修部门")}));
    EXPECT_EQ(values[6], VarArrayOf({kRange, Variant(""), Variant("")}));
    EXPECT_EQ(values[7], VarArrayOf({kRange, Variant(""), Variant("")}));
    EXPECT_EQ(values[8], VarArrayOf({Variant(2), Variant("未审核")}));
    EXPECT_EQ(values[9], VarArrayOf({Variant(0), Variant("维修中")}));
}

// The repair state travels as its code; "全部" is 9, not the next number.
TEST_F(Kpqx07Form, EachRepairStateSendsItsCode) {
    const std::vector<std::pair<std::string, int>> states = {
        {"维修中", 0}, {"转下站", 1}, {"送原厂", 2}, {"完成", 3}, {"全部", 9}};
    Automation().Select(Path("pgOption"), "高级选项");
    for (const auto& [text, code] : states) {
        Automation().Select(Path("cbo09"), text);
        EXPECT_EQ(Job()[2][9], VarArrayOf({Variant(code), Variant(text)})) << text;
    }
    Automation().Select(Path("cbo08"), "全部");
    EXPECT_EQ(Job()[2][8], VarArrayOf({Variant(4), Variant("全部")}));
}

// The sort order also chooses the report's layout: A by department, B by customer.
TEST_F(Kpqx07Form, TheSortOrderSendsItsNumberAndTextAndChoosesTheLayout) {
    EXPECT_EQ(Job()[0][14].AsString(), "A");
    Automation().Select(Path("rg05"), "客户编号");
    const Variant job = Job();
    EXPECT_EQ(job[2][5], VarArrayOf({Variant(2), Variant("客户编号")}));
    EXPECT_EQ(job[0][14].AsString(), "B");
    Automation().Select(Path("rg05"), "维修部门");
    EXPECT_EQ(Job()[0][14].AsString(), "A");
}

// Lookups of the four code panels on the demo data: lists take every chosen row, range edits
// the code of the first; the stations and customers hand over the typed text.
TEST_F(Kpqx07Form, CodePanelsLookUpTheirTables) {
    services_->Script().AddLookup(TLookupAnswer::ByCodes({"RD01", "RD03"}, "CMSME"));
    F2(*Panel("sp01").ListView());
    EXPECT_EQ(ListTexts(Panel("sp01")), (std::vector<std::string>{"RD01", "RD03"}));

    services_->Script().AddLookup(TLookupAnswer::ByCodes({"SH-PD01"}, "RMAMA"));
    Automation().TypeText(*Panel("sp02").BeginEdit(), "SH");
    Automation().Click(*Panel("sp02").BeginButton());
    EXPECT_EQ(Panel("sp02").BeginEdit()->Text(), "SH-PD01");

    services_->Script().AddLookup(TLookupAnswer::ByCodes({"R0002"}, "RMAMB"));
    F2(*Panel("sp03").ListView());
    EXPECT_EQ(ListTexts(Panel("sp03")), (std::vector<std::string>{"R0002"}));

    services_->Script().AddLookup(TLookupAnswer::ByCodes({"C0060"}, "COPMA"));
    F2(*Panel("sp04").FinalEdit());
    EXPECT_EQ(Panel("sp04").FinalEdit()->Text(), "C0060");

    const auto requests = LookupRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], VarArrayOf({"CMSME", "01", "", true}));
    EXPECT_EQ(requests[1], VarArrayOf({"RMAMA", "01", VarArrayOf({""}), false}));
    EXPECT_EQ(requests[2], VarArrayOf({"RMAMB", "01", "", true}));
    EXPECT_EQ(requests[3], VarArrayOf({"COPMA", "01", VarArrayOf({""}), false}));

    const Variant values = Job()[2];
    // A list row carries the lookup row's first columns, the code first.
    ASSERT_EQ(values[1].HighBound(1), 2);
    EXPECT_EQ(values[1][0], kList);
    EXPECT_EQ(values[1][1][0].AsString(), "RD01");
    EXPECT_EQ(values[1][2][1].AsString(), "空调维修部");
    EXPECT_EQ(values[2], VarArrayOf({kRange, Variant("SH-PD01"), Variant("")}));
    EXPECT_EQ(values[4], VarArrayOf({kRange, Variant(""), Variant("C0060")}));
}

// A repair-order row fills the edit as a padded "type-number"; the typed key narrows the
// lookup by its two parts.
TEST_F(Kpqx07Form, ARepairOrderRowFillsTheEditPadded) {
    auto window = std::make_shared<TAnsweringLookupWindow>();
    form_->LookupWindow = Variant(window);
    window->answer = VarArrayOf({VarArrayOf({"A1", "123", "20240101"})});
    TSelectPanel& orders = Panel("sp06");
    F2(*orders.BeginEdit());
    EXPECT_EQ(orders.BeginEdit()->EditText(), "A1  -123        ");
    ASSERT_EQ(window->requests.size(), 1u);
    EXPECT_EQ(window->requests[0][0].AsString(), "RMATC");
    EXPECT_EQ(window->requests[0][1].AsString(), "02");
    EXPECT_EQ(window->requests[0][2], VarArrayOf({"", ""})) << "an empty edit narrows nothing";
    EXPECT_FALSE(window->requests[0][3].AsBoolean()) << "one choice in range input";

    window->answer = VarArrayOf({VarArrayOf({"RM02", "20240305001"})});
    Automation().TypeText(*orders.FinalEdit(), "RM0220240");
    F2(*orders.FinalEdit());
    EXPECT_EQ(window->requests[1][2], VarArrayOf({"RM02", "20240"}));
    EXPECT_EQ(orders.FinalEdit()->EditText(), "RM02-20240305001");
}

// Answers of the wrong shape change nothing and keep the form usable.
TEST_F(Kpqx07Form, ARepairOrderAnswerOfTheWrongShapeChangesNothing) {
    auto window = std::make_shared<TAnsweringLookupWindow>();
    form_->LookupWindow = Variant(window);
    TSelectPanel& orders = Panel("sp06");
    for (const Variant& answer : {Variant("RM01"), VarArrayOf({VarArrayOf({"RM01"})}),
                                  VarArrayOf({}), VarArrayOf({Variant(7)})}) {
        window->answer = answer;
        F2(*orders.BeginEdit());
        EXPECT_EQ(Trim(orders.BeginEdit()->Text()), "");
    }
    EXPECT_TRUE(Automation().Boxes().empty());
    EXPECT_EQ(Job()[2][6], VarArrayOf({kRange, Variant(""), Variant("")}));
}

TEST_F(Kpqx07Form, RepairOrderNumbersAreSentWithoutTheirDash) {
    TSelectPanel& orders = Panel("sp06");
    Automation().TypeText(*orders.BeginEdit(), "AB1200000000001");
    EXPECT_EQ(orders.BeginEdit()->EditText(), "AB12-00000000001");
    Automation().TypeText(*orders.FinalEdit(), "RM0320240630001");
    EXPECT_EQ(Job()[2][6],
              VarArrayOf({kRange, Variant("AB1200000000001"), Variant("RM0320240630001")}));
}

// In list input the chosen orders are listed as shown and sent without the dash.
TEST_F(Kpqx07Form, ChosenRepairOrdersAreListedAndSentWithoutTheirDash) {
    TSelectPanel& orders = Panel("sp06");
    Automation().Click(*orders.ChoiceBox());
    ASSERT_FALSE(orders.IsRangeInput());
    services_->Script().AddLookup(
        TLookupAnswer::ByCodes({"RM01-20240101002", "RM02-20220113001"}, "RMATC"));
    F2(*orders.ListView());
    EXPECT_EQ(ListTexts(orders),
              (std::vector<std::string>{"RM01-20240101002", "RM02-20220113001"}));
    const auto requests = LookupRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0][3].AsBoolean()) << "several choices in list input";
    EXPECT_EQ(Job()[2][6], VarArrayOf({kList, VarArrayOf({"RM0120240101002"}),
                                       VarArrayOf({"RM0220220113001"})}));
}

TEST_F(Kpqx07Form, DocumentDatesComeFromTheQuickEntryAndGoInOrder) {
    DateForm(1, "/");
    TSelectPanel& dates = Panel("sp07");
    services_->Script().AddDate(TDateAnswer::On("20240315"));
    F2(*dates.BeginEdit());
    EXPECT_EQ(dates.BeginEdit()->Text(), "2024/03/15");
    services_->Script().AddDate(TDateAnswer::Cancel());
    F2(*dates.BeginEdit());
    EXPECT_EQ(dates.BeginEdit()->Text(), "2024/03/15") << "a cancelled entry keeps the date";
    Automation().TypeText(*dates.FinalEdit(), "20220101");
    EXPECT_EQ(Job()[2][7], VarArrayOf({kRange, Variant("20220101"), Variant("20240315")}));
}

// Enter after the document dates and after the repair state turns to the next page.
TEST_F(Kpqx07Form, EnterAfterTheLastConditionOfAPageTurnsThePage) {
    EXPECT_TRUE(form_->IsPageTurnControl(Panel("sp07").FinalEdit()));
    EXPECT_TRUE(form_->IsPageTurnControl(form_->cbo09));
    EXPECT_FALSE(form_->IsPageTurnControl(form_->cbo08));
    Automation().Focus(*Panel("sp07").FinalEdit());
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(form_->pgOption->ActivePageIndex(), 1);
}

}  // namespace
}  // namespace kv::test
