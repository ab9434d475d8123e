// Lookups of the generic condition form: F2 and the lookup buttons of selection panels through
// the form's lookup request, the answers of the lookup window into panel lists and edits, code
// pairs, the date quick entry, code checks, the rights answer, and answers of the wrong shape.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "suite/hostsvc/HostServices.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {

// A condition form of KPQX07 whose LookupKey opens the lookups of its three panels, as a report
// form's does, and counts the lookup requests and the rights it was given.
class TfrmLookupTest : public TfrmBaseGene {
    KV_CLASS(TfrmLookupTest, TfrmBaseGene)
public:
    explicit TfrmLookupTest(TComponent* owner) : TfrmBaseGene(owner) {}

    // Calls the base first, then records the control even when it is null or belongs to no panel,
    // so tests can compare the whole request list. Only F2 on a non-null control goes on to a
    // panel lookup.
    void LookupKey(Word key, TWinControl* control) override {
        inherited::LookupKey(key, control);
        requested.push_back(control);
        if (key != VK_F2 || control == nullptr) return;
        // The owner of an edit or list is its select panel, and that owner picks one of the three
        // lookups. A control owned by anything else is recorded but opens nothing.
        TComponent* panel = control->Owner();
        // The department panel uses the plain lookup. The order and code panels use the extended
        // one, which passes allColumns, the control's current text as the start text of the
        // lookup, and two empty parameters.
        if (panel == spDept)
            LookupForPanel(control, "CMSME", "01");
        else if (panel == spOrder || panel == spCode)
            LookupForPanelEx(control, "RMATC", "02", allColumns, control->Text(),
                             VarArrayOf({Variant(""), Variant("")}));
    }
    // Counts after the base so tests can see the hook run. In the wrong-shape rights test it runs
    // for each of the seven rejected answers.
    void RightsLoaded() override {
        inherited::RightsLoaded();
        ++rightsLoaded;
    }

    // Every control LookupKey was given, in call order, null included.
    std::vector<TWinControl*> requested;
    // False keeps list rows to their first four columns; true keeps all of them.
    bool allColumns = false;
    int rightsLoaded = 0;
    // The three panel pointers start null and are published by name below.
    TSelectPanel* spDept = nullptr;
    TSelectPanel* spOrder = nullptr;
    TSelectPanel* spCode = nullptr;
};
// Registers the panel pointers as published fields under the names the tests and LookupKey rely
// on.
KV_PUBLISHED(TfrmLookupTest) {
    b.Field("spDept", &T::spDept);
    b.Field("spOrder", &T::spOrder);
    b.Field("spCode", &T::spCode);
}
KV_REGISTER_CLASS(TfrmLookupTest);

