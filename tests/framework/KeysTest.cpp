// The keyboard, the option pages, help, the library file's properties and the host's commands
// of the generic condition form, on the headless widgetset against the suite's host services
// and the in-process application server. Keys go through the shared input path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SocketConnection.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "src/framework/FileProperties.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/hostsvc/HostServices.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/framework/HostedFormTest.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {

// A condition form of the program KPQX07 that counts its submissions and its runs for the host.
class TfrmKeysTest : public TfrmBaseGene {
    KV_CLASS(TfrmKeysTest, TfrmBaseGene)
public:
    explicit TfrmKeysTest(TComponent* owner) : TfrmBaseGene(owner) {}

    void SetServerName(TSocketConnection& connection) override {
        connection.SetServerName(kReportCounterProgId);
    }
    // The mode is recorded before the inherited run, so runs lists every mode that reached this
    // method, in order, whatever the base does.
    bool RunFromHost(int mode) override {
        runs.push_back(mode);
        return inherited::RunFromHost(mode);
    }
    // Values by position: this level takes them, or refuses them by raising.
    bool AcceptHostValues(const Variant& values) override {
        // The message of this exception is expected in MessageTexts, with no box, when the form
        // hands positional values here.
        if (raiseOnValues) throw EConvertError("values out of order");
        return values.IsArray();
    }
    // A warning of the field's own check (warnings keep quiet while a page changes).
    void edNameExit(TObject*) { ShowMessageCode("W;000004;edName"); }
    void OkCounted(TObject*) { ++okClicks; }

    std::vector<int> runs;
    int okClicks = 0;
    bool raiseOnValues = false;
    TSelectPanel* spDept = nullptr;
    TMaskEdit* edDate = nullptr;
    TEdit* edName = nullptr;
    TMemo* meNote = nullptr;
    TEdit* edLast = nullptr;
    TTabSheet* tsOption3 = nullptr;
    TEdit* edThird = nullptr;
};
KV_PUBLISHED(TfrmKeysTest) {
    b.Method("edNameExit", &T::edNameExit);
    b.Field("spDept", &T::spDept);
    b.Field("edDate", &T::edDate);
    b.Field("edName", &T::edName);
    b.Field("meNote", &T::meNote);
    b.Field("edLast", &T::edLast);
    b.Field("tsOption3", &T::tsOption3);
    b.Field("edThird", &T::edThird);
}
KV_REGISTER_CLASS(TfrmKeysTest);

namespace {

using test::TestInstallation;

// The search restarts one past each hit, so overlapping hits count: "aaa" holds "aa" twice.
std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

Variant EmptyList() {
    // An empty one-dimensional Variant array, used as "no entries" or "no values".
    return VarArrayOf(std::vector<Variant>{});
}

// [flag, [mode, [byName, [entries, values]]]] naming the components in turn.
Variant ByNames(int mode, const std::vector<std::string>& names) {
    // Each entry is [0, name] and the values are a single list [["x"]]. For example ByNames(1,
    // {"edName"}) gives [true, [1, [true, [[[0, "edName"]], [["x"]]]]]].
    std::vector<Variant> entries;
    for (const std::string& name : names)
        entries.push_back(VarArrayOf({0, Variant(name)}));
    const Variant values = VarArrayOf({VarArrayOf(entries), VarArrayOf({VarArrayOf({"x"})})});
    return VarArrayOf({true, VarArrayOf({mode, VarArrayOf({true, values})})});
}

class KeysTest : public test::HostedFormTest<TfrmKeysTest> {
protected:
    void SetUp() override {
        HostedFormTest::SetUp();
        form_->btnOk->OnClick = TNotifyEvent(form_, &TfrmKeysTest::OkCounted);
    }

    // The option page shown right now.
    TTabSheet* Page() const { return form_->pgOption->ActivePage(); }

