// A condition scheme's two texts written from the controls of a form (SaveScheme) and read back
// into a fresh form (ApplyScheme): every line form, the date rules applied on saving, the hooks,
// and the stopping rules for value texts that do not fit the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ListView.h"
#include "src/controls/QuilListView.h"
#include "src/framework/BaseGeneSchemes.h"
#include "tests/framework/SchemeFixture.h"
#include "tests/framework/SchemeTestForm.h"

namespace kv::test {
namespace {

class SchemeValues : public SchemeFixture<TfrmSchemeTest> {
protected:
    static std::vector<std::string> Rows(TSelectPanel& panel) {
        std::vector<std::string> rows;
        const TListItems* items = panel.ListView()->Items();
        for (int i = 0; i < items->Count(); ++i) {
            std::string row = items->Item(i)->Caption();
            for (int s = 0; s < items->Item(i)->SubItems()->Count(); ++s)
                row += "|" + items->Item(i)->SubItems()->Strings(s);
            rows.push_back(row);
        }
        return rows;
    }
    // Saves the form's scheme and answers its stored value text.
    std::string SavedValues(const std::string& controls) {
        EXPECT_TRUE(form_->SaveScheme(controls, "方案", false));
        const auto stored = Stored();
        return stored.empty() ? std::string("<nothing stored>") : stored.front().values;
    }
};

TEST_F(SchemeValues, EveryLineFormIsStoredByteForByteAndOpensIntoAFreshForm) {
    form_->sp01->BeginEdit()->SetText("A01");
    form_->sp01->FinalEdit()->SetText("A09");
    form_->sp02->ListView()->AddItem({"A01", "X"});
    form_->sp02->ListView()->AddItem({"A02", "Y"});
    form_->sp07->BeginEdit()->SetText("2024/01/01");
    form_->sp07->FinalEdit()->SetText("2024/01/31");  // a Wednesday
    form_->edDate->SetText("2024/01/15");
    form_->edMonth->SetText("2024/03");
    form_->edName->SetText(" 周报 A ");
    form_->cboKind->SetItemIndex(2);
    form_->chkView->SetChecked(true);
    form_->rbOne->SetChecked(true);
    form_->rg01->SetItemIndex(1);
    // The end of the range moves to the last day of its week, the date to the end of the next
    // month (a leap year's February).
    AddRangeRule(*form_, "sp07", TDateRule{}, Rule("0", "0", "2"));
    AddSingleRule(*form_, "edDate", Rule("1", "1", "2"));

    const std::string controls =
        "sp01.style;sp02.style;sp03.style;sp07.style;edDate.text;edMonth.text;edName.text;"
        "cboKind.itemindex;chkView.checked;chkBit.checked;rbOne.checked;rg01.itemindex;"
        "gone.text;edName;.text;cboKind.nosuch;edName.nosuch;";
    const std::string expected = "sp_Range" + F + "A01" + F + "A09" + E +  //
                                 "sp_Discrete" + F + "A01" + C + "X" + R + "A02" + C + "Y" + R +
                                 E +                                                 //
                                 "sp_UserChoice" + F + "False" + F + E +             //
                                 "sp_Range" + F + "20240101" + F + "20240203" + E +  //
                                 "20240229" + E +                                    //
                                 "202403" + E +                                      //
                                 " 周报 A " + E +                                    //
                                 "2" + E + "True" + E + "False" + E + "True" + E + "1" + E + E + E +
                                 E +        // a gone control, no dot, no name
                                 "2" + E +  // a combo box without the property: its index
                                 E;         // another control without it: nothing
    EXPECT_EQ(SavedValues(controls), expected);
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].controls, controls);
    EXPECT_EQ(stored[0].name, "方案");
    EXPECT_EQ(stored[0].createDate, FormatDateTime("yyyymmdd", Now()));

    TfrmSchemeTest& fresh = *NewForm();
    ASSERT_TRUE(fresh.ApplyScheme(controls, expected));
    EXPECT_EQ(fresh.sp01->BeginEdit()->Text(), "A01");
    EXPECT_EQ(fresh.sp01->FinalEdit()->Text(), "A09");
    EXPECT_EQ(Rows(*fresh.sp02), (std::vector<std::string>{"A01|X", "A02|Y"}));
    EXPECT_FALSE(fresh.sp03->UserChoice());
    EXPECT_TRUE(Rows(*fresh.sp03).empty());
    EXPECT_EQ(fresh.sp07->BeginEdit()->Text(), "2024/01/01");
    EXPECT_EQ(fresh.sp07->FinalEdit()->Text(), "2024/02/03");
    EXPECT_EQ(fresh.sp07->EditMask(), fresh.GetDateMask());
    EXPECT_EQ(fresh.edDate->Text(), "2024/02/29");
    EXPECT_EQ(fresh.edDate->EditMask(), fresh.GetDateMask());
    EXPECT_EQ(fresh.edMonth->Text(), "2024/03");
    EXPECT_EQ(fresh.edName->Text(), " 周报 A ");
    EXPECT_EQ(fresh.cboKind->ItemIndex(), 2);
    EXPECT_TRUE(fresh.chkView->Checked());
    EXPECT_FALSE(fresh.chkBit->Checked());
    EXPECT_TRUE(fresh.rbOne->Checked());
    EXPECT_EQ(fresh.rg01->ItemIndex(), 1);
    // The hooks: before every control that took a line, after every one but the panels.
    EXPECT_EQ(fresh.before.size(), 14u);
    EXPECT_EQ(fresh.after.front(), "edDate=20240229");
    EXPECT_EQ(fresh.after.size(), 10u);
}