namespace {

// A lookup window that answers as told and records its requests.
class TFakeLookupWindow : public TAutoObject {
public:
    TFakeLookupWindow() {
        RegisterMethod(
            "F2GetData",
            [this](std::vector<Variant>& args) {
                // Only the request array is kept. Tests read element 0 as the table code, 3 as the
                // several-rows flag and 4 as the start text.
                requests.push_back(args[0]);
                return answer;
            },
            1, 1);
        RegisterMethod(
            "ShowInputDay",
            [this](std::vector<Variant>& args) {
                // Tests read element 1 of the recorded request as the start day of the quick date
                // entry.
                days.push_back(args[0]);
                return day;
            },
            1, 1);
        // The three arguments are ignored; the phrase set by the test is returned as is.
        RegisterMethod(
            "GetPhrase", [this](std::vector<Variant>&) { return phrase; }, 3, 3);
    }
    std::vector<Variant> requests;
    std::vector<Variant> days;
    // Each answer starts as an empty Variant, which the form treats as nothing chosen.
    Variant answer;
    Variant day;
    Variant phrase;
};

// A check-query object that answers as told and records which query ran.
class TFakeValidator : public TAutoObject {
public:
    TFakeValidator() {
        // Both properties accept writes and read back empty.
        RegisterProperty(
            "ProductID", [] { return Variant(); }, [](const Variant&) {});
        RegisterProperty(
            "BaseLimited", [] { return Variant(); }, [](const Variant&) {});
        // Both queries share one body. The name captured is a pointer to a string literal, so it
        // stays valid for the lambda's life.
        for (const char* name : {"QueryData", "CheckValue"}) {
            RegisterMethod(
                name,
                [this, name](std::vector<Variant>& args) {
                    calls.push_back(name);
                    // The fifth argument is the out slot of the query: CheckCode copies it into
                    // its value parameter when the code is found.
                    args[4] = answer;
                    // The return says whether the code was found; setting found to false drives
                    // the failure tests.
                    return Variant(found);
                },
                5, 5);
        }
    }
    std::vector<std::string> calls;
    Variant answer;
    bool found = true;
};

// Rows of rows built with this make the table answers the lookup window gives.
Variant Row(std::initializer_list<Variant> columns) {
    return VarArrayOf(columns);
}

// The texts of a list row: caption, then sub-items.
std::vector<std::string> RowTexts(TQuilListView& list, int index) {
    TListItem* item = list.Items()->Item(index);
    std::vector<std::string> texts{item->Caption()};
    for (int i = 0; i < item->SubItems()->Count(); ++i)
        texts.push_back(item->SubItems()->Strings(i));
    return texts;
}

// Seven columns, so the default cut to four columns can be told from all columns. The first four,
// joined by the panel's "-", are what an edit takes.
Variant SevenColumnRow(const std::string& code) {
    return Row({Variant(code), Variant("20240101001"), Variant("20240101"), Variant("C0027"),
                Variant("大卓电器"), Variant("3"), Variant("Y")});
}

class LookupsTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(NewObject<TfrmLookupTest>(nullptr));
        window = std::make_shared<TFakeLookupWindow>();
        // The fake window is installed before Show, so every lookup from the first event on goes
        // to it.
        form->LookupWindow = Variant(window);
        form->Show();
    }

    TfrmLookupTest* form = nullptr;
    std::shared_ptr<TFakeLookupWindow> window;
};

// ---- the lookup request (F2, lookup buttons, WM_F2OPEN)

TEST_F(LookupsTest, LookupButtonsOfPanelsOpenTheLookupForTheirPart) {
    // A table of one row: an edit takes its first column, and a list adds the whole row.
    window->answer = Row({Row({Variant("RD02"), Variant("家电维修二部")})});
    Automation().Click(*form->spDept->BeginButton());
    EXPECT_EQ(form->spDept->BeginEdit()->Text(), "RD02");
    Automation().Click(*form->spDept->FinalButton());
    EXPECT_EQ(form->spDept->FinalEdit()->Text(), "RD02");
    Automation().Click(*form->spOrder->OpenWinButton());
    EXPECT_EQ(form->spOrder->ListView()->Items()->Count(), 1);
    // Each button handed LookupKey the control behind it, in click order: the begin edit, the
    // final edit, then the list.
    EXPECT_EQ(form->requested,
              (std::vector<TWinControl*>{form->spDept->BeginEdit(), form->spDept->FinalEdit(),
                                         form->spOrder->ListView()}));
    ASSERT_EQ(window->requests.size(), 3u);
    EXPECT_EQ(window->requests[0][0], Variant("CMSME"));
    EXPECT_EQ(window->requests[0][3], Variant(false));  // an edit takes one row
    EXPECT_EQ(window->requests[2][3], Variant(true));   // a list takes several
}

TEST_F(LookupsTest, F2InAPanelsEditOrListOpensItsLookup) {
    window->answer = Row({SevenColumnRow("RM01")});
    // Focusing the final edit and typing leaves "RM" as its text, which becomes the start text of
    // the lookup.
    Automation().Focus(*form->spCode->FinalEdit());
    Automation().TypeText("RM");
    Automation().PressKey(VK_F2);
    ASSERT_EQ(window->requests.size(), 1u);
    EXPECT_EQ(window->requests[0][4], Variant("RM"));  // the typed text starts the lookup
    // The edit took the first four columns of the one row, joined by "-".
    EXPECT_EQ(form->spCode->FinalEdit()->Text(), "RM01-20240101001-20240101-C0027");

    Automation().Focus(*form->spOrder->ListView());
    Automation().PressKey(VK_F2);
    EXPECT_EQ(form->spOrder->ListView()->Items()->Count(), 1);
}

