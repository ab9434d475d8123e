// Notification on the job-option form: the default recipient, the recipient dialog's grid
// (loading, building, keys, hint, the lookup of system users), the portal's request and its
// refused answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Aligrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"
#include "src/jobs/KvNotify.h"
#include "src/runtime/NotifyRecipients.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "tests/helpers/LoopbackHttpServer.h"
#include "tests/jobs/JobsTestSupport.h"

namespace kv {
namespace {

// A lookup window that answers F2GetData as told.
class TUserLookup : public TAutoObject {
public:
    TUserLookup() {
        // Each F2GetData call records its first argument and returns the canned answer, which may
        // be left unassigned.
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

class NotifyTest : public test::OptFormTest<> {
protected:
    void Tick() {
        // chkNotify sits on this page, so the page is selected before the click. Ticking it also
        // enables btnNotify.
        Automation().Select(Path("pgOption"), "系统选项");
        Automation().Click(Path("chkNotify"));
    }
    // Opens the dialog through btnNotify; actions run on it while it is shown.
    void InDialog(const std::function<void(TfrmNotify&)>& actions) {
        // Registered before the click because btnNotify opens the dialog modally. The actions must
        // confirm or close the dialog, or its loop never ends.
        Automation().AnswerModal("frmNotify", [actions](TCustomForm& form) {
            actions(dynamic_cast<TfrmNotify&>(form));
        });
        Automation().Click(Path("btnNotify"));
    }
    // Confirming writes the grid back into the form's NotifyXml. Closing instead leaves NotifyXml
    // unchanged, as the cancelled-dialog check shows.
    static void Confirm() { Automation().Click("frmNotify.BitBtn1"); }
    void Setting(const std::string& name, const std::string& value) {
        // Host settings are KVTINTMA rows keyed by MA001, with the value in MA003. The portal
        // tests change them before opening the dialog.
        services_->Database().Query("UPDATE KVTINTMA SET MA003 = ?1 WHERE MA001 = ?2",
                                    {value, name});
    }
    // Reads all eight columns of one grid row as text.
    static std::vector<std::string> Row(TStringAlignGrid& grid, int row) {
        std::vector<std::string> cells;
        for (int c = 0; c < 8; ++c)
            cells.push_back(grid.Cells(c, row));
        return cells;
    }
};

TEST_F(NotifyTest, TickingNotifySendsTheCurrentUserAlone) {
    EXPECT_FALSE(form_->btnNotify->Enabled());
    Tick();
    EXPECT_TRUE(form_->btnNotify->Enabled());
    // No dialog was opened, so the stored job's element [0][12] holds the default text. It
    // contains only the current user, with Type 5 and message flags YNN.
    Automation().Click(Path("btnOk"));
    const auto jobs = StoredJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front()[0][12].AsString(),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"u01\" Name=\"\" "
              "Type=\"5\" Msg=\"YNN\"/></Root>");
}

TEST_F(NotifyTest, DialogShowsTheGridAsDesignedAndKeepsTheSystemUserType) {
    Tick();
    InDialog([](TfrmNotify& dialog) {
        TStringAlignGrid& grid = *dialog.grReceive;
        EXPECT_EQ(grid.ColCount(), 8);
        EXPECT_EQ(grid.FixedCols(), 0);
        EXPECT_EQ(grid.DefaultRowHeight(), 18);
        // Expected pixel widths of columns 0 to 7, compared column by column.
        const int widths[] = {47, 50, 80, 133, 68, 33, 32, 32};
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(grid.ColWidths(c), widths[c]) << c;
        EXPECT_EQ(grid.Cells(0, 0), "收件人");
        EXPECT_EQ(grid.Cells(7, 0), "邮件");
        EXPECT_EQ(grid.ColumnEditKind(0), cekEllipsis);
        EXPECT_EQ(grid.ColumnEditKind(6), cekCheck);
        EXPECT_EQ(dialog.TypeLine(), "1.系统用户");
        ASSERT_EQ(grid.PickList(4)->Count(), 1);
        // The default recipient: Type 5 is not kept, so column 4 stays empty.
        EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"u01", "", "", "", "", "Y", "", ""}));
        Automation().CloseForm("frmNotify");
    });
    EXPECT_EQ(form_->NotifyXml, DefaultRecipientText("u01")) << "a cancelled dialog keeps it";
}

