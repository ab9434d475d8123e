// The job-option form around the submission: its layout, the OK menu button, the required
// list of the option pages, the controls a condition scheme saves, the rights request, the
// date quick entry of its dates and the notification check box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioButton.h"
#include "tests/jobs/JobsTestSupport.h"

namespace kv {
namespace {

// Uses OptFormTest's default form type; BareOptionsTest below uses TfrmOptBare instead.
class OptionsTest : public test::OptFormTest<> {};

// ---- layout

struct TPlace {
    // Looked up with FindComponent; a name with no control stops the whole test through ASSERT_NE.
    const char* name;
    int left, top, width, height;  // width and height -1: as the description has them
    int tabOrder;                  // -1: no tab order
};

// Selecting the page by caption lays it out first. Each entry is checked for position, and for
// size and tab order only where its value is not -1.
TEST_F(OptionsTest, SystemPageIsArrangedToThePixelWhenFirstShown) {
    Automation().Select(Path("pgOption"), "系统选项");
    const TPlace places[] = {
        {"grpGenTime", 8, 41, 220, 115, 1}, {"rdoRealTime", 5, 12, -1, -1, 0},
        {"rdoQueue", 5, 28, -1, -1, 1},     {"rdoExceptTime", 5, 43, -1, -1, 2},
        {"pnlTime", 15, 60, 200, 50, 3},    {"edDate", 1, 1, -1, -1, 0},
        {"edHour", 1, 27, -1, -1, 1},       {"edMin", 64, 27, -1, -1, 2},
        {"edSec", 130, 27, -1, -1, 3},      {"lalHour", 36, 32, -1, -1, -1},
        {"lblMin", 100, 32, -1, -1, -1},    {"lblSec", 165, 32, -1, -1, -1},
        {"chkNotify", 10, 162, -1, -1, 2},  {"btnNotify", 108, 156, -1, -1, -1},
    };
    for (const TPlace& p : places) {
        auto* control = dynamic_cast<TControl*>(form_->FindComponent(p.name));
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->Left(), p.left) << p.name;
        EXPECT_EQ(control->Top(), p.top) << p.name;
        if (p.width >= 0) {
            EXPECT_EQ(control->Width(), p.width) << p.name;
        }
        if (p.height >= 0) {
            EXPECT_EQ(control->Height(), p.height) << p.name;
        }
        if (p.tabOrder >= 0) {
            // An entry given a tab order must be a windowed control for this cast to yield one.
            EXPECT_EQ(dynamic_cast<TWinControl*>(control)->TabOrder(), p.tabOrder) << p.name;
        }
    }
    // edPrintDate is not on the system page table, so its tab order is checked on its own.
    EXPECT_EQ(form_->edPrintDate->TabOrder(), 0);
    // The button must follow the edit with a 2-pixel gap: an edit at left 1 and width W puts
    // btnDate at 1 + W + 2.
    EXPECT_EQ(form_->btnDate->Left(), form_->edDate->Left() + form_->edDate->Width() + 2)
        << "the date button stays beside its edit";
    // Only lower bounds are checked, so a larger form still passes.
    EXPECT_GE(form_->Height(), 275);
    EXPECT_GE(form_->Width(), 340);
}

class EnglishOptionsTest : public test::OptFormTest<> {
protected:
    test::TClientSettings Settings() const override {
        test::TClientSettings settings;
        // Code page 437 gives the English captions this fixture needs.
        settings.uiCodePage = "437";
        return settings;
    }
};

TEST_F(EnglishOptionsTest, NotifyButtonMakesRoomForTheEnglishCaption) {
    // Selected by index, so it does not depend on the page caption used in OptionsTest.
    Automation().SelectIndex(Path("pgOption"), 1);
    // The English caption moves the button from left 108 on the default layout to 160; the top
    // stays 156.
    EXPECT_EQ(form_->btnNotify->Left(), 160);
    EXPECT_EQ(form_->btnNotify->Top(), 156);
}

TEST_F(OptionsTest, MenuButtonStandsRightOfOkOnlyWhenTheMenuIsOffered) {
    EXPECT_TRUE(form_->btnSpd->Visible());
    EXPECT_EQ(form_->btnSpd->Left(), form_->btnOk->Left() + form_->btnOk->Width());
    EXPECT_EQ(form_->btnSpd->Top(), form_->btnOk->Top());
    EXPECT_EQ(form_->btnSpd->Height(), form_->btnOk->Height());
    // Both alternative OK buttons stay hidden whenever btnOk with its menu button is used.
    EXPECT_FALSE(form_->btnOK01->Visible());
    EXPECT_FALSE(form_->btnOK02->Visible());
    // The OK button is a bit button that shows the picture the hidden one carries.
    auto* ok = dynamic_cast<TBitBtn*>(form_->btnOk);
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->Glyph()->Empty());
    EXPECT_EQ(ok->Glyph()->Width(), form_->btnOK02->Glyph()->Width());
    // The form is hidden and shown again, so the changed ShowSubmitMenu is applied on showing.
    form_->Hide();
    form_->ShowSubmitMenu = false;
    form_->Show();
    EXPECT_FALSE(form_->btnSpd->Visible());
}

