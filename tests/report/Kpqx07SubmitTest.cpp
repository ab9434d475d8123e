// Submitting the repair-order job in process: the application server stores exactly the array
// the form sent, and a server that refuses keeps the form open with nothing submitted twice.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/VariantCodec.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/report/Kpqx07CF.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/SqliteDb.h"
#include "tests/framework/HostedFormTest.h"

namespace kv::test {
namespace {

class Kpqx07Submit : public HostedFormTest<TfrmKpqx07> {
protected:
    std::string DatabasePath() const { return installation_->Root() + "/company.db"; }

    // Fills a few conditions the way a user does.
    void FillSome() {
        services_->Script().AddLookup(TLookupAnswer::ByCodes({"RD02", "RD05"}, "CMSME"));
        Automation().Focus(*form_->sp01->ListView());
        Automation().PressKey(VK_F2);
        Automation().TypeText(*form_->sp04->BeginEdit(), "C0010");
        Automation().TypeText(*form_->sp06->BeginEdit(), "RM0220240305001");
        Automation().TypeText(*form_->sp07->BeginEdit(), "20240601");
        Automation().Select(Path("rg05"), "客户编号");
    }
};

TEST_F(Kpqx07Submit, TheServerStoresExactlyTheSentJob) {
    FillSome();
    form_->ExitAfterSubmit = false;  // the form stays, so the sent array can be read
    Automation().AnswerBox(mrOk);
    Automation().Click(Path("btnOk"));
    ASSERT_EQ(form_->ResultCode, 1) << Automation().LastBox().Text;
    const std::string number = form_->ResultValue.AsString();
    TAppStore store(DatabasePath(), false);
    const auto stored = store.FindJob(number);
    ASSERT_TRUE(stored.has_value()) << number;
    EXPECT_EQ(DecodeVariant(stored->record.encodedArray), form_->JobArray);
    EXPECT_EQ(stored->record.program, "KPQX07");
    EXPECT_EQ(stored->record.generation, 0);
    // What was sent is the form's conditions, texts made wide.
    EXPECT_EQ(form_->JobArray[2][4][1], Variant::Wide("C0010"));
    EXPECT_EQ(form_->JobArray[0][14], Variant::Wide("B"));
}

// A refusal shows the server's reason, sets no result and keeps the form; the next OK sends
// the job once more, not twice.
TEST_F(Kpqx07Submit, ARefusedJobIsShownAndTheFormStays) {
    {
        TSqliteDb db(DatabasePath(), false);
        db.ExecScript(
            "CREATE TRIGGER refuse_jobs BEFORE INSERT ON jobs "
            "BEGIN SELECT RAISE(ABORT, 'the job table is closed'); END;");
    }
    FillSome();
    Automation().AnswerBox(mrOk);
    Automation().Click(Path("btnOk"));
    ASSERT_FALSE(life_.expired()) << "a refused job never closes the form";
    EXPECT_EQ(Automation().LastBox().Type, mtError);
    EXPECT_NE(Automation().LastBox().Text.find("the job table is closed"), std::string::npos)
        << Automation().LastBox().Text;
    EXPECT_EQ(form_->ResultCode, 0);
    {
        TSqliteDb db(DatabasePath(), false);
        db.ExecScript("DROP TRIGGER refuse_jobs;");
    }
    Automation().AnswerBox(mrOk);
    Automation().Click(Path("btnOk"));
    Application().ProcessMessages();
    EXPECT_TRUE(life_.expired()) << "the accepted job closes the form";
    TAppStore store(DatabasePath(), false);
    EXPECT_EQ(store.JobNumbers().size(), 1u) << "each OK sent the job once";
}

}  // namespace
}  // namespace kv::test