TEST_F(LookupsTest, LookupRequestForAnAddressTheFormDoesNotOwnOpensNothing) {
    auto* other = FixtureForm(NewObject<TForm>(nullptr, true));
    auto* foreign = NewObject<TEdit>(other);
    foreign->SetParent(other);
    // WM_F2OPEN carries a control address in lParam. The form passes it on only if the control is
    // one of its own. Here a foreign edit and an address that is no control both reach LookupKey
    // as null.
    SendMessage(form->Handle(), WM_F2OPEN, 0, reinterpret_cast<LPARAM>(foreign));
    SendMessage(form->Handle(), WM_F2OPEN, 0, 0x5A5A);
    EXPECT_EQ(form->requested, (std::vector<TWinControl*>{nullptr, nullptr}));
    EXPECT_TRUE(window->requests.empty());
}

// ---- answers into the panels

TEST_F(LookupsTest, ListRowsKeepFourColumnsUnlessAllColumnsAreAsked) {
    // Three rows given unsorted, two of them differing only in letter case.
    window->answer = Row({SevenColumnRow("RM02"), SevenColumnRow("rm02"), SevenColumnRow("RM01")});
    TQuilListView& list = *form->spOrder->ListView();
    form->LookupKey(VK_F2, &list);
    // Sorted, the case-blind duplicate removed, columns 0 to 3 only.
    ASSERT_EQ(list.Items()->Count(), 2);
    EXPECT_EQ(RowTexts(list, 0),
              (std::vector<std::string>{"RM01", "20240101001", "20240101", "C0027"}));
    // The list's columns follow the cut as well.
    EXPECT_EQ(list.Columns()->Count(), 4);

    // Cleared first, so row 0 is the new row; with allColumns all seven columns stay.
    list.ClearItems();
    form->allColumns = true;
    window->answer = Row({SevenColumnRow("RM03")});
    form->LookupKey(VK_F2, &list);
    EXPECT_EQ(RowTexts(list, 0).size(), 7u);
}

TEST_F(LookupsTest, ListWithDiscardTakesEachRowAsOneJoinedText) {
    // With discard on, each row becomes one caption: its columns joined by "/". An empty first
    // column adds no leading separator. "002" sorts before "RM01/001".
    form->spOrder->SetUseDiscard(true);
    form->spOrder->SetDiscard("/");
    window->answer =
        Row({Row({Variant("RM01"), Variant("001")}), Row({Variant(""), Variant("002")})});
    TQuilListView& list = *form->spOrder->ListView();
    form->LookupKey(VK_F2, &list);
    ASSERT_EQ(list.Items()->Count(), 2);
    EXPECT_EQ(RowTexts(list, 0), std::vector<std::string>{"002"});
    EXPECT_EQ(RowTexts(list, 1), std::vector<std::string>{"RM01/001"});
}

struct EditAnswerCase {
    const char* name;
    bool useDiscard;
    Variant answer;
    std::string text;
};

TEST_F(LookupsTest, EditTakesCodeOfFirstRowJoinedRowOrTypedText) {
    // "rows" takes the first column of the first row. "one row" treats a flat array as that row. A
    // plain text answer replaces the edit's text, with or without discard. "joined" keeps four
    // columns and cuts the fifth, and an empty code adds no separator.
    const std::vector<EditAnswerCase> cases = {
        {"rows", false,
         Row({Row({Variant("RD03"), Variant("空调维修部")}), Row({Variant("RD01")})}), "RD03"},
        {"one row", false, Row({Variant("RD04"), Variant("x")}), "RD04"},
        {"typed", false, Variant("RD9"), "RD9"},
        {"joined", true,
         Row({Row({Variant("RM01"), Variant("001"), Variant("a"), Variant("b"), Variant("cut")})}),
         "RM01-001-a-b"},
        {"joined after an empty code", true, Row({Row({Variant(""), Variant("001")})}), "001"},
        {"typed with discard", true, Variant("RM01-9"), "RM01-9"},
    };
    for (const auto& c : cases) {
        form->spCode->SetUseDiscard(c.useDiscard);
        // Reset on each case, so an answer that left the edit alone would fail the check.
        form->spCode->BeginEdit()->SetText("before");
        window->answer = c.answer;
        form->LookupKey(VK_F2, form->spCode->BeginEdit());
        EXPECT_EQ(form->spCode->BeginEdit()->Text(), c.text) << c.name;
    }
}