// ---- required list

TEST_F(OptionsTest, OptionAndConditionRequirementsSurviveEachOther) {
    // The ";1" suffix belongs to the entry and is kept unchanged in the list.
    form_->SetRequiredFields("edName,sp01;1");
    Automation().Select(Path("pgOption"), "系统选项");
    Automation().Click(Path("rdoExceptTime"));
    // Choosing a set time puts edDate in front of the report's own entries and colours it.
    EXPECT_EQ(form_->RequiredFieldList, "edDate,edName,sp01;1");
    EXPECT_EQ(form_->edDate->Color(), kRequiredColour);
    // The report replaces its own requirement; the set time's stays.
    form_->SetRequiredFields("cboKind,lblMin,nothing");
    // The report's entries are replaced by the new ones, and the set time's edDate is kept after
    // them.
    EXPECT_EQ(form_->RequiredFieldList, "cboKind,lblMin,nothing,edDate");
    EXPECT_NE(dynamic_cast<TControl*>(form_->FindComponent("edName"))->Color(), kRequiredColour)
        << "the old colour is reset";
    // Entries that name no windowed control of the form do not survive a rebuilding.
    Automation().Click(Path("rdoQueue"));
    // Rebuilding drops lblMin and nothing because they are not windowed controls of the form, and
    // drops edDate because a queued job needs no time.
    EXPECT_EQ(form_->RequiredFieldList, "cboKind");
    EXPECT_NE(form_->edDate->Color(), kRequiredColour);
    EXPECT_FALSE(form_->RebuildingRequired);
}

TEST_F(OptionsTest, EmptyTimeOfAJobAtASetTimeIsRefusedAsRequired) {
    auto server = ScriptedServer();
    Automation().Select(Path("pgOption"), "系统选项");
    Automation().Click(Path("rdoExceptTime"));
    Automation().Click(Path("btnOk"));
    // The required check runs before anything is sent, so the server gets no request.
    EXPECT_TRUE(server->requests.empty());
    EXPECT_EQ(Automation().LastBox().Text, "必须输入的栏位尚未输入!");
    // Focus moves to the empty required field.
    EXPECT_EQ(form_->ActiveControl(), form_->edDate);
}

// ---- condition schemes

TEST_F(OptionsTest, SchemeSavesTheConditionsInTabOrderButNoOptionOrSuiteRadio) {
    // Each entry is name.property, chosen by control kind and ended by a semicolon; no control of
    // the system page appears.
    EXPECT_EQ(form_->SchemeControlList,
              "sp01.style;cboKind.itemindex;edName.text;chkAll.checked;rbStandard.checked;");
    EXPECT_TRUE(form_->pnlCondition->Visible());
}

class BareOptionsTest : public test::OptFormTest<TfrmOptBare> {};

TEST_F(BareOptionsTest, FormWithoutSavableControlsHidesTheSchemePanel) {
    // With no savable control the list is empty, and the panel is hidden to match.
    EXPECT_EQ(form_->SchemeControlList, "");
    EXPECT_FALSE(form_->pnlCondition->Visible());
}

// ---- rights