TEST_F(NotifyTest, RemovingEveryIdGivesN) {
    Tick();
    InDialog([](TfrmNotify& dialog) {
        // Clearing the only ID leaves no recipient. The stored text then becomes the single letter
        // N, not an empty Root element.
        dialog.grReceive->SetCells(0, 1, "");
        Confirm();
    });
    EXPECT_EQ(form_->NotifyXml, "N");
}

TEST_F(NotifyTest, RowsOneAndThreeAreWrittenAndOnlyRowOneReadsBack) {
    Tick();
    InDialog([](TfrmNotify& dialog) {
        TStringAlignGrid& grid = *dialog.grReceive;
        Automation().Focus("frmNotify.grReceive");
        // The first Down moves from row 1 to row 2. The second, pressed on the last row, appends
        // row 3.
        Automation().PressKey("frmNotify.grReceive", VK_DOWN, {});
        Automation().PressKey("frmNotify.grReceive", VK_DOWN, {});
        EXPECT_EQ(grid.RowCount(), 4) << "Down on the last row appends one";
        EXPECT_EQ(grid.Row(), 3);
        grid.SetCells(0, 3, "U0103");
        grid.SetCells(1, 3, "张伟");
        Confirm();
    });
    // The filled rows 1 and 3 are both written, each tagged with its own grid row. On reload the
    // dialog looks for R1 up to R<count>. With two recipients it never reaches R3, so only row 1
    // is filled.
    const auto all = AllRecipients(form_->NotifyXml);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].row, 1);
    EXPECT_EQ(all[1].row, 3);
    InDialog([](TfrmNotify& dialog) {
        EXPECT_EQ(dialog.grReceive->RowCount(), 3);
        EXPECT_EQ(dialog.grReceive->Cells(0, 1), "u01");
        EXPECT_EQ(dialog.grReceive->Cells(0, 2), "") << "R3 is not looked for among two";
        Automation().CloseForm("frmNotify");
    });
}

TEST_F(NotifyTest, NYNLoadsIntoTheTextMessageColumnAndIsWrittenAgain) {
    Tick();
    // The three message flags map to columns 5, 6 and 7 in order, so NYN ticks only column 6. The
    // type column's leading digit is what gets stored as the type.
    form_->NotifyXml =
        BuildRecipientText({{"U0102", "李秀英", "", "", "1.系统用户", "N", "Y", "N"}});
    InDialog([](TfrmNotify& dialog) {
        TStringAlignGrid& grid = *dialog.grReceive;
        EXPECT_FALSE(grid.CellChecked(5, 1));
        EXPECT_TRUE(grid.CellChecked(6, 1));
        EXPECT_FALSE(grid.CellChecked(7, 1));
        EXPECT_EQ(grid.Cells(4, 1), "1.系统用户");
        Confirm();
    });
    const auto all = AllRecipients(form_->NotifyXml);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].msg, "NYN");
    EXPECT_EQ(all[0].type, "1");
}

TEST_F(NotifyTest, MalformedRecipientTextLeavesTheGridEmpty) {
    Tick();
    // The unparseable text leaves only the header row and one empty row.
    form_->NotifyXml = "<Root><R1 ID=\"x\"></Root";
    InDialog([](TfrmNotify& dialog) {
        EXPECT_EQ(dialog.grReceive->RowCount(), 2);
        EXPECT_EQ(Row(*dialog.grReceive, 1), std::vector<std::string>(8));
        Automation().CloseForm("frmNotify");
    });
}