TEST_F(LookupsTest, JoinColumnsPutsDiscardOnlyBetweenTexts) {
    TSelectPanel* panel = form->spCode;
    // The separator is added before a column once the text so far is non-empty. For "", "B", "C"
    // that gives "B" and then "B-C". For "A", "", "C" it gives "A", then "A-", then "A--C". Only
    // four columns are kept unless the last argument is true, and Null gives an empty text.
    EXPECT_EQ(form->JoinColumns(panel, Row({Variant(""), Variant("B"), Variant("C")}), false),
              "B-C");
    EXPECT_EQ(form->JoinColumns(panel, Row({Variant("A"), Variant(""), Variant("C")}), false),
              "A--C");
    const Variant wide =
        Row({Variant("1"), Variant("2"), Variant("3"), Variant("4"), Variant("5")});
    EXPECT_EQ(form->JoinColumns(panel, wide, false), "1-2-3-4");
    EXPECT_EQ(form->JoinColumns(panel, wide, true), "1-2-3-4-5");
    EXPECT_EQ(form->JoinColumns(panel, Variant::Null(), false), "");
}

TEST_F(LookupsTest, NothingChosenLeavesThePanelAlone) {
    form->spDept->BeginEdit()->SetText("RD01");
    // The empty Variant and Null both mean nothing chosen. The edit keeps its text, the list stays
    // empty, and no error is recorded.
    for (const Variant& none : {Variant(), Variant::Null()}) {
        window->answer = none;
        form->LookupKey(VK_F2, form->spDept->BeginEdit());
        form->LookupKey(VK_F2, form->spOrder->ListView());
    }
    EXPECT_EQ(form->spDept->BeginEdit()->Text(), "RD01");
    EXPECT_EQ(form->spOrder->ListView()->Items()->Count(), 0);
    EXPECT_EQ(form->MessageCodes, "");
}

TEST_F(LookupsTest, AnswersOfTheWrongShapeAreRecordedAndLeftOut) {
    TQuilListView& list = *form->spOrder->ListView();
    // A two-dimensional array is no list of rows, so neither the list nor the edit takes anything
    // from it.
    Variant table = VarArrayCreate({0, 1, 0, 1});
    window->answer = table;
    form->LookupKey(VK_F2, &list);
    form->LookupKey(VK_F2, form->spDept->BeginEdit());
    EXPECT_EQ(list.Items()->Count(), 0);
    EXPECT_EQ(form->spDept->BeginEdit()->Text(), "");

    // Rows that are no rows of texts go; the others stay.
    form->RecordError("");
    // Four rows: a plain text, a row of text, a row holding a row, and a row holding an object.
    // Only the row of text is added. The three bad rows are counted in a single recorded error,
    // and no box is shown.
    window->answer = Row({Variant("plain"), Row({Variant("RM01")}), Row({Row({Variant("x")})}),
                          Row({form->LookupWindow})});
    form->LookupKey(VK_F2, &list);
    EXPECT_EQ(list.Items()->Count(), 1);
    EXPECT_EQ(form->MessageCodes, "E;-1; ");
    EXPECT_NE(form->MessageTexts.find("3 rows"), std::string::npos) << form->MessageTexts;
    EXPECT_TRUE(Automation().Boxes().empty());

    window->answer = Row({Row({})});  // a row without a code
    form->LookupKey(VK_F2, form->spDept->BeginEdit());
    // An empty row gives no code, so the edit stays empty.
    EXPECT_EQ(form->spDept->BeginEdit()->Text(), "");
}

