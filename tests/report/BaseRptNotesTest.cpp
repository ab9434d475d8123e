// The page footer and the sign-off block of the report-option form: the program's defaults and
// what they allow, numbers typed and checked on leaving, the lookup window, and answers of the
// wrong shape, on the suite's demo data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "tests/report/BaseRptTestForm.h"

namespace kv {
namespace {

// A check-query object that answers every query with one answer.
class TFixedValidator : public TAutoObject {
public:
    // Registers ProductID and BaseLimited as properties whose getter answers an empty Variant and
    // whose setter drops the value, so the form can set them without failing. CheckValue writes
    // the fixed answer into args[4], the fifth argument, and returns true, so the call itself
    // reads as succeeded whatever the answer's shape.
    explicit TFixedValidator(Variant answer) : answer_(std::move(answer)) {
        RegisterProperty(
            "ProductID", [] { return Variant(); }, [](const Variant&) {});
        RegisterProperty(
            "BaseLimited", [] { return Variant(); }, [](const Variant&) {});
        RegisterMethod(
            "CheckValue",
            [this](std::vector<Variant>& args) {
                args[4] = answer_;
                return Variant(true);
            },
            5, 5);
    }

private:
    // The reply handed back by every CheckValue call: an array row in one test, a plain text in
    // the next, to cover both shapes.
    Variant answer_;
};

class BaseRptNotesTest : public test::BaseRptTest {
protected:
    // Replaces the edit's text as the user does: select all, delete, type.
    void Retype(TEdit& edit, const std::string& text) {
        // Focus comes first so the form sees the edit entered before its text changes. Keystrokes
        // are used instead of SetText so the form's own edit handling runs. An empty text only
        // deletes, which leaves the edit empty.
        Automation().Focus(edit);
        edit.SelectAll();
        Automation().PressKey(VK_DELETE);
        if (!text.empty()) Automation().TypeText(text);
    }
    // Collects the three line edits' texts in order, so a whole block is compared in one
    // expectation.
    std::vector<std::string> Lines(const TEdit* a, const TEdit* b, const TEdit* c) const {
        return {a->Text(), b->Text(), c->Text()};
    }
    std::vector<std::string> FooterLines() const {
        return Lines(form_->edNote1, form_->edNote2, form_->edNote3);
    }
    std::vector<std::string> SignInLines() const {
        return Lines(form_->edSignIn1, form_->edSignIn2, form_->edSignIn3);
    }
    // The lookup-window requests of the host (F2GetData only).
    std::vector<Variant> LookupRequests() const {
        std::vector<Variant> requests;
        // Keeps only F2GetData requests, so the date lookup reached by F2 on edPrintDate counts as
        // no lookup request.
        for (const THostRequest& r : services_->Requests())
            if (r.service == "F2GetData") requests.push_back(r.request);
        return requests;
    }
};

// ---- the program's defaults

TEST_F(BaseRptNotesTest, FooterTheProgramFixesIsShownReadOnly) {
    // With MT003 set to 'N' for KPQX07 before the form opens, the footer below is expected
    // read-only and btnNote disabled.
    Sql("UPDATE CMSMT SET MT003 = 'N' WHERE MT001 = 'KPQX07'");
    TfrmRptTest* form = Open();
    EXPECT_EQ(form->edNoteID->Text(), "F00001");
    EXPECT_EQ(FooterLines()[0], "本报表仅供内部使用, 请勿外传。");
    EXPECT_FALSE(form->btnNote->Enabled());
    for (TEdit* edit : {form->edNoteID, form->edNote1, form->edNote2, form->edNote3})
        EXPECT_TRUE(edit->ReadOnly()) << edit->Name();
    // The sign-off stays the user's to change.
    EXPECT_TRUE(form->btnSignIn->Enabled());
    EXPECT_FALSE(form->edSignInID->ReadOnly());
    EXPECT_FALSE(form->edSignIn1->ReadOnly());

    // Neither typing nor F2 changes a fixed footer.
    ShowSystemPage();
    // The number edit is read-only here, so the typed 9 and the F2 press must leave F00001 and
    // record no lookup request.
    Automation().Focus(*form->edNoteID);
    Automation().TypeText("9");
    Automation().PressKey(VK_F2);
    EXPECT_EQ(form->edNoteID->Text(), "F00001");
    EXPECT_TRUE(LookupRequests().empty());
    // Clicking a disabled button makes the automation throw, so the throw shows the lookup button
    // cannot be pressed.
    EXPECT_THROW(Automation().Click(*form->btnNote), EAutomationError);
}

TEST_F(BaseRptNotesTest, ProgramWithoutDefaultsOrAServerThatFailsLeavesBothBlocksOpen) {
    // The two statements take the defaults away in different ways: one removes only KPQX07's row,
    // the other drops the whole table.
    for (const char* statement : {"DELETE FROM CMSMT WHERE MT001 = 'KPQX07'", "DROP TABLE CMSMT"}) {
        // Install runs for each statement, so the second case does not start from a table the
        // first case changed.
        Install();
        Sql(statement);
        TfrmRptTest* form = Open();
        EXPECT_EQ(form->edNoteID->Text(), "") << statement;
        EXPECT_EQ(form->edSignInID->Text(), "") << statement;
        EXPECT_TRUE(form->btnNote->Enabled()) << statement;
        EXPECT_TRUE(form->btnSignIn->Enabled()) << statement;
        EXPECT_FALSE(form->edNote1->ReadOnly()) << statement;
        // No message box is expected, so a failed read of the defaults stays silent for the user.
        EXPECT_TRUE(Automation().Boxes().empty()) << statement;
        // Freed so the next pass's Open builds a new form.
        form_->Free();
    }
}

TEST_F(BaseRptNotesTest, ShortOrShapelessDefaultsFillWhatTheyHaveAndKeepTheFormUsable) {
    TfrmRptTest* form = Open();
    // Clears the recorded messages, so the finds below see only what this load records.
    form->RecordError("");
    // Five fields: the footer and its first two lines; the sign-off's fields are missing.
    form->Validator = Variant(std::make_shared<TFixedValidator>(
        VarArrayOf({Variant("F00002"), Variant("Y"), Variant("N"), Variant("一"), Variant("二")})));
    // Loads again with the five-field reply. edNoteID takes F00002, the footer takes the fourth
    // and fifth fields, and its third line is left empty.
    form->LoadNoteDefaults();
    EXPECT_EQ(form->edNoteID->Text(), "F00002");
    EXPECT_EQ(FooterLines(), (std::vector<std::string>{"一", "二", ""}));
    EXPECT_TRUE(form->btnNote->Enabled());
    EXPECT_EQ(form->edSignInID->Text(), "");
    EXPECT_FALSE(form->btnSignIn->Enabled());  // no "Y" to allow changes
    EXPECT_TRUE(form->edSignIn1->ReadOnly());
    // The shortness is reported only in the recorded messages, not in a box.
    EXPECT_NE(form->MessageTexts.find("short"), std::string::npos) << form->MessageTexts;

    // A text where the row belongs: nothing is taken, both blocks open again.
    form->RecordError("");
    // A single text where an array row is expected.
    form->Validator = Variant(std::make_shared<TFixedValidator>(Variant("F00003")));
    form->LoadNoteDefaults();
    // Still F00002 from the previous load: a reply of the wrong shape overwrites nothing.
    EXPECT_EQ(form->edNoteID->Text(), "F00002");
    EXPECT_TRUE(form->btnSignIn->Enabled());
    EXPECT_FALSE(form->edSignIn1->ReadOnly());
    EXPECT_NE(form->MessageTexts.find("no row"), std::string::npos) << form->MessageTexts;
    // As with the short reply, the problem is only recorded; the user sees no box.
    EXPECT_TRUE(Automation().Boxes().empty());
}

// ---- numbers typed and checked on leaving

TEST_F(BaseRptNotesTest, LeavingAnUnchangedNumberLooksNothingUp) {
    TfrmRptTest* form = Open();
    ShowSystemPage();
    // Set directly without focus, so the form has no change of the number to react to.
    form->edNote1->SetText("my own line");
    // Entering and leaving edNoteID with its text unchanged must not reload the lines, so edNote1
    // keeps the text set above.
    Automation().Focus(*form->edNoteID);
    Automation().Focus(*form->edNote2);
    EXPECT_EQ(form->edNote1->Text(), "my own line");
    EXPECT_EQ(form->edNoteID->Text(), "F00001");
}

TEST_F(BaseRptNotesTest, ClearedNumberEmptiesTheLinesWithoutAMessage) {
    TfrmRptTest* form = Open();
    ShowSystemPage();
    // Retyping with an empty text deletes the number, and leaving it then runs the form's check on
    // an empty number.
    Retype(*form->edNoteID, "");
    Automation().Focus(*form->edNote1);
    EXPECT_EQ(form->edNoteID->Text(), "");
    EXPECT_EQ(FooterLines(), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(Automation().Boxes().empty());
    EXPECT_EQ(SignInLines()[0], "维修员:");  // the other block is untouched
}

TEST_F(BaseRptNotesTest, KnownNumbersBringTheirLines) {
    TfrmRptTest* form = Open();
    ShowSystemPage();
    // Leaving by focusing the sign-off number triggers the check, which brings F00002's two lines
    // and leaves the third empty.
    Retype(*form->edNoteID, "F00002");
    Automation().Focus(*form->edSignInID);
    EXPECT_EQ(FooterLines(), (std::vector<std::string>{"感谢您选择大卓电器维修服务。",
                                                       "如有疑问请联系所属维修站。", ""}));
    Retype(*form->edSignInID, "S00002");
    Automation().Focus(*form->edSignIn3);
    EXPECT_EQ(SignInLines(), (std::vector<std::string>{"经办:", "主管:", ""}));
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(BaseRptNotesTest, UnknownNumberIsWarnedEmptiedAndKeepsTheFocus) {
    struct TCase {
        // The edits are held as pointers to members, so one loop can drive both the footer and the
        // sign-off number on the same form.
        TEdit* TfrmRptTest::*id;
        TEdit* TfrmRptTest::*next;
        const char* number;
        const char* warning;
    };
    const std::vector<TCase> cases = {
        {&TfrmRptTest::edNoteID, &TfrmRptTest::edNote1, "F09999", "页脚编号不存在!"},
        {&TfrmRptTest::edSignInID, &TfrmRptTest::edSignIn1, "S09999", "签核编号不存在!"},
        // A sign-off number is no footer number.
        {&TfrmRptTest::edNoteID, &TfrmRptTest::edNote1, "S00001", "页脚编号不存在!"},
    };
    TfrmRptTest* form = Open();
    ShowSystemPage();
    for (const auto& c : cases) {
        TEdit& id = *(form->*c.id);
        // Cleared per case, so the box count below is this case's alone.
        Automation().ClearRecords();
        Retype(id, c.number);
        // The answer is queued before Tab, because the warning box opens while the focus is
        // leaving.
        Automation().AnswerBox(mrOk, c.warning);
        Automation().PressKey(VK_TAB);
        // ASSERT stops the case if no box came, instead of checking the rest on a warning that
        // never showed.
        ASSERT_EQ(Automation().Boxes().size(), 1u) << c.number;
        EXPECT_EQ(id.Text(), "") << c.number;
        // The focus stays on the rejected number instead of moving on.
        EXPECT_EQ(form->ActiveControl(), &id) << c.number;
        EXPECT_EQ((form->*c.next)->Text(), "") << c.number;
        // Leaving it empty now is accepted.
        Automation().Focus(*(form->*c.next));
        // Still one box: an empty number passes the check with no warning.
        EXPECT_EQ(Automation().Boxes().size(), 1u) << c.number;
    }
}

// ---- the lookup window

TEST_F(BaseRptNotesTest, F2AndTheLookupButtonsFillNumberAndLines) {
    TfrmRptTest* form = Open();
    ShowSystemPage();
    // Scripts the next lookup to choose code F00003 from CMSMS.
    services_->Script().AddLookup(TLookupAnswer::ByCodes({"F00003"}, "CMSMS"));
    Automation().Focus(*form->edNoteID);
    Automation().PressKey(VK_F2);
    EXPECT_EQ(form->edNoteID->Text(), "F00003");
    // The chosen number is also taken as the text on enter, which is why leaving it later checks
    // nothing.
    EXPECT_EQ(form->IdTextOnEnter, "F00003");
    EXPECT_EQ(FooterLines(), (std::vector<std::string>{"For internal use only.",
                                                       "DAZudo Appliance Service Co., Ltd.",
                                                       "Hotline 400-820-0000"}));

    services_->Script().AddLookup(TLookupAnswer::ByCodes({"S00002"}, "CMSMS"));
    // The sign-off's lookup button gives the same result as F2 in its number edit.
    Automation().Click(*form->btnSignIn);
    EXPECT_EQ(form->edSignInID->Text(), "S00002");
    EXPECT_EQ(SignInLines(), (std::vector<std::string>{"经办:", "主管:", ""}));

    const std::vector<Variant> requests = LookupRequests();
    ASSERT_EQ(requests.size(), 2u);
    // The first request is the footer's. The two requests differ only in the third field: an array
    // of "1" for the footer and of "2" for the sign-off.
    EXPECT_EQ(requests[0][0], Variant("CMSMS"));
    EXPECT_EQ(requests[0][1], Variant("01"));
    EXPECT_EQ(requests[0][2], VarArrayOf({Variant("1")}));
    EXPECT_EQ(requests[0][3], Variant(false));  // one row
    EXPECT_EQ(requests[1][2], VarArrayOf({Variant("2")}));

    // The looked-up number counts as entered: leaving it checks nothing again.
    form->edSignIn1->SetText("kept");
    // Leaving the looked-up sign-off number must not reload its lines over "kept", and must open
    // no box.
    Automation().Focus(*form->edSignIn2);
    EXPECT_EQ(form->edSignIn1->Text(), "kept");
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(BaseRptNotesTest, LookupThatChoosesNothingOrAnswersNoRowChangesNothing) {
    TfrmRptTest* form = Open();
    ShowSystemPage();
    // The scripted answers are used in order: first a cancelled lookup, then a typed text in place
    // of a row.
    services_->Script().AddLookup(TLookupAnswer::Cancel());
    services_->Script().AddLookup(TLookupAnswer::Typed(Variant("F00002")));
    form->RecordError("");
    // Pass 0 meets the cancel and pass 1 the typed text. Both must leave the number and the
    // footer's first line as they were.
    for (int i = 0; i < 2; ++i) {
        Automation().Focus(*form->edNoteID);
        Automation().PressKey(VK_F2);
        EXPECT_EQ(form->edNoteID->Text(), "F00001") << i;
        EXPECT_EQ(FooterLines()[0], "本报表仅供内部使用, 请勿外传。") << i;
    }
    // Only the typed text records "no row"; a cancel records nothing that is checked here.
    EXPECT_NE(form->MessageTexts.find("no row"), std::string::npos) << form->MessageTexts;
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(BaseRptNotesTest, F2ElsewhereGoesOnToTheInheritedLookups) {
    TfrmRptTest* form = Open();
    ShowSystemPage();
    // Scripts the date lookup's answer. F2 on the print date reaches the inherited date lookup,
    // and the date shows with slashes.
    services_->Script().AddDate(TDateAnswer::On("20240315"));
    Automation().Focus(*form->edPrintDate);
    Automation().PressKey(VK_F2);
    EXPECT_EQ(form->edPrintDate->Text(), "2024/03/15");
    // The date lookup makes no F2GetData request.
    EXPECT_TRUE(LookupRequests().empty());
}

}  // namespace
}  // namespace kv