TEST_F(NotifyTest, CtrlDeleteRemovesTheRowAndTheHintShowsWhileEditing) {
    Tick();
    form_->NotifyXml = BuildRecipientText({{"A", "a"}, {"B", "b"}});
    InDialog([](TfrmNotify& dialog) {
        TStringAlignGrid& grid = *dialog.grReceive;
        std::string hint;
        bool show = true;
        // The hint handler shows a hint only while editor mode is on, so each state is set before
        // calling it.
        grid.SetEditorMode(false);
        dialog.grReceiveShowHintCell(&grid, 0, 1, hint, show);
        EXPECT_FALSE(show) << "not while the editor is shut";
        Automation().Focus("frmNotify.grReceive");
        grid.SetEditorMode(true);
        show = false;
        dialog.grReceiveShowHintCell(&grid, 0, 1, hint, show);
        EXPECT_TRUE(show);
        EXPECT_EQ(hint, "[F2]系统用户开窗");
        // Ctrl+Delete on row 1 removes A and moves B up, leaving the header plus one row.
        Automation().PressKey("frmNotify.grReceive", VK_DELETE, {ssCtrl});
        EXPECT_EQ(grid.RowCount(), 2);
        EXPECT_EQ(grid.Cells(0, 1), "B");
        Confirm();
    });
    EXPECT_EQ(AllRecipients(form_->NotifyXml).front().id, "B");
}

TEST_F(NotifyTest, F2OnTheIdCellTakesASystemUserFromTheLookup) {
    auto lookup = std::make_shared<TUserLookup>();
    // The first answer row fills columns 0 to 3. The dialog then sets column 4 to the system user
    // type and ticks column 5.
    lookup->answer = VarArrayOf({VarArrayOf(
        {Variant("U0102"), Variant("李秀英"), Variant("13900000102"), Variant("lixy@x.cn")})});
    form_->LookupWindow = Variant(lookup);
    Tick();
    form_->NotifyXml = "N";
    InDialog([](TfrmNotify& dialog) {
        Automation().Focus("frmNotify.grReceive");
        Automation().PressKey("frmNotify.grReceive", VK_F2, {});
        EXPECT_EQ(Row(*dialog.grReceive, 1),
                  (std::vector<std::string>{"U0102", "李秀英", "13900000102", "lixy@x.cn",
                                            "1.系统用户", "Y", "", ""}));
        Confirm();
    });
    ASSERT_EQ(lookup->requests.size(), 1u);
    // The lookup request's elements 0 and 1 are KVTMA and 04. They are checked as sent and not
    // interpreted here.
    EXPECT_EQ(lookup->requests[0][0].AsString(), "KVTMA");
    EXPECT_EQ(lookup->requests[0][1].AsString(), "04");
    EXPECT_EQ(AllRecipients(form_->NotifyXml).front().mail, "lixy@x.cn");
}

// ---- the portal