TEST_F(SchemeValues, PanelsInTheirOtherForms) {
    form_->sp03->SetUserChoice(true);
    form_->sp03->BeginEdit()->SetText("R01");
    form_->sp03->FinalEdit()->SetText("R05");
    EXPECT_EQ(SavedValues("sp02.style;sp03.style;"),
              "sp_Discrete" + F + E + "sp_UserChoice" + F + "True" + F + "R01" + F + "R05" + E);

    TfrmSchemeTest& fresh = *NewForm();
    fresh.sp02->ListView()->AddItem({"OLD"});
    ASSERT_TRUE(fresh.ApplyScheme("sp02.style;sp03.style;sp01.style;",
                                  "sp_Discrete" + F + E + "sp_UserChoice" + F + "True" + F + "R01" +
                                      F + "R05" + E + "sp_Nothing" + F + "x" + F + "y" + E));
    EXPECT_TRUE(Rows(*fresh.sp02).empty()) << "an empty stored list empties the panel";
    EXPECT_TRUE(fresh.sp03->UserChoice());
    EXPECT_EQ(fresh.sp03->BeginEdit()->Text(), "R01");
    EXPECT_EQ(fresh.sp03->FinalEdit()->Text(), "R05");
    EXPECT_EQ(fresh.sp01->BeginEdit()->Text(), "") << "an unknown style name sets nothing";
    EXPECT_EQ(fresh.sp01->Style(), sp_Range) << "a scheme never changes a panel's style";
}

// Empty date fields and date fields without a rule record store no date; an identity rule
// stores the field's own date; an empty begin stays empty under an enabled rule.
TEST_F(SchemeValues, DatesWithoutValueOrRule) {
    struct Case {
        std::string begin, end, date;
        bool rules;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"", "", "", true, "sp_Range" + F + F + E + E},
        {"2024/01/01", "2024/01/31", "2024/01/15", false, "sp_Range" + F + E + E},
        {"", "2024/01/31", "2024/01/15", true,
         "sp_Range" + F + F + "20240131" + E + "20240115" + E},
    };
    for (const Case& c : cases) {
        form_->DateRuleList->Clear();
        TAppStore(Database(), false).DeleteScheme("方案", "u01", "KPQX07");
        form_->sp07->BeginEdit()->SetText(c.begin);
        form_->sp07->FinalEdit()->SetText(c.end);
        form_->edDate->SetText(c.date);
        if (c.rules) {
            AddRangeRule(*form_, "sp07", Rule("1", "0", "0"), TDateRule{});
            AddSingleRule(*form_, "edDate", Rule("0", "0", "0"));
        }
        EXPECT_EQ(SavedValues("sp07.style;edDate.text;"), c.expected) << c.begin << c.date;
    }
}

// A value text that does not fit the form: the application stops with false at the first line
// a control refuses (the controls before it keep their values), or skips what names nothing.
TEST_F(SchemeValues, ValueTextsThatDoNotFit) {
    struct Case {
        const char* what;
        std::string controls;
        std::string values;
        bool result;
        std::string name;  // edName's text afterwards
        int kind;          // cboKind's index afterwards
    };
    const std::vector<Case> cases{
        {"a line that is no number", "edName.text;cboKind.itemindex;edMonth.text;",
         "set" + E + "x2" + E + "2024" + E, false, "set", -1},
        {"fewer lines than entries", "edName.text;cboKind.itemindex;", "set" + E, false, "set", -1},
        {"more lines than entries", "cboKind.itemindex;", "1" + E + "junk" + E + "more", true, "",
         1},
        {"a gone control is skipped", "gone.text;cboKind.itemindex;edName.text;",
         "x" + E + "2" + E + "after" + E, true, "after", 2},
        {"an entry without a dot is skipped", "cboKind;edName.text;", "0" + E + "after" + E, true,
         "after", -1},
        {"an unknown identifier", "chkView.checked;edName.text;", "Yes" + E + "after" + E, false,
         "", -1},
        {"a property kind no scheme holds ends the application", "edName.font;cboKind.itemindex;",
         "x" + E + "1" + E, true, "", -1},
        {"a user choice that is no Boolean", "sp03.style;edName.text;",
         "sp_UserChoice" + F + "Maybe" + E + "after" + E, false, "", -1},
        {"no lines at all", "edName.text;", "", true, "", -1},
        {"no entries at all", "", "1" + E, true, "", -1},
        {"a value without its line end", "edName.text;", "last", true, "last", -1},
    };
    for (const Case& c : cases) {
        TfrmSchemeTest& fresh = *NewForm();
        EXPECT_EQ(fresh.ApplyScheme(c.controls, c.values), c.result) << c.what;
        EXPECT_EQ(fresh.edName->Text(), c.name) << c.what;
        EXPECT_EQ(fresh.cboKind->ItemIndex(), c.kind) << c.what;
        fresh.Free();
    }
}

