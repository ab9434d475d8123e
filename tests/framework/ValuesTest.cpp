// The condition values of the generic condition form: typed dates in the company's five date
// forms, date ranges, the range and list values of selection panels (plain and under an edit
// mask), and the job array that BuildJob assembles from the levels' arrays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/ui/ComCtrls.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "src/runtime/LibStrs.h"
#include "tests/framework/HostedFormTest.h"

namespace kv {

// A report level with conditions of its own: what it writes into the text and value arrays is
// up to the test.
class TfrmValuesTest : public TfrmBaseGene {
    KV_CLASS(TfrmValuesTest, TfrmBaseGene)
public:
    explicit TfrmValuesTest(TComponent* owner) : TfrmBaseGene(owner) {}
    // The generic form's description names it frmBaseGene; the program check wants "Kpq".
    void AfterConstruction() override {
        // The base's construction runs first, so the name set here is the one the form keeps.
        inherited::AfterConstruction();
        SetName("frmKpqValues");
    }

    // Every connection the form opens is pointed at kReportCounterProgId, whatever server the base
    // would choose.
    void SetServerName(TSocketConnection& connection) override {
        connection.SetServerName(kReportCounterProgId);
    }
    // A level without conditions of its own fills nothing and leaves the base out too.
    bool FillTextArray(Variant& texts, int count) override {
        // With no hook set, the base fills the texts as usual. With a hook set, the hook must call
        // the base itself if the base's positions are wanted, as the job-array tests do. Either
        // way the fill reports success.
        if (!fillTexts) return inherited::FillTextArray(texts, count);
        fillTexts(texts, count);
        return true;
    }
    bool FillValueArray(Variant& values, int count) override {
        // Counted before the hook check, so base fills count too;
        // NoConditionsBuildOnlyForAnAutomaticRun uses it to see whether BuildJob reached the value
        // step.
        ++valueFills;
        if (!fillValues) return inherited::FillValueArray(values, count);
        fillValues(values, count);
        return true;
    }

    // Set per test; an empty hook means the base behaviour.
    std::function<void(Variant&, int)> fillTexts;
    std::function<void(Variant&, int)> fillValues;
    int valueFills = 0;
};
KV_PUBLISHED(TfrmValuesTest) {}
KV_REGISTER_CLASS(TfrmValuesTest);

namespace {

// Copies of the markers as std::string, so they can head the expected arrays built with
// VarArrayOf.
const std::string kRange = kRangeMarker;
const std::string kList = kListMarker;

// One list row as a variant array; VarArrayOf arrays start at 0, which
// ListPanelGivesItsRowsInOrder checks for rows too.
Variant Row(std::initializer_list<Variant> texts) {
    return VarArrayOf(texts);
}

class ValuesTest : public test::HostedFormTest<TfrmValuesTest> {
protected:
    // Panels belong to form_ and sit on tsOption1, stacked 70 pixels apart by panelCount_ so none
    // overlaps: the third panel's top is 8 + 70 * 2 = 148.
    TSelectPanel* NewPanel(TSelectStyle style) {
        auto* panel = NewObject<TSelectPanel>(form_);
        panel->SetParent(form_->tsOption1);
        panel->SetBounds(8, 8 + 70 * (panelCount_++), 300, 64);
        panel->SetStyle(style);
        return panel;
    }