TEST(PortalRequest, IsTheOneLineTheServiceExpects) {
    // Code page 936 gives zh_CN, 950 gives zh_TW and anything else gives ch_US. The user and
    // company are inserted into this fixed one-line request.
    EXPECT_EQ(PortalUserRequest("u01", "DAZudo60", PortalLocale("936")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     "
              "<Authentication user=\"u01\" password=\"\" />    <Connection "
              "application=\"TALVO\" source=\"\" />    <Organization name=\"DAZudo60\" />    "
              "<Locale language=\"zh_CN\" />  </Access>  <RequestContent /></Request>");
    EXPECT_EQ(PortalLocale("950"), "zh_TW");
    EXPECT_EQ(PortalLocale("437"), "ch_US");
    // Quote, ampersand and less-than in the user are escaped as XML entities.
    EXPECT_NE(PortalUserRequest("a\"&<", "c", "x").find("user=\"a&quot;&amp;&lt;\""),
              std::string::npos);
}

TEST(PortalAnswer, IsReadForItsStatusAndRecords) {
    std::string description;
    const std::string ok =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Status code=\"0\" "
        "Description=\"OK\"/><ResponseContent><Record><Field name=\"Id\" value=\"P1\"/><Field "
        "name=\"Name\" value=\"周 &amp; 吴\"/></Record><Record><Field name=\"Name\" "
        "value=\"n\"/><Field name=\"Id\" value=\"P2\"/></Record></ResponseContent></Response>";
    // The answer is accepted only with a Status code of 0. Record fields are matched by their name
    // attribute, whatever their order, and entities such as &amp; are decoded.
    EXPECT_TRUE(PortalAnswerAccepted(ok, description));
    EXPECT_EQ(PortalUserPairs(ok), (std::vector<TPortalUserPair>{{"P1", "周 & 吴"}, {"P2", "n"}}));
    // A non-zero code refuses the answer and copies the Description out.
    EXPECT_FALSE(PortalAnswerAccepted(
        "<Response><Status code=\"3\" Description=\"无\"/></Response>", description));
    EXPECT_EQ(description, "无");
    // An empty text, non-XML text, a Response without Status, and a Status without a code are all
    // refused.
    for (const std::string refused : {"", "not xml", "<Response/>", "<Status Description=\"d\"/>"})
        EXPECT_FALSE(PortalAnswerAccepted(refused, description)) << refused;
}

TEST_F(NotifyTest, PortalAnswerWithCodeThreeShowsItsDescriptionAndAddsNothing) {
    // The loopback server answers requests with status 200 and this body, and it records each
    // request path for Targets.
    test::LoopbackHttpServer portal(
        200,
        "<?xml version=\"1.0\"?><Response><Status code=\"3\" Description=\"该公司没有用户\"/>"
        "</Response>");
    // With StartupPortal set to Y, the type line switches to portal users and F2 queries the web
    // service at Portal WS instead of the lookup window.
    Setting("StartupPortal", "Y");
    Setting("Portal WS", portal.Site() + "/PortalService.asmx");
    Tick();
    form_->NotifyXml = "N";
    InDialog([](TfrmNotify& dialog) {
        EXPECT_EQ(dialog.TypeLine(), "5.Portal用户");
        Automation().Focus("frmNotify.grReceive");
        Automation().PressKey("frmNotify.grReceive", VK_F2, {});
        // Code 3 puts the Description after the fixed prefix and a newline-return pair. No row is
        // added to the grid.
        EXPECT_EQ(Automation().LastBox().Text,
                  std::string("Call portal webservice error! \n\r该公司没有用户"));
        EXPECT_EQ(Row(*dialog.grReceive, 1), std::vector<std::string>(8));
        Automation().CloseForm("frmNotify");
    });
    EXPECT_EQ(form_->PortalStartup, "Y");
    EXPECT_EQ(portal.Targets(), std::vector<std::string>{"/PortalService.asmx"});
}

TEST_F(NotifyTest, PortalThatCannotBeReachedShowsTheReason) {
    Setting("StartupPortal", "Y");
    // ClosedPort gives a port with nothing listening, so the web-service call itself fails.
    Setting("Portal WS",
            "http://127.0.0.1:" + std::to_string(test::LoopbackHttpServer::ClosedPort()) + "/p");
    Tick();
    InDialog([](TfrmNotify&) {
        Automation().Focus("frmNotify.grReceive");
        Automation().PressKey("frmNotify.grReceive", VK_F2, {});
        EXPECT_EQ(
            Automation().LastBox().Text.rfind("Call portal webservice error! CallWebServiceFx", 0),
            0u)
            << Automation().LastBox().Text;
        EXPECT_NE(Automation().LastBox().Text.find("\n\rResult:"), std::string::npos);
        Automation().CloseForm("frmNotify");
    });
}

}  // namespace
}  // namespace kv
