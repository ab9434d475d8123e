// The suite's spin edit as a user types into it: signs after the first character are taken
// back, and a blank text raises no change event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/controls/KvSpin.h"
#include "tests/controls/ControlTestKit.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

// Counts the change events and notes the text each one saw.
class TChangeLog : public TComponent {
    KV_CLASS(TChangeLog, TComponent)
public:
    explicit TChangeLog(TComponent* owner) : TComponent(owner) {}
    void Changed(TObject* sender) { texts.push_back(dynamic_cast<TControl*>(sender)->Text()); }
    std::vector<std::string> texts;
};
KV_PUBLISHED(TChangeLog) {}

class KvSpinTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmSpin"));
        log = NewObject<TChangeLog>(form);
        seDay = Place<TKvSpinEdit>(*form, *form, "seDay", Bounds(10, 10, 60, 21));
        seDay->SetMinValue(-99);
        seDay->SetMaxValue(99);
        seDay->OnChange = TNotifyEvent(log, &TChangeLog::Changed);
        form->Show();
    }

    // Sets the text and puts the caret at its end without raising anything.
    void Start(const std::string& text) {
        seDay->SetText(text);
        seDay->SetSelStart(static_cast<int>(text.size()));
        log->texts.clear();
    }

    TForm* form = nullptr;
    TChangeLog* log = nullptr;
    TKvSpinEdit* seDay = nullptr;
};

struct SpinCase {
    std::string start;
    std::string typed;
    std::string shown;
    std::vector<std::string> changes;
};

TEST_F(KvSpinTest, SignsAfterTheFirstCharacterAreTakenBack) {
    const SpinCase cases[] = {
        {"12", "+", "12", {"12"}},
        {"12", "-", "12", {"12"}},
        {"", "-", "-", {"-"}},  // a leading sign stays
        {"", "+5", "+5", {"+", "+5"}},
        {"-5", "-", "-5", {"-5"}},           // the second "-" goes, the first stays
        {"12", "+3", "123", {"12", "123"}},  // typing goes on at the end
        {"7", "8", "78", {"78"}},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE("start '" + c.start + "' typed '" + c.typed + "'");
        Start(c.start);
        Automation().TypeText("frmSpin.seDay", c.typed);
        EXPECT_EQ(seDay->Text(), c.shown);
        EXPECT_EQ(log->texts, c.changes);
    }
}

TEST_F(KvSpinTest, BlankTextRaisesNoChange) {
    Start("5");
    Automation().PressKey("frmSpin.seDay", VK_BACK);
    EXPECT_EQ(seDay->Text(), "");
    EXPECT_TRUE(log->texts.empty());
    seDay->SetText("  ");
    EXPECT_TRUE(log->texts.empty());
    seDay->SetText("4");
    EXPECT_EQ(log->texts, std::vector<std::string>{"4"});
}

TEST_F(KvSpinTest, ProgramTextFollowsTheSameRule) {
    Start("");
    seDay->SetText("3-");
    EXPECT_EQ(seDay->Text(), "3");
    EXPECT_EQ(log->texts, std::vector<std::string>{"3"});
    EXPECT_EQ(seDay->Value(), 3);
}

}  // namespace
}  // namespace kv::test