TEST_F(LookupsTest, ControlOutsideAPanelGetsTheDevelopersBoxAndNoLookup) {
    // LookupForPanel needs a control owned by a select panel. The print-date edit and null each
    // raise an error box of type mtError and send no request.
    form->LookupForPanel(form->edPrintDate, "CMSME", "01");
    form->LookupForPanel(nullptr, "CMSME", "01");
    ASSERT_EQ(Automation().Boxes().size(), 2u);
    EXPECT_EQ(Automation().LastBox().Text,
              "同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!");
    EXPECT_EQ(Automation().LastBox().Type, mtError);
    EXPECT_TRUE(window->requests.empty());
}

TEST_F(LookupsTest, CodePairsArePaddedIntoTheEditOrAddedToTheList) {
    const Variant pairs =
        Row({Row({Variant("RM1"), Variant("2024001")}), Row({Variant("RM2"), Variant("2024002")})});
    // Each pair becomes the code left-justified to 4 characters, the separator, then the number
    // left-justified to 11. So "RM1" and "2024001" give "RM1 -2024001    ".
    form->PutCodePairs(form->spDept->BeginEdit(), pairs, "-");
    EXPECT_EQ(form->spDept->BeginEdit()->Text(), "RM1 -2024001    ");
    form->spDept->SetUserChoice(false);
    form->PutCodePairs(form->spDept->ListView(), pairs, "-");
    ASSERT_EQ(form->spDept->ListView()->Items()->Count(), 2);
    EXPECT_EQ(RowTexts(*form->spDept->ListView(), 1), std::vector<std::string>{"RM2 -2024002    "});
    // A row without its number is no pair.
    form->PutCodePairs(form->spDept->ListView(), Row({Row({Variant("RM3")}), Variant("x")}), "-");
    EXPECT_EQ(form->spDept->ListView()->Items()->Count(), 2);
    EXPECT_EQ(form->MessageCodes, "E;-1; ");
}

// ---- the host's lookup window, driven as a user would

class HostLookupTest : public LookupsTest {
protected:
    void SetUp() override {
        LookupsTest::SetUp();
        // The installation is made first because the host's options point at its database file.
        // The fake window is then replaced by the host's own lookup window.
        installation_ = std::make_unique<test::TestInstallation>();
        THostOptions options;
        options.databasePath = installation_->Root() + "/company.db";
        services_ = THostServices::Create(options);
        form->HostObject = services_->CreateHostObject();
        form->LookupWindow = OleCall(form->HostObject, "Com_F2Window");
        form->DatabaseName = "DAZudo60";
    }
    std::unique_ptr<test::TestInstallation> installation_;
    std::shared_ptr<THostServices> services_;
};

TEST_F(HostLookupTest, ChosenDepartmentsFillTheRangeAndTheList) {
    // Each scripted answer is used up by one lookup and gives the rows of the listed codes from
    // the named table.
    services_->Script().AddLookup(TLookupAnswer::ByCodes({"RD03"}, "CMSME"));
    Automation().Click(*form->spDept->BeginButton());
    EXPECT_EQ(form->spDept->BeginEdit()->Text(), "RD03");

    // Clicking the choice box switches the panel from range input to list input.
    Automation().Click(*form->spDept->ChoiceBox());  // list input
    ASSERT_FALSE(form->spDept->IsRangeInput());
    services_->Script().AddLookup(TLookupAnswer::ByCodes({"RD02", "RD01"}, "CMSME"));
    Automation().Click(*form->spDept->OpenWinButton());
    TQuilListView& list = *form->spDept->ListView();
    ASSERT_EQ(list.Items()->Count(), 2);
    // The host answers whole rows, so the list shows four columns, the code among them.
    EXPECT_EQ(RowTexts(list, 0),
              (std::vector<std::string>{"RD02", "家电维修二部", "Appliance Repair 2", "U0102"}));
    EXPECT_EQ(services_->Script().PendingLookups(), 0u);
}