// A list whose rows the panel cannot take (more values in a row than any lookup gives) stops
// the application with the scheme error; in a user-choice panel the same list is ignored.
TEST_F(SchemeValues, ADamagedListStopsTheApplication) {
    std::string row = "A01";
    for (std::size_t i = 1; i <= kMaxSchemeRowValues; ++i)
        row += C + "v" + std::to_string(i);
    TfrmSchemeTest& fresh = *NewForm();
    EXPECT_FALSE(
        fresh.ApplyScheme("edName.text;sp02.style;cboKind.itemindex;",
                          "before" + E + "sp_Discrete" + F + "A00" + R + row + R + E + "1" + E));
    EXPECT_EQ(fresh.edName->Text(), "before");
    EXPECT_EQ(fresh.cboKind->ItemIndex(), -1) << "nothing after the damaged line";
    EXPECT_EQ(Rows(*fresh.sp02), (std::vector<std::string>{"A00"})) << "the rows before it stay";
    EXPECT_TRUE(fresh.ApplyScheme("sp03.style;cboKind.itemindex;",
                                  "sp_UserChoice" + F + "False" + F + row + R + E + "2" + E));
    EXPECT_EQ(fresh.cboKind->ItemIndex(), 2);
}

// Long texts are walked once: a huge control list, a huge value text and a panel list of many
// rows are applied without a quadratic walk.
TEST_F(SchemeValues, HugeTextsEndWithTheirResult) {
    std::string controls;
    std::string values;
    for (int i = 0; i < 200000; ++i) {
        controls += "gone" + std::to_string(i) + ".text;";
        values += "x" + E;
    }
    controls += "edName.text;";
    values += "last" + E;
    EXPECT_TRUE(form_->ApplyScheme(controls, values));
    EXPECT_EQ(form_->edName->Text(), "last");

    std::string rows;
    for (int i = 0; i < 20000; ++i)  // in reverse order: every row goes first
        rows += "K" + std::to_string(200000 - i) + C + "n" + R;
    EXPECT_TRUE(form_->ApplyScheme("sp02.style;", "sp_Discrete" + F + rows + E));
    EXPECT_EQ(form_->sp02->ListView()->Items()->Count(), 20000);
}

TEST_F(SchemeValues, SavingFails) {
    // A name the server refuses (longer than 20 bytes): false, nothing stored, nothing shown.
    EXPECT_FALSE(form_->SaveScheme("edName.text;", "一二三四五六七八九十A", false));
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(Automation().Boxes().empty());
    // The same name again without the replace flag is refused; with it the scheme is replaced.
    form_->edName->SetText("one");
    ASSERT_TRUE(form_->SaveScheme("edName.text;", "周报", false));
    form_->edName->SetText("two");
    EXPECT_FALSE(form_->SaveScheme("edName.text;", "周报", false));
    EXPECT_EQ(Stored().front().values, "one" + E);
    EXPECT_TRUE(form_->SaveScheme("edName.text;", "周报", true));
    EXPECT_EQ(Stored().front().values, "two" + E);
    // Without a server nothing is saved.
    form_->AppServer = Variant();
    EXPECT_FALSE(form_->SaveScheme("edName.text;", "其他", false));
    EXPECT_EQ(Stored().size(), 1u);
}

TEST(SchemeText, PiecesListsAndFieldLists) {
    TSchemePieces pieces("a;;b", ";");
    std::vector<std::string> seen;
    while (!pieces.Done())
        seen.emplace_back(pieces.Next());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(pieces.Next(), "");
    EXPECT_EQ(SchemeListRows(R + "A" + C + C + "B" + R + R + "C"),
              (std::vector<std::vector<std::string>>{{"A", "", "B"}, {"C"}}));
    EXPECT_EQ(SchemeListText({{"A", "", "B"}, {"C"}}), "A" + C + C + "B" + R + "C" + R);
    const TSchemeEntry entry = SplitSchemeEntry(" sp01 . style.x ");
    EXPECT_EQ(entry.name, "sp01");
    EXPECT_EQ(entry.property, "style.x");
    EXPECT_FALSE(SplitSchemeEntry("sp01.").Complete());
    EXPECT_TRUE(OccursInFieldList("sp0", "sp07,edDate")) << "a substring counts";
    EXPECT_FALSE(OccursInFieldList("", "sp07"));
}

}  // namespace
}  // namespace kv::test