    int panelCount_ = 0;
};

// ---- typed dates

TEST_F(ValuesTest, DatesOfEveryFormBecomeYmdTexts) {
    struct Case {
        int form;
        const char* separator;
        const char* typed;
        const char* ymd;
    };
    // Forms 4 and 5 add 1911 to the year: 113 gives 2024 and 13 gives 1924. A text that cannot be
    // read comes back unchanged, a blank masked field gives "", and an unknown form gives "".
    const Case cases[] = {
        {1, "/", "2024/01/31", "20240131"},
        {1, "/", " 2024/1/31 ", "20240131"},
        {2, "-", "01-31-2024", "20240131"},
        {3, ".", "31.01.2024", "20240131"},
        {3, ".", "31. 01 .2024", "20240131"},
        {4, "/", "113/01/31", "20240131"},  // Minguo year 113
        {4, "/", " 13/01/31", "19240131"},
        {5, "/", "113/01/31", "20240131"},
        {1, "/", "2024/13/01", "20241301"},    // read, then refused by the check
        {1, "/", "2024/ab/01", "2024/ab/01"},  // not a number: kept
        {1, "/", "2024/01", "2024/01"},        // a part missing
        {3, ".", "31/01/2024", "31/01/2024"},  // another separator
        {1, "/", "    /  /  ", ""},            // an empty masked field
        {3, ".", "  .  .    ", ""},
        {4, "/", "  /  /  ", ""},
        {1, "/", "", ""},
        {6, "/", "2024/01/31", ""},  // a form the company cannot have
    };
    // The date form and separator are changed before each conversion, so each case runs under its
    // own settings.
    for (const Case& c : cases) {
        DateForm(c.form, c.separator);
        EXPECT_EQ(form_->DateToStorage(c.typed), c.ymd)
            << "form " << c.form << " text '" << c.typed << "'";
    }
    // DateToStorage does not check the month, so validity is a separate step done by IsValidYmd.
    DateForm(1, "/");
    EXPECT_FALSE(IsValidYmd(form_->DateToStorage("2024/13/01")));
}

TEST_F(ValuesTest, YearMonthsOfEveryFormBecomeYmTexts) {
    struct Case {
        int form;
        const char* separator;
        const char* typed;
        const char* ym;
    };
    // Months are padded to two digits: "113-3" under form 5 gives 202403. A month 00 is not read
    // as a date and the text is kept.
    const Case cases[] = {
        {1, "/", "2024/03", "202403"}, {2, "/", "03/2024", "202403"},
        {3, ".", "03.2024", "202403"}, {4, "/", "113/03", "202403"},
        {5, "-", "113-3", "202403"},   {1, "/", "2024/00", "2024/00"},
        {1, "/", "    /  ", ""},       {3, ".", "  .    ", ""},
        {6, "/", "2024/03", ""},
    };
    for (const Case& c : cases) {
        DateForm(c.form, c.separator);
        EXPECT_EQ(form_->YearMonthToStorage(c.typed), c.ym)
            << "form " << c.form << " text '" << c.typed << "'";
    }
}

TEST_F(ValuesTest, MasksAndBlanksFollowTheDateFormAndSeparator) {
    struct Case {
        int form;
        const char* dateMask;
        const char* yearMonthMask;
        const char* blankDate;
        const char* blankYearMonth;
    };
    const Case cases[] = {
        {1, "9999-99-99;1; ", "9999-99;1; ", "    -  -  ", "    -  "},
        {2, "99-99-9999;1; ", "99-9999;1; ", "  -  -    ", "  -    "},
        {3, "99-99-9999;1; ", "99-9999;1; ", "  -  -    ", "  -    "},
        {4, "99-99-99;1; ", "99-99;1; ", "  -  -  ", "  -  "},
        {5, "999-99-99;1; ", "999-99;1; ", "   -  -  ", "   -  "},
        {0, "-99-99;1; ", "-99;1; ", "-  -  ", "-  "},
    };
    for (const Case& c : cases) {
        // The separator is fixed to "-" so only the form changes the masks. The blank texts are
        // the masks with every 9 turned into a space: form 4 gives "99-99-99" and "  -  -  ", and
        // form 0 has no year digits at all.
        DateForm(c.form, "-");
        EXPECT_EQ(form_->GetDateMask(), c.dateMask) << c.form;
        EXPECT_EQ(form_->GetYearMonthMask(), c.yearMonthMask) << c.form;
        EXPECT_EQ(form_->GetBlankDate(), c.blankDate) << c.form;
        EXPECT_EQ(form_->GetBlankYearMonth(), c.blankYearMonth) << c.form;
    }
    // Without settings the company writes dates as yyyy/mm/dd.
    form_->SysSettings->SetValues("Sys001", "");
    // Both settings are cleared; the fallback shows in the mask and in the form's DateForm and
    // DateSeparator fields.
    form_->SysSettings->SetValues("Sys002", "");
    EXPECT_EQ(form_->GetDateMask(), "9999/99/99;1; ");
    EXPECT_EQ(form_->DateForm, 1);
    EXPECT_EQ(form_->DateSeparator, "/");
}

// ---- date ranges

TEST_F(ValuesTest, DateRangeIsStoredEarlierDateFirst) {
    struct Case {
        const char* begin;
        const char* end;
        const char* storedBegin;
        const char* storedEnd;
    };
    const Case cases[] = {
        {"2024/12/31", "2024/01/01", "20240101", "20241231"},  // typed the wrong way round
        {"2024/01/01", "2024/12/31", "20240101", "20241231"},
        {"2024/12/31", "    /  /  ", "20241231", ""},  // one side open: the order is kept
        {"", "2024/01/01", "", "20240101"},
        {"", "", "", ""},
    };
    // One-based bounds match the condition positions. Position 2 is overwritten by every case.
    Variant values = VarArrayCreate({1, 2});
    for (const Case& c : cases) {
        // Each value is the range marker followed by the begin and end in yyyymmdd. The two dates
        // are swapped only when both are present.
        form_->PutDateRange(c.begin, c.end, 2, values);
        EXPECT_EQ(values[2], VarArrayOf({kRange, c.storedBegin, c.storedEnd}))
            << c.begin << " - " << c.end;
    }
    // Under form 3 the same swap happens, and the value lands at position 1.
    DateForm(3, ".");
    form_->PutDateRange("31.12.2024", "01.01.2024", 1, values);
    EXPECT_EQ(values[1], VarArrayOf({kRange, "20240101", "20241231"}));
}

// ---- selection panels

TEST_F(ValuesTest, RangePanelGivesItsTwoTexts) {
    TSelectPanel* range = NewPanel(sp_Range);
    range->BeginEdit()->SetText("D01");
    range->FinalEdit()->SetText("D09");
    TSelectPanel* choice = NewPanel(sp_UserChoice);
    choice->BeginEdit()->SetText("C1");
    Variant values = VarArrayCreate({1, 3});
    // A range panel gives its begin and final texts. A user-choice panel gives its begin text and
    // an empty end. Position 2 is never written and stays unassigned.
    form_->PutPanelValue(range, values, 1);
    form_->PutPanelValue(choice, values, 3);
    EXPECT_EQ(values[1], VarArrayOf({kRange, "D01", "D09"}));
    EXPECT_EQ(values[3], VarArrayOf({kRange, "C1", ""}));
    EXPECT_TRUE(values[2].IsEmpty());
}

TEST_F(ValuesTest, ListPanelGivesItsRowsInOrder) {
    TSelectPanel* list = NewPanel(sp_Discrete);
    // Every column of each row is taken. The begin edit's text is not part of a list value.
    list->ListView()->AddItem({"a", "b", "c"});
    list->ListView()->AddItem({"d", "e", "f"});
    list->BeginEdit()->SetText("ignored");
    Variant values = VarArrayCreate({1, 1});
    form_->PutPanelValue(list, values, 1);
    const Variant& value = values[1];
    EXPECT_EQ(value.LowBound(1), 0);
    EXPECT_EQ(value, VarArrayOf({kList, Row({"a", "b", "c"}), Row({"d", "e", "f"})}));
    EXPECT_EQ(value[1].LowBound(1), 0);

    // A user-choice panel switched to its list counts as a list.
    TSelectPanel* choice = NewPanel(sp_UserChoice);
    // Switching a user-choice panel off its choice makes it answer as a list.
    choice->SetUserChoice(false);
    choice->ListView()->AddItem({"x"});
    form_->PutPanelValue(choice, values, 1);
    EXPECT_EQ(values[1], VarArrayOf({kList, Row({"x"})}));
}

TEST_F(ValuesTest, EmptyListIsTheMarkerAloneAndANegativeIndexReplacesTheValues) {
    TSelectPanel* list = NewPanel(sp_Discrete);
    Variant values = VarArrayCreate({1, 1});
    form_->PutPanelValue(list, values, 1);
    EXPECT_EQ(values[1], VarArrayOf({kList}));
    list->ListView()->AddItem({"a", "b"});
    // A negative index makes the value replace the whole values variant instead of one element.
    form_->PutPanelValue(list, values, -1);
    EXPECT_EQ(values, VarArrayOf({kList, Row({"a", "b"})}));
}

TEST_F(ValuesTest, PanelValueErrorsAreClear) {
    Variant values = VarArrayCreate({1, 1});
    EXPECT_THROW(form_->PutPanelValue(nullptr, values, 1), EInvalidOperation);
    EXPECT_THROW(form_->PutMaskedPanelValue(nullptr, values, "-", 1), EInvalidOperation);
    // Index 5 lies outside the bounds 1..1, so the write throws EVariantError. The check on the
    // next line shows that none of the failing calls wrote anything.
    EXPECT_THROW(form_->PutPanelValue(NewPanel(sp_Range), values, 5), EVariantError);
    EXPECT_TRUE(values[1].IsEmpty()) << "nothing written";
}

// The composite repair-order numbers: a four-character code, a separator and a number.
TEST_F(ValuesTest, MaskedRangeLosesTheLiteralsOfItsMasks) {
    TSelectPanel* panel = NewPanel(sp_Range);
    // The mask's ";1" keeps the literals in Text. Passing "-" strips them, so "WX01-00012" becomes
    // "WX0100012".
    panel->SetEditMask("AAAA-99999;1;_");
    panel->BeginEdit()->SetText("WX01-00012");
    panel->FinalEdit()->SetText("WX01-00099");
    Variant values = VarArrayCreate({1, 1});
    form_->PutMaskedPanelValue(panel, values, "-", 1);
    EXPECT_EQ(values[1], VarArrayOf({kRange, "WX0100012", "WX0100099"}));

    // Without the panel's mask each edit's own counts; an unmasked edit loses the separators.
    TSelectPanel* edits = NewPanel(sp_Range);
    // Only the begin edit is masked. The unmasked final edit loses every "-": "WX-01-77" becomes
    // "WX0177".
    edits->BeginEdit()->SetEditMask("AAAA/99999;1;_");
    edits->BeginEdit()->SetText("WX01/00012");
    edits->FinalEdit()->SetText("WX-01-77");
    form_->PutMaskedPanelValue(edits, values, "-", 1);
    EXPECT_EQ(values[1], VarArrayOf({kRange, "WX0100012", "WX0177"}));
}

TEST_F(ValuesTest, MaskedListReadsItsRowsWithTheLiteralsKept) {
    TSelectPanel* panel = NewPanel(sp_Discrete);
    // The mask drops its literals from Text; the rows still show them.
    panel->SetEditMask("AAAA-99999;0;_");
    panel->ListView()->AddItem({"WX01-00012", "一号店"});
    panel->ListView()->AddItem({"WX02-00003", "二号店"});
    const int components = form_->ComponentCount();
    Variant values = VarArrayCreate({1, 1});
    form_->PutMaskedPanelValue(panel, values, "-", 1);
    EXPECT_EQ(values[1],
              VarArrayOf({kList, Row({"WX0100012", "一号店"}), Row({"WX0200003", "二号店"})}));
    EXPECT_EQ(form_->ComponentCount(), components) << "the working panel is gone";
    EXPECT_EQ(panel->ListView()->Items()->Item(0)->Caption(), "WX01-00012") << "rows untouched";

    TSelectPanel* plain = NewPanel(sp_Discrete);
    plain->ListView()->AddItem({"WX01-00012"});
    // A panel without a mask still loses the "-" separators, and the index -1 replaces the whole
    // values variant.
    form_->PutMaskedPanelValue(plain, values, "-", -1);
    EXPECT_EQ(values, VarArrayOf({kList, Row({"WX0100012"})}));
}

// ---- the job array

TEST_F(ValuesTest, ConditionsOfTheReportLevelComeFirst) {
    TSelectPanel* range = NewPanel(sp_Range);
    range->BeginEdit()->SetText("D01");
    range->FinalEdit()->SetText("D09");
    // The form adds one position of its own, the print date, after the level's two.
    form_->SetConditionCount(2);
    ASSERT_EQ(form_->ConditionCount, 3);
    // The level fills positions 1 to count; the base call then fills the print-date position,
    // which is why position 3 holds edPrintDate.
    form_->fillTexts = [&](Variant& texts, int count) {
        EXPECT_EQ(count, 2);
        texts[1] = VarArrayOf({"维修部门", "sp01"});
        texts[2] = VarArrayOf({"单据日期", "sp02"});
        form_->TfrmBaseGene::FillTextArray(texts, count);
    };
    form_->fillValues = [&](Variant& values, int count) {
        form_->PutPanelValue(range, values, 1);
        form_->PutDateRange("2024/12/31", "2024/01/01", 2, values);
        form_->TfrmBaseGene::FillValueArray(values, count);
    };
    form_->edPrintDate->SetText("2024/03/15");
    // JobArray[0] holds the counts, with the condition count at index 3; JobArray[1] holds the
    // texts; JobArray[2] holds the values. A successful build shows no message box.
    ASSERT_TRUE(form_->BuildJob());
    const Variant& values = form_->JobArray[2];
    EXPECT_EQ(values[1], VarArrayOf({kRange, "D01", "D09"}));
    EXPECT_EQ(values[2], VarArrayOf({kRange, "20240101", "20241231"}));
    EXPECT_EQ(values[3], Variant("20240315"));
    EXPECT_EQ(form_->JobArray[1][3], VarArrayOf({"制表日期", "edPrintDate"}));
    EXPECT_EQ(form_->JobArray[0][3], Variant(3));
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(ValuesTest, PositionLeftUnsetIsNamedAndNothingIsBuilt) {
    form_->SetConditionCount(3);
    form_->fillTexts = [&](Variant& texts, int count) {
        for (int i = 1; i <= count; ++i)
            texts[i] = VarArrayOf({"条件", "sp0" + std::to_string(i)});
        form_->TfrmBaseGene::FillTextArray(texts, count);
    };
    form_->fillValues = [&](Variant& values, int count) {
        values[1] = Variant("a");
        values[3] = Variant("c");  // position 2 forgotten
        form_->TfrmBaseGene::FillValueArray(values, count);
    };
    // The forgotten position stops the build with a warning naming element 2 out of 4. The job
    // array is left empty.
    EXPECT_FALSE(form_->BuildJob());
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(Automation().LastBox().Type, mtWarning);
    EXPECT_EQ(Automation().LastBox().Text, "选择条件信息的第 2 个元素(共 4 个)没有内容!");
    EXPECT_TRUE(form_->JobArray.IsEmpty());

    // A level that resizes its array is reported with the bound it left.
    form_->fillValues = [](Variant& values, int) { VarArrayRedim(values, 2); };
    EXPECT_FALSE(form_->BuildJob());
    EXPECT_EQ(Automation().LastBox().Text, "选择条件信息的元素个数不符: 应为 4 个, 实际上界为 2!");
}

TEST_F(ValuesTest, NoConditionsBuildOnlyForAnAutomaticRun) {
    form_->ConditionCount = 0;
    form_->BaseElementCount = 0;
    form_->fillTexts = [](Variant&, int) {};
    form_->fillValues = [](Variant&, int) {};
    // With no conditions and no base elements, a manual build stops with an information box before
    // any value fill, so valueFills stays 0.
    EXPECT_FALSE(form_->BuildJob());
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(Automation().LastBox().Type, mtInformation);
    EXPECT_EQ(Automation().LastBox().Text, "没有可供生成作业的条件或环境设置!");
    EXPECT_EQ(form_->valueFills, 0);

    // An automatic run builds anyway. Its value array has a high bound of 0 and its condition
    // count is 0.
    form_->AutoRun = true;
    ASSERT_TRUE(form_->BuildJob());
    EXPECT_EQ(form_->valueFills, 1);
    EXPECT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(form_->JobArray[0][3], Variant(0));
    EXPECT_EQ(form_->JobArray[2].HighBound(1), 0);
}

}  // namespace
}  // namespace kv