TEST_F(HostLookupTest, RepairOrderRangeTakesTheJoinedOrder) {
    services_->Script().AddLookup(TLookupAnswer::ByCodes({"RM01-20240101002"}, "RMATC"));
    Automation().Focus(*form->spCode->BeginEdit());
    Automation().PressKey(VK_F2);
    // The edit holds the first four columns of the order's row, joined by "-".
    EXPECT_EQ(form->spCode->BeginEdit()->Text(), "RM01-20240101002-20240101-C0022");
}

// ---- the date quick entry

struct QuickDateCase {
    const char* name;
    std::string mask;
    std::string typed;
    bool startsOnTyped;
};

TEST_F(LookupsTest, F2OnThePrintDateStartsOnAYmdTextElseToday) {
    const std::vector<QuickDateCase> cases = {
        {"ymd text", "", "20240315", true},
        {"masked text", "!9999/99/99;1;_", "2024/03/15", false},
    };
    // The print-date edit is on the second option page, which is shown first so the edit can take
    // focus.
    form->pgOption->SetActivePage(form->tsOption2);
    for (const auto& c : cases) {
        window->days.clear();
        window->day = Variant("20240320");
        form->edPrintDate->SetEditMask(c.mask);
        form->edPrintDate->SetText(c.typed);
        Automation().Focus(*form->edPrintDate);
        Automation().PressKey(VK_F2);
        ASSERT_EQ(window->days.size(), 1u) << c.name;
        const std::string start = VarToStr(window->days[0][1]);
        EXPECT_EQ(start, c.startsOnTyped ? c.typed : FormatDateTime("yyyymmdd", Date())) << c.name;
        EXPECT_EQ(form->edPrintDate->Text(), "2024/03/20") << c.name;
    }
}

TEST_F(LookupsTest, QuickEntryWithoutADayKeepsTheTypedText) {
    form->edPrintDate->SetText("20240315");
    // An empty answer, an invalid day and a non-text answer all return the start text unchanged.
    for (const Variant& answer : {Variant(""), Variant("2024-13-45"), Row({Variant("x")})}) {
        window->day = answer;
        EXPECT_EQ(form->PickDate("20240315"), "20240315") << answer;
    }
    // With no lookup window at all, F2 leaves the edit's text as it is.
    form->LookupWindow = Variant();
    form->LookupKey(VK_F2, form->edPrintDate);
    EXPECT_EQ(form->edPrintDate->Text(), "20240315");
}

TEST_F(LookupsTest, PhraseOnlyFromAText) {
    form->edPrintDate->SetText("kept");
    // An array answer is no phrase, so the edit keeps its text; a text answer replaces it.
    window->phrase = Row({Variant("x")});
    form->InsertPhrase(form->edPrintDate);
    EXPECT_EQ(form->edPrintDate->Text(), "kept");
    window->phrase = Variant("常用语");
    form->InsertPhrase(form->edPrintDate);
    EXPECT_EQ(form->edPrintDate->Text(), "常用语");
}

// ---- code checks

class CheckCodeTest : public LookupsTest {
protected:
    void SetUp() override {
        LookupsTest::SetUp();
        validator = std::make_shared<TFakeValidator>();
        form->Validator = Variant(validator);
        // A two-column row, so a column index can be seen picking one part of the answer.
        validator->answer = Row({Variant("RD01"), Variant("家电维修一部")});
    }
    std::shared_ptr<TFakeValidator> validator;
};