    // Only the host requests for the "CallHelp" service, in the order the host services received
    // them.
    std::vector<THostRequest> HelpRequests() const {
        std::vector<THostRequest> found;
        for (const THostRequest& request : services_->Requests())
            if (request.service == "CallHelp") found.push_back(request);
        return found;
    }
};

// ---- pages

TEST_F(KeysTest, ShowingAPageFocusesItsFirstControlAListPanelThroughItsList) {
    EXPECT_EQ(Page(), form_->tsOption1);
    EXPECT_EQ(form_->ActiveControl(), form_->spDept->ListView())
        << "a list panel takes the focus in its list";
    // With the list panel disabled, going to the third page and back lands on the next control,
    // edDate.
    form_->spDept->SetEnabled(false);
    Automation().Select("frmKpqKeys.pgOption", "其它选项");
    Automation().Select("frmKpqKeys.pgOption", "基本选项");
    EXPECT_EQ(form_->ActiveControl(), form_->edDate) << "a disabled first control is passed";
    form_->spDept->SetEnabled(true);
    // A range-style panel is focused in its begin edit, not its list.
    form_->spDept->SetStyle(sp_Range);
    Automation().Select("frmKpqKeys.pgOption", "其它选项");
    EXPECT_EQ(form_->ActiveControl(), form_->edThird);
    Automation().Select("frmKpqKeys.pgOption", "基本选项");
    EXPECT_EQ(form_->ActiveControl(), form_->spDept->BeginEdit()) << "a range panel: its begin";
}

TEST_F(KeysTest, CtrlWithTabOrPageKeysTurnThePagesRound) {
    struct Case {
        Word key;
        TShiftState shift;
        TTabSheet* TfrmKeysTest::*from;
        TTabSheet* TfrmKeysTest::*to;
    };
    // With three pages the keys wrap round. Ctrl+PgDn and Ctrl+Tab go forward, Ctrl+PgUp and
    // Ctrl+Shift+Tab go back, and PgDn without Ctrl leaves the page alone.
    const Case cases[] = {
        {VK_NEXT, {ssCtrl}, &TfrmKeysTest::tsOption1, &TfrmKeysTest::tsOption2},
        {VK_NEXT, {ssCtrl}, &TfrmKeysTest::tsOption3, &TfrmKeysTest::tsOption1},
        {VK_PRIOR, {ssCtrl}, &TfrmKeysTest::tsOption1, &TfrmKeysTest::tsOption3},
        {VK_PRIOR, {ssCtrl}, &TfrmKeysTest::tsOption2, &TfrmKeysTest::tsOption1},
        {VK_TAB, {ssCtrl}, &TfrmKeysTest::tsOption3, &TfrmKeysTest::tsOption1},
        {VK_TAB, {ssCtrl, ssShift}, &TfrmKeysTest::tsOption1, &TfrmKeysTest::tsOption3},
        {VK_NEXT, {}, &TfrmKeysTest::tsOption1, &TfrmKeysTest::tsOption1},
    };
    for (const Case& c : cases) {
        // Each case starts from its own page, selected by caption through the member pointer.
        Automation().Select("frmKpqKeys.pgOption", (form_->*c.from)->Caption());
        Automation().PressKey(c.key, c.shift);
        EXPECT_EQ(Page(), form_->*c.to) << (form_->*c.from)->Caption() << " key " << c.key;
    }
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(KeysTest, LeavingAPageWithAnInvalidDateKeepsThePageAndShowsOnlyTheError) {
    form_->SetDateFields("edDate");
    // Month 13 typed into a hooked date field, so the page change must first run its check.
    Automation().TypeText("frmKpqKeys.edDate", "20241301");
    Automation().PressKey(VK_NEXT, {ssCtrl});
    EXPECT_EQ(Page(), form_->tsOption1);
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(Automation().Boxes()[0].Type, mtError);
    EXPECT_EQ(form_->ActiveControl(), form_->edDate);
    // The quiet mode used during the page change's check is lifted again even though the change
    // was refused.
    EXPECT_FALSE(form_->Silent);

    // The check the page change runs keeps a warning quiet; the focus leaving the hidden page
    // runs the field's exit once more, as any focus move does, and that one shows.
    form_->edDate->SetText("2024/12/01");
    Automation().Focus("frmKpqKeys.edName");
    Automation().PressKey(VK_NEXT, {ssCtrl});
    EXPECT_EQ(Page(), form_->tsOption2);
    // Two records: one kept quiet during the page change's check, one shown when the focus left.
    EXPECT_EQ(CountOf(form_->MessageCodes, "W;000004;edName; "), 2u);
    std::size_t warnings = 0;
    for (const TBoxRecord& box : Automation().Boxes())
        if (box.Type == mtWarning) ++warnings;
    EXPECT_EQ(warnings, 1u);
}

// ---- Enter

TEST_F(KeysTest, EnterInAMemoMakesNewLinesOnItsFirstTwoLinesOnly) {
    Automation().Focus("frmKpqKeys.meNote");
    Automation().PressKey(VK_RETURN);
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(form_->meNote->CaretPos().Y, 2);
    EXPECT_EQ(form_->ActiveControl(), form_->meNote);
    const std::string text = form_->meNote->Text();
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(form_->meNote->Text(), text) << "the third line's Enter moves on";
    EXPECT_EQ(form_->ActiveControl(), form_->edLast);

    // A memo that turns the page: still new lines on its first two lines.
    form_->PageTurnControls->Add(form_->meNote);
    Automation().Focus("frmKpqKeys.meNote");
    form_->meNote->SetCaretPos(Point(0, 1));
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(Page(), form_->tsOption1);
    EXPECT_EQ(form_->meNote->CaretPos().Y, 2) << "a new line";
    const std::string lines = form_->meNote->Text();
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(Page(), form_->tsOption2);
    EXPECT_EQ(form_->meNote->Text(), lines);
}

TEST_F(KeysTest, EnterOnThePageTurnControlsShowsTheNextPageButNotAfterTheLast) {
    form_->PageTurnControls->Add(form_->edLast);
    form_->PageTurnControls->Add(form_->edThird);
    // edDate is not listed, so Enter only moves to the next control.
    Automation().PressKey("frmKpqKeys.edDate", VK_RETURN);
    EXPECT_EQ(form_->ActiveControl(), form_->edName) << "not listed: the next control";
    Automation().PressKey("frmKpqKeys.edLast", VK_RETURN);
    EXPECT_EQ(Page(), form_->tsOption2);
    // The next page is shown with its first control, edPrintDate, focused.
    EXPECT_EQ(form_->ActiveControl(), form_->edPrintDate);
    Automation().Select("frmKpqKeys.pgOption", "其它选项");
    // edThird is listed but sits on the last page, so Enter turns nothing and moves the focus
    // nowhere.
    Automation().PressKey("frmKpqKeys.edThird", VK_RETURN);
    EXPECT_EQ(Page(), form_->tsOption3) << "the last page stays";
    EXPECT_EQ(form_->ActiveControl(), form_->edThird) << "and so does the focus";
}

TEST_F(KeysTest, AListedPanelTurnsThePageFromItsListOrItsEndNotFromItsBegin) {
    TSelectPanel* panel = form_->spDept;
    form_->PageTurnControls->Add(panel);
    // A listed panel counts through its list and its end edit; its begin edit does not count, and
    // null never does.
    EXPECT_TRUE(form_->IsPageTurnControl(panel->ListView()));
    EXPECT_TRUE(form_->IsPageTurnControl(panel->FinalEdit()));
    EXPECT_FALSE(form_->IsPageTurnControl(panel->BeginEdit()));
    EXPECT_FALSE(form_->IsPageTurnControl(nullptr));
    Automation().PressKey(*panel->ListView(), VK_RETURN);
    EXPECT_EQ(Page(), form_->tsOption2);
}

// ---- F1

TEST_F(KeysTest, HelpNumbersComeFromTheProgramCode) {
    struct Case {
        const char* program;
        const char* prefix;  // nullptr: no help
        const char* number;
    };
    // A code with help yields the first three characters as written, case kept ("kpqr07" gives
    // "kpq"), plus a number. The host gets both as one two-element list. Codes with X, codes
    // shorter than six characters and the empty code return false and call nothing.
    const Case cases[] = {
        {"KPQB07", "KPQ", "13070000"}, {"KPQR07", "KPQ", "12070000"}, {"kpqr07", "kpq", "12070000"},
        {"ABCAB1", "ABC", "63B10000"}, {"ABCAR7", "ABC", "62R70000"}, {"ABCMB5", "ABC", "83B50000"},
        {"ABCMR2", "ABC", "82R20000"}, {"KPQX07", nullptr, nullptr},  {"ABCAX7", nullptr, nullptr},
        {"ABCMX7", nullptr, nullptr},  {"ABCA", nullptr, nullptr},    {"ABC", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from no requests, so HelpRequests holds only this one's call.
        services_->ClearRequests();
        form_->ProgramCode = c.program;
        EXPECT_EQ(form_->ShowHelp(), c.prefix != nullptr) << c.program;
        const std::vector<THostRequest> help = HelpRequests();
        if (c.prefix == nullptr) {
            EXPECT_TRUE(help.empty()) << c.program << ": the host is not called";
            continue;
        }
        ASSERT_EQ(help.size(), 1u) << c.program;
        EXPECT_EQ(help[0].request, VarArrayOf({c.prefix, c.number})) << c.program;
    }
}

TEST_F(KeysTest, F1AsksTheHostForTheProgramsHelpAndNeverFailsLoudly) {
    form_->ProgramCode = "KPQB07";
    Automation().PressKey("frmKpqKeys.edName", VK_F1);
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].request, VarArrayOf({"KPQ", "13070000"}));
    // Without a host there is nobody to ask: no request, no error box.
    const Variant host = form_->HostObject;
    form_->HostObject = Variant();
    EXPECT_FALSE(form_->ShowHelp());
    Automation().PressKey("frmKpqKeys.edName", VK_F1);
    form_->HostObject = host;
    EXPECT_EQ(HelpRequests().size(), 1u);
    EXPECT_TRUE(Automation().Boxes().empty());
}

// ---- Ctrl+Alt+V: the library file's properties

TEST_F(KeysTest, CtrlAltVShowsTheLibraryFilesPropertiesOtherShiftsDoNot) {
    const std::string library = installation_->Root() + "/KPQX07C.so";
    // A 1234-byte file, so the size shows grouped as "1,234" in the dialog.
    TestInstallation::Write(library, std::string(1234, 'x'));
    form_->ModulePath = library;
    // Ctrl+Alt+Shift+V and plain Ctrl+V open no dialog, and neither key types a "V" into edName.
    Automation().PressKey("frmKpqKeys.edName", 'V', {ssCtrl, ssAlt, ssShift});
    Automation().PressKey("frmKpqKeys.edName", 'V', {ssCtrl});
    EXPECT_TRUE(Automation().ModalForms().empty());
    EXPECT_EQ(form_->edName->Text(), "") << "no character was typed";

    std::vector<std::string> shown;
    // Runs when the properties dialog opens modally: it reads the captions, expects no "not found"
    // label for an existing file and a 19-character modified time, then closes with OK.
    Automation().AnswerModal("frmFileProperties", [&](TCustomForm& dialog) {
        auto& properties = dynamic_cast<TfrmFileProperties&>(dialog);
        shown = {properties.lblFileValue->Caption(), properties.lblSizeValue->Caption(),
                 properties.lblVersionValue->Caption(), properties.Caption()};
        EXPECT_EQ(properties.lblNotFound, nullptr);
        EXPECT_EQ(properties.lblModifiedValue->Caption().size(), 19u)
            << properties.lblModifiedValue->Caption();
        Automation().Click("frmFileProperties.btnOk");
    });
    Automation().PressKey("frmKpqKeys.edName", 'V', {ssCtrl, ssAlt});
    ASSERT_EQ(Automation().ModalForms().size(), 1u);
    EXPECT_EQ(Automation().ModalForms()[0].Result, mrOk);
    EXPECT_EQ(shown,
              (std::vector<std::string>{library, "1,234 字节", "870401-0.00.00", "文件属性"}));
    EXPECT_EQ(form_->edName->Text(), "");
    // After the dialog the key has typed nothing and the focus is back in edName.
    EXPECT_EQ(form_->ActiveControl(), form_->edName);
}

TEST_F(KeysTest, MissingLibraryFileShowsWhatIsKnownAndEscCloses) {
    form_->ModulePath = installation_->Root() + "/gone/KPQX07C.so";
    std::vector<std::string> shown;
    Automation().AnswerModal("frmFileProperties", [&](TCustomForm& dialog) {
        auto& properties = dynamic_cast<TfrmFileProperties&>(dialog);
        // For a path that does not exist, the dialog has a "not found" label; size and modified
        // time are shown empty, while the path and version still appear.
        ASSERT_NE(properties.lblNotFound, nullptr);
        shown = {properties.lblFileValue->Caption(), properties.lblSizeValue->Caption(),
                 properties.lblModifiedValue->Caption(), properties.lblVersionValue->Caption(),
                 properties.lblNotFound->Caption()};
        Automation().PressKey(VK_ESCAPE);
    });
    Automation().PressKey("frmKpqKeys.edName", 'V', {ssCtrl, ssAlt});
    ASSERT_EQ(Automation().ModalForms().size(), 1u);
    EXPECT_EQ(shown, (std::vector<std::string>{form_->ModulePath, "", "", "870401-0.00.00",
                                               "找不到此文件"}));
    // The life token still holds, so Esc closed only the dialog and the form was not freed.
    EXPECT_TRUE(life_.lock() != nullptr) << "Esc closed the dialog, not the form";
}

TEST(FilePropertiesTest, SizesAreGroupedByThousands) {
    // Groups of three digits from the right, joined with commas; numbers below 1000 have none.
    EXPECT_EQ(GroupedSize(0), "0");
    EXPECT_EQ(GroupedSize(999), "999");
    EXPECT_EQ(GroupedSize(1000), "1,000");
    EXPECT_EQ(GroupedSize(1234567), "1,234,567");
    EXPECT_FALSE(ReadFileFacts("").found);
    // An empty path and a folder both give found false.
    EXPECT_FALSE(ReadFileFacts("/").found) << "a folder is no file";
}

// ---- host commands

TEST_F(KeysTest, CommandsByNameCheckThenRunTheSubmissionOrTheHostsRun) {
    // Mode 0 only checks and does not click btnOk. It sets ShowResultMessage, clears AutoRun and
    // marks the values as given by name.
    form_->HandleHostCommand(ByNames(0, {"edName", "spDept"}));
    EXPECT_EQ(form_->okClicks, 0) << "mode 0 only checks";
    EXPECT_TRUE(form_->ShowResultMessage);
    EXPECT_FALSE(form_->AutoRun);
    EXPECT_TRUE(form_->ValuesByName);

    // edNowhere names no component, but the last name, edName, is valid, so the submission runs
    // and AutoRun is set.
    form_->HandleHostCommand(ByNames(1, {"edNowhere", "edName"}));
    EXPECT_EQ(form_->okClicks, 1) << "the last name decides";
    EXPECT_TRUE(form_->ShowResultMessage);
    EXPECT_TRUE(form_->AutoRun);

    // Mode 2 submits as mode 1 does, but clears ShowResultMessage.
    form_->HandleHostCommand(ByNames(2, {"spDept"}));
    EXPECT_EQ(form_->okClicks, 2);
    EXPECT_FALSE(form_->ShowResultMessage) << "mode 2 only records the result message";

    form_->HandleHostCommand(ByNames(3, {"meNote"}));
    form_->HandleHostCommand(ByNames(4, {"edDate"}));
    // Modes 3 and 4 go to RunFromHost in order instead of clicking btnOk.
    EXPECT_EQ(form_->runs, (std::vector<int>{3, 4}));
    EXPECT_EQ(form_->okClicks, 2) << "the host's run replaces the submission";
    EXPECT_TRUE(Automation().Boxes().empty());
    EXPECT_EQ(form_->MessageCodes, "");
}

TEST_F(KeysTest, CommandsNamingNoValueTakingComponentWarnAndRunNothing) {
    for (int mode : {1, 2, 3}) {
        // The last name is edNowhere, which does not exist, or tsOption1, which takes no value.
        // For each of the three modes both commands warn, giving six OK-only warning boxes, and
        // nothing runs.
        form_->HandleHostCommand(ByNames(mode, {"edName", "edNowhere"}));
        form_->HandleHostCommand(ByNames(mode, {"tsOption1"}));
    }
    EXPECT_EQ(form_->okClicks, 0);
    EXPECT_TRUE(form_->runs.empty());
    EXPECT_FALSE(form_->AutoRun);
    ASSERT_EQ(Automation().Boxes().size(), 6u);
    for (const TBoxRecord& box : Automation().Boxes()) {
        EXPECT_EQ(box.Type, mtWarning);
        EXPECT_EQ(box.Buttons, TMsgDlgButtons{mbOK});
    }
    EXPECT_NE(form_->MessageCodes.find("W;000014; "), std::string::npos);
}

TEST_F(KeysTest, CommandsByPositionGoToTheLevelsOwnReading) {
    const Variant values = VarArrayOf({"a", "b"});
    // byName false passes the values list to AcceptHostValues, which accepts an array, so the
    // submission runs once.
    form_->HandleHostCommand(VarArrayOf({true, VarArrayOf({1, VarArrayOf({false, values})})}));
    EXPECT_FALSE(form_->ValuesByName);
    EXPECT_EQ(form_->okClicks, 1);
    form_->raiseOnValues = true;
    form_->HandleHostCommand(VarArrayOf({true, VarArrayOf({1, VarArrayOf({false, values})})}));
    EXPECT_EQ(form_->okClicks, 1) << "refused values run nothing";
    // A refused reading only records the exception's message: no box and no click.
    EXPECT_NE(form_->MessageTexts.find("values out of order"), std::string::npos);
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(KeysTest, CommandsWithoutValuesRunNothing) {
    // Each command is well formed but carries no values: a null, empty or text command, a mode
    // alone, or a null or empty values part. None of them runs anything or records an error.
    const Variant commands[] = {
        VarArrayOf({true, Variant::Null()}),
        VarArrayOf({true, Variant()}),
        VarArrayOf({true, "no command"}),
        VarArrayOf({true, VarArrayOf({2})}),
        VarArrayOf({true, VarArrayOf({2, Variant::Null()})}),
        VarArrayOf({true, VarArrayOf({2, VarArrayOf({true, Variant::Null()})})}),
        VarArrayOf({true, VarArrayOf({3, VarArrayOf({true, EmptyList()})})}),
    };
    for (const Variant& command : commands) {
        form_->HandleHostCommand(command);
        // Element 1 of each command is kept as the last command even though nothing runs.
        EXPECT_EQ(form_->LastHostCommand, command[1]);
    }
    EXPECT_EQ(form_->okClicks, 0);
    EXPECT_TRUE(form_->runs.empty());
    EXPECT_TRUE(Automation().Boxes().empty());
    EXPECT_EQ(form_->MessageCodes, "") << "well formed: nothing to record";
}

// Everything the host sends is checked before it is read: a malformed command changes
// nothing but the last command and records why.
TEST_F(KeysTest, MalformedCommandsAreRecordedAndDoNothing) {
    const Variant values = VarArrayOf({"x"});
    // Builds mode 1 by name with the given entries and the fixed values, so only the entries vary.
    auto withEntries = [&](const Variant& entries) {
        return VarArrayOf({1, VarArrayOf({true, VarArrayOf({entries, values})})});
    };
    // A 2-by-2 Variant array, used where a one-dimensional list is required: as the whole command
    // and as element 1.
    Variant twoDimensional = VarArrayCreate({0, 1, 0, 1}, varVariant);
    struct Case {
        Variant command;  // C
        const char* reason;
    };
    // Each reason is a part of the text the refusal must record: the first check that fails names
    // what it found wrong, such as "entry 1" for the second entry lacking its name.
    const Case cases[] = {
        {EmptyList(), "no mode"},
        {VarArrayOf({"abc"}), "not a number"},
        {VarArrayOf({true, VarArrayOf({true, EmptyList()})}), "not a number"},
        {VarArrayOf({-1}), "not a number from 0 up"},
        {VarArrayOf({Variant::Null()}), "not a number"},
        {VarArrayOf({VarArrayOf({1})}), "not a number"},
        {twoDimensional, "not a one-dimensional list"},
        {VarArrayOf({1, "edName"}), "element 1"},
        {VarArrayOf({1, 7}), "element 1"},
        {VarArrayOf({1, VarArrayOf({true})}), "element 1"},
        {VarArrayOf({1, twoDimensional}), "element 1"},
        {VarArrayOf({1, VarArrayOf({"yes", VarArrayOf({"x"})})}), "byName"},
        {VarArrayOf({1, VarArrayOf({true, "edName"})}), "not a list"},
        {VarArrayOf({1, VarArrayOf({true, VarArrayOf({VarArrayOf({0, "edName"})})})}),
         "[entries, values]"},
        {withEntries("edName"), "entries of the values are not a list"},
        {withEntries(EmptyList()), "name no component"},
        {withEntries(VarArrayOf({"edName"})), "entry 0"},
        {withEntries(VarArrayOf({VarArrayOf({0, "edName"}), VarArrayOf({0})})), "entry 1"},
        {withEntries(VarArrayOf({VarArrayOf({0, 5})})), "not a text"},
        {withEntries(VarArrayOf({VarArrayOf({0, Variant::Null()})})), "not a text"},
        {withEntries(VarArrayOf({VarArrayOf({0, VarArrayOf({"edName"})})})), "not a text"},
    };
    // Turned off beforehand, so the end can show that no refused command changed it.
    form_->ShowResultMessage = false;
    for (const Case& c : cases) {
        // Clears the record, so each case must leave exactly one "E;-1; " code.
        form_->RecordError("");
        form_->HandleHostCommand(VarArrayOf({true, c.command}));
        EXPECT_EQ(form_->LastHostCommand, c.command) << c.reason;
        EXPECT_EQ(form_->MessageCodes, "E;-1; ") << c.reason;
        EXPECT_NE(form_->MessageTexts.find("Host command refused"), std::string::npos);
        EXPECT_NE(form_->MessageTexts.find(c.reason), std::string::npos)
            << "want \"" << c.reason << "\" in: " << form_->MessageTexts;
    }
    form_->RecordError("");
    // An outer value that is not a pair, and a pair without its second element, are refused too:
    // two codes in a row.
    form_->HandleHostCommand(Variant("no pair"));
    form_->HandleHostCommand(VarArrayOf({true}));
    EXPECT_EQ(form_->MessageCodes, "E;-1; E;-1; ");
    EXPECT_EQ(form_->okClicks, 0);
    EXPECT_TRUE(form_->runs.empty());
    EXPECT_FALSE(form_->ShowResultMessage) << "a refused command changes no setting";
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(KeysTest, ModesWrittenAsTextsOrWholeFloatsCount) {
    // The mode "3" given as text counts as 3.
    form_->HandleHostCommand(VarArrayOf(
        {true,
         VarArrayOf({"3", VarArrayOf({true, VarArrayOf({VarArrayOf({VarArrayOf({0, "edName"})}),
                                                        VarArrayOf({"x"})})})})}));
    // A float with no fraction, such as 4.0, counts as 4, while 2.5 is refused as "not a number".
    form_->HandleHostCommand(VarArrayOf(
        {true,
         VarArrayOf({4.0, VarArrayOf({true, VarArrayOf({VarArrayOf({VarArrayOf({0, "edName"})}),
                                                        VarArrayOf({"x"})})})})}));
    EXPECT_EQ(form_->runs, (std::vector<int>{3, 4}));
    form_->HandleHostCommand(VarArrayOf({true, VarArrayOf({2.5})}));
    EXPECT_NE(form_->MessageTexts.find("not a number"), std::string::npos);
}

}  // namespace
}  // namespace kv