TEST_F(OptionsTest, RightsAreAskedForTheUsersProgramAndApplied) {
    // These rights come from the default server during set-up, before the scripted server replaces
    // it.
    EXPECT_EQ(form_->RightsCode, "1") << "the server's default rights";
    EXPECT_TRUE(form_->RightsFlagA);
    auto server = ScriptedServer();
    // A plain string is the wrong shape for a rights answer.
    server->power = Variant("not the rights");
    // Cleared so the later check shows that RequestRights rebuilt the list despite the bad answer.
    form_->SchemeControlList.clear();
    form_->RequestRights();
    ASSERT_EQ(server->powerRequests.size(), 1u);
    const Variant& request = server->powerRequests.front();
    // High minus low bound of 3 means four entries, 0 to 3, checked in order below.
    ASSERT_EQ(request.HighBound(1) - request.LowBound(1), 3);
    EXPECT_EQ(VarToStr(request[0]), "DAZudo60");
    EXPECT_EQ(VarToStr(request[1]), "u01");
    EXPECT_EQ(VarToStr(request[2]), "KPQX07");
    EXPECT_EQ(VarToStr(request[3]), "");
    // An answer of the wrong shape leaves the rights as they were; the schemes still work.
    EXPECT_EQ(form_->RightsCode, "1");
    EXPECT_FALSE(form_->SchemeControlList.empty());
}

// ---- date quick entry

class TQuickDateWindow : public TAutoObject {
public:
    TQuickDateWindow() {
        RegisterMethod(
            "ShowInputDay",
            [this](std::vector<Variant>& args) {
                // Records the start value the form passes in the second slot of its first
                // argument.
                starts.push_back(VarToStr(args[0][1]));
                // Every call answers the same yyyymmdd date, which the form shows as 2024/03/05.
                return Variant("20240305");
            },
            1, 1);
    }
    std::vector<std::string> starts;
};

TEST_F(OptionsTest, F2InTheOptionDatesOpensTheDateQuickEntry) {
    auto window = std::make_shared<TQuickDateWindow>();
    // The form calls ShowInputDay on this object when F2 is pressed in a date field.
    form_->LookupWindow = Variant(window);
    Automation().Select(Path("pgOption"), "系统选项");
    Automation().Click(Path("rdoExceptTime"));
    Automation().Focus(Path("edDate"));
    Automation().PressKey(VK_F2);
    EXPECT_EQ(form_->edDate->Text(), "2024/03/05");
    // The periodic date fields are reached through LookupKey directly, without showing their page.
    for (TMaskEdit* edit : {form_->meStartDate, form_->meEndDate}) {
        form_->LookupKey(VK_F2, edit);
        EXPECT_EQ(edit->Text(), "2024/03/05") << edit->Name();
    }
    // One call each for edDate, meStartDate and meEndDate.
    EXPECT_EQ(window->starts.size(), 3u);
    // F2 in an hour edit does not call the window, so the count stays at 3.
    form_->LookupKey(VK_F2, form_->edHour);
    EXPECT_EQ(window->starts.size(), 3u) << "no quick entry for other controls";
}

// ---- notification

TEST_F(OptionsTest, NotifyBoxEnablesItsButtonAndSendsTheRecipients) {
    Automation().Select(Path("pgOption"), "系统选项");
    // The button stays disabled until the box is checked.
    EXPECT_FALSE(form_->btnNotify->Enabled());
    Automation().Click(Path("chkNotify"));
    EXPECT_TRUE(form_->btnNotify->Enabled());
    form_->NotifyXml = "<Root/>";
    // Bounds 1 to 12; entry 12 carries the recipients.
    Variant env = VarArrayCreate({1, 12});
    ASSERT_TRUE(form_->FillEnvArray(env, 12));
    EXPECT_EQ(VarToStr(env[12]), "<Root/>");
    Automation().Click(Path("chkNotify"));
    EXPECT_FALSE(form_->btnNotify->Enabled());
    ASSERT_TRUE(form_->FillEnvArray(env, 12));
    // With the box off, entry 12 is empty even though recipients were set.
    EXPECT_EQ(VarToStr(env[12]), "");
    // A second initialisation is refused, and still forgets the recipients.
    EXPECT_FALSE(form_->InitWithParams(
        VarArrayOf({"u01", "DAZudo60", "DAZudo60", Variant(0), Variant("kept")})));
    EXPECT_EQ(form_->NotifyXml, "");
}

}  // namespace
}  // namespace kv