TEST_F(CheckCodeTest, ColumnChoosesTheQueryAndThePartOfTheAnswer) {
    Variant value;
    // Column -2 runs QueryData and -1 runs CheckValue, and both give the whole answer. Column 0 or
    // more runs CheckValue and gives that column of a row answer, or a non-array answer whole.
    // Null parameters run no query, return true and leave value empty, so only four calls are
    // made.
    EXPECT_TRUE(form->CheckCode("CMSME", "01", "E", -2, value, Variant("RD01")));
    EXPECT_EQ(value, validator->answer);
    EXPECT_TRUE(form->CheckCode("CMSME", "01", "E", -1, value, Variant("RD01")));
    EXPECT_EQ(value, validator->answer);
    EXPECT_TRUE(form->CheckCode("CMSME", "01", "E", 1, value, Variant("RD01")));
    EXPECT_EQ(value, Variant("家电维修一部"));
    EXPECT_EQ(validator->calls,
              (std::vector<std::string>{"QueryData", "CheckValue", "CheckValue"}));
    validator->answer = Variant("plain");
    EXPECT_TRUE(form->CheckCode("CMSME", "01", "E", 0, value, Variant("RD01")));
    EXPECT_EQ(value, Variant("plain"));
    // No parameters: no query, and nothing found.
    EXPECT_TRUE(form->CheckCode("CMSME", "01", "E", 0, value, Variant::Null()));
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(validator->calls.size(), 4u);
    EXPECT_EQ(form->MessageCodes, "");
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(CheckCodeTest, FailureReportsBySeverityAndKeepsTheValue) {
    validator->found = false;
    struct Case {
        const char* severity;
        std::string codes;
        std::size_t boxes;
    };
    const std::string text = form->GetMessageText("I", "000008");
    const Case cases[] = {
        {"E", "E;000001;" + text + "; ", 1}, {"W", "W;000004;" + text + "; ", 1}, {"N", "", 0}};
    for (const auto& c : cases) {
        Automation().ClearRecords();
        form->RecordError("");
        Variant value = "kept";
        EXPECT_FALSE(form->CheckCode("CMSME", "01", c.severity, -1, value, Variant("RD99")));
        EXPECT_EQ(value, Variant("kept")) << c.severity;
        EXPECT_EQ(form->MessageCodes, c.codes) << c.severity;
        EXPECT_EQ(Automation().Boxes().size(), c.boxes) << c.severity;
    }
}

TEST_F(CheckCodeTest, LeavingForCancelChecksNothing) {
    // With focus on Cancel, CheckCode runs no query and returns true, so leaving for Cancel is
    // never held up by a bad code.
    Automation().Focus(*form->btnCancel);
    validator->found = false;
    Variant value = "kept";
    EXPECT_TRUE(form->CheckCode("CMSME", "01", "E", -1, value, Variant("RD99")));
    EXPECT_TRUE(validator->calls.empty());
    EXPECT_EQ(value, Variant("kept"));
}

// ---- rights

TEST_F(LookupsTest, RightsAnswerFillsTheRightsAndTheLimits) {
    // Six elements: element 1 carries the comma-separated rights fields, element 4 and element 5
    // make the limits.
    Variant answer = VarArrayCreate({0, 5});
    answer[0] = Variant("u01");
    // Fields in order: the code, two Y/N flags, the flag text, then fields 5 and 6. Characters 7
    // and 8 of the flag text give RightsFlagA and RightsFlagB.
    answer[1] = Variant("R01,Y,N,YYYYYYNY,f5,f6");
    answer[2] = Variant("v2");
    answer[3] = Variant("v3");
    answer[4] = Variant("L");
    answer[5] = Row({Variant(2), Variant("D01"), Variant("D02")});
    form->ApplyRights(answer);
    EXPECT_EQ(form->RightsCode, "R01");
    EXPECT_TRUE(form->RightsCodeFlag2);
    EXPECT_FALSE(form->RightsCodeFlag3);
    EXPECT_EQ(form->RightsField4, "YYYYYYNY");
    EXPECT_EQ(form->RightsField6, "f6");
    EXPECT_EQ(form->RightsValue2, "v2");
    EXPECT_EQ(form->RightsValue3, "v3");
    EXPECT_FALSE(form->RightsFlagA);  // character 7 is "N"
    EXPECT_TRUE(form->RightsFlagB);
    // Element 4 and then each entry of element 5 are written in order, each followed by "\x03".
    EXPECT_EQ(form->BaseLimits,
              "L\x03"
              "2\x03"
              "D01\x03"
              "D02\x03");
    EXPECT_EQ(form->rightsLoaded, 1);

    answer[1] = Variant("R02,N,Y,YYYYYY");  // no characters 7 and 8: no rights
    form->ApplyRights(answer);
    EXPECT_FALSE(form->RightsFlagA);
    EXPECT_FALSE(form->RightsFlagB);
    EXPECT_TRUE(form->RightsCodeFlag3);
    // Fields missing after the flag text are read as empty.
    EXPECT_EQ(form->RightsField5, "");
}

TEST_F(LookupsTest, RightsAnswerOfTheWrongShapeIsRecordedAndChangesNothing) {
    Variant shortAnswer = VarArrayCreate({0, 4});
    Variant nested = VarArrayCreate({0, 5});
    nested[1] = Row({Variant("R01")});
    Variant limitsTable = VarArrayCreate({0, 5});
    limitsTable[5] = VarArrayCreate({0, 1, 0, 1});
    form->RightsCode = "before";
    form->BaseLimits = "limits";
    // Each answer is rejected as a whole: empty, null, a plain text, five elements, an array as
    // element 1, a table as element 5, and a two-dimensional array. Each records "E;-1; " and
    // leaves the earlier code and limits in place.
    for (const Variant& answer : {Variant(), Variant::Null(), Variant("R01,Y"), shortAnswer, nested,
                                  limitsTable, VarArrayCreate({0, 5, 0, 1})}) {
        form->RecordError("");
        form->ApplyRights(answer);
        EXPECT_EQ(form->MessageCodes, "E;-1; ") << answer;
        EXPECT_EQ(form->RightsCode, "before");
        EXPECT_EQ(form->BaseLimits, "limits");
    }
    EXPECT_EQ(form->rightsLoaded, 7);  // the form goes on without the rights
}

// ---- the counter service

// A host object whose counter answers the system settings as told.
class TFakeHost : public TAutoObject {
public:
    // The counter object is shared by the lambda of Com_Counter, so each call hands out the same
    // counter, whose GetSysInfo answers the given settings.
    explicit TFakeHost(Variant settings) {
        auto counter = std::make_shared<TAutoObject>();
        counter->RegisterMethod(
            "GetSysInfo", [settings](std::vector<Variant>&) { return settings; }, 1, 1);
        RegisterMethod("Com_Counter",
                       [counter](std::vector<Variant>&) { return Variant(counter); });
        RegisterMethod("Com_Validator", [](std::vector<Variant>&) { return Variant(); });
        RegisterMethod("VersionType", [](std::vector<Variant>&) { return Variant(1); });
        RegisterMethod("ProductID", [](std::vector<Variant>&) { return Variant(1); });
    }
};

class HostCounterTest : public test::UiTest {
protected:
    test::TestInstallation installation_;
};

TEST_F(HostCounterTest, CounterWhoseSettingsAreNoTableIsNotKept) {
    // A table of two rows and one column; the value at row 1 becomes CompanyCaption.
    Variant settings = VarArrayCreate({0, 1, 0, 0});
    settings.At(0, 0) = Variant("KVT002");
    settings.At(1, 0) = Variant("大卓电器");
    struct Case {
        const char* name;
        Variant answer;
        bool kept;
    };
    // Only the table keeps the counter. Null, a flat row and a text leave Counter clear and the
    // caption empty.
    const Case cases[] = {{"table", settings, true},
                          {"null", Variant::Null(), false},
                          {"one row", Row({Variant("KVT002")}), false},
                          {"text", Variant("KVT002=x"), false}};
    for (const auto& c : cases) {
        auto* form = NewObject<TfrmLookupTest>(nullptr);
        form->SetModulePath("/opt/kv/bin/KPQX07C.so");
        form->HostObject = Variant(std::make_shared<TFakeHost>(c.answer));
        form->InitWithParams(Row(
            {Variant("u01"), Variant("DAZudo60"), Variant("DAZudo60"), Variant(0), Variant("")}));
        EXPECT_EQ(!VarIsClear(form->Counter), c.kept) << c.name;
        EXPECT_EQ(form->CompanyCaption, c.kept ? "大卓电器" : "") << c.name;
        // Each form is freed in the loop, since none is handed to the fixture.
        form->Free();
    }
}

}  // namespace
}  // namespace kv
