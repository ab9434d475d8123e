// The platform's loops inside a backend's loop: the backend's events are pumped, and errors
// raised on the backend's behalf reach the platform caller only after the backend's frame was
// left normally.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/Automation.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Widgetset.h"
#include "platform/widgetset/nogui/NoGuiWidgetset.h"
#include "tests/platform/ui/TestControls.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

// A backend whose event pump delivers the input a test hands it, as a desktop backend delivers
// the user's input from its own frames: through RunFromBackend. It records whether its frame
// was left normally, that is whether no error unwound through it.
class TPumpingWidgetset : public TNoGuiWidgetset {
public:
    // With no input pending this does nothing, so pumps counts only deliveries. The flag is set
    // back to true only when RunFromBackend returns. An error passing through therefore leaves it
    // false.
    void ProcessEvents() override {
        if (!input_) return;
        ++pumps;
        frameLeftNormally = false;
        // The input is taken out before it runs, so a nested ProcessEvents inside it, as in the
        // release test, does not run it again.
        const std::function<void()> input = std::exchange(input_, nullptr);
        RunFromBackend(input);
        frameLeftNormally = true;
    }

    void DestroyPeer(HWND window) override {
        // Records the order in which peers are destroyed, then lets the base class destroy them.
        destroyed.push_back(window);
        TNoGuiWidgetset::DestroyPeer(window);
    }

    // Holds a single pending input; a second Deliver before a pump replaces the first.
    void Deliver(std::function<void()> input) { input_ = std::move(input); }

    std::vector<HWND> destroyed;

    int pumps = 0;
    bool frameLeftNormally = true;

private:
    std::function<void()> input_;
};

// A control whose handler of WM_USER fails, as a handler reached by SendMessage may.
class TFailingControl : public TTestEdit {
    KV_CLASS(TFailingControl, TTestEdit)
public:
    explicit TFailingControl(TComponent* owner) : TTestEdit(owner) {}
    // Only WM_USER fails; every other message is handled as in a plain test edit.
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_USER) throw EInvalidOperation("cannot do that now");
        TTestEdit::WndProc(message);
    }
};
KV_PUBLISHED(TFailingControl) {}

struct TClickFails : TObject {
    void Click(TObject*) { throw EAutomationError("the script went wrong"); }
};

class EventLoopTest : public UiTest {
protected:
    void SetUp() override {
        // The pumping backend is installed before the fixture's own setup, so every form made in
        // the test gets its peers from it. TearDown restores the previous backend only after the
        // fixture has freed its forms.
        auto backend = std::make_unique<TPumpingWidgetset>();
        pump = backend.get();
        previous = SetWidgetset(std::move(backend));
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmLoop"));
        button = Make<TTestButton>(*form, *form, "btn");
        button->OnClick = TNotifyEvent(&fails, &TClickFails::Click);
        failing = Make<TFailingControl>(*form, *form, "edFailing");
    }
    void TearDown() override {
        UiTest::TearDown();
        SetWidgetset(std::move(previous));
    }

    std::unique_ptr<TWidgetset> previous;
    TPumpingWidgetset* pump = nullptr;
    TClickFails fails;
    TForm* form = nullptr;
    TTestButton* button = nullptr;
    TFailingControl* failing = nullptr;
};

TEST_F(EventLoopTest, AnErrorOfBackendInputReachesTheCallerAfterTheBackendReturned) {
    form->Show();
    struct TCase {
        const char* what;
        std::function<void()> input;
        std::function<void()> expectThrow;
    };
    const TCase cases[] = {
        {"an automation error from a click", [&] { TInput::Click(*button); },
         [] { EXPECT_THROW(Application().ProcessMessages(), EAutomationError); }},
        {"an error of a message handler", [&] { SendMessage(failing->Handle(), WM_USER, 0, 0); },
         [] { EXPECT_THROW(Application().ProcessMessages(), EInvalidOperation); }},
        {"the same through HandleMessage", [&] { TInput::Click(*button); },
         [] { EXPECT_THROW(Application().HandleMessage(), EAutomationError); }},
    };
    // Each case checks three things. The platform call raises the error. The backend's frame was
    // left normally. A second ProcessMessages raises nothing, so the stored error is cleared once
    // raised.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        pump->Deliver(c.input);
        c.expectThrow();
        EXPECT_TRUE(pump->frameLeftNormally) << "no error unwound through the backend";
        EXPECT_NO_THROW(Application().ProcessMessages()) << "the error is raised once";
    }
}

TEST_F(EventLoopTest, AModalLoopPumpsTheBackendAndEndsWithItsError) {
    TForm* other = MakeForm("frmOther");
    other->Show();
    pump->Deliver([&] { TInput::Click(*button); });
    // The modal loop pumps the backend once, and the click's error ends the loop and reaches the
    // ShowModal caller.
    EXPECT_THROW(form->ShowModal(), EAutomationError);
    EXPECT_EQ(pump->pumps, 1);
    EXPECT_TRUE(pump->frameLeftNormally);
    EXPECT_FALSE(form->Visible()) << "the modal form is hidden on the way out";
    EXPECT_TRUE(other->AcceptsInput()) << "and the other forms take input again";
    other->Free();
}

TEST_F(EventLoopTest, MessagesPostedByBackendInputAreProcessedInTheSameCall) {
    form->Show();
    // The message is posted during the pump and handled before this same ProcessMessages returns.
    pump->Deliver([&] { PostMessage(form->Handle(), WM_CLOSE, 0, 0); });
    Application().ProcessMessages();
    EXPECT_FALSE(form->Visible()) << "the close box's WM_CLOSE was processed";
}

TEST_F(EventLoopTest, AFormReleasedFromABackendCallbackKeepsItsPeersUntilTheLoopStepEnds) {
    TForm* dialog = MakeForm("frmDialog");
    auto* edit = Make<TTestEdit>(*dialog, *dialog, "ed");
    dialog->Show();
    const HWND dialogWindow = dialog->Handle();
    const HWND editWindow = edit->Handle();
    bool seen = false;
    // Inside the backend's callback, the nested ProcessMessages frees the released form at once.
    // Its peers stay until the outer step ends, and then the edit's peer is destroyed before the
    // dialog's.
    pump->Deliver([&] {
        dialog->Release();
        Application().ProcessMessages();
        EXPECT_EQ(FindControl(dialogWindow), nullptr) << "the form is gone";
        EXPECT_NE(pump->Peer(dialogWindow), nullptr) << "its peer is not destroyed under the "
                                                        "backend's callback";
        EXPECT_NE(pump->Peer(editWindow), nullptr);
        seen = true;
    });
    Application().ProcessMessages();
    EXPECT_TRUE(seen);
    EXPECT_EQ(pump->Peer(dialogWindow), nullptr);
    EXPECT_EQ(pump->Peer(editWindow), nullptr);
    EXPECT_EQ(pump->destroyed, (std::vector<HWND>{editWindow, dialogWindow})) << "children first";
}

TEST(EventLoop, PutOffWorkRunsWhenTheOutermostStepEnds) {
    std::vector<int> order;
    // Outside any loop step, the work runs at once.
    AtLoopStepEnd([&] { order.push_back(0); });
    EXPECT_EQ(order, std::vector<int>{0}) << "at once outside the loops";
    {
        const TLoopStep outer;
        {
            const TLoopStep inner;
            AtLoopStepEnd([&] { order.push_back(1); });
            // A throwing item is dropped, and the items after it still run: 2 follows 1 in the
            // final order.
            AtLoopStepEnd([&] { throw EInvalidOperation("dropped"); });
            AtLoopStepEnd([&] { order.push_back(2); });
        }
        EXPECT_EQ(order.size(), 1U) << "not at the end of an inner step";
        // A step opened inside a backend call does not run the queued work when it ends either;
        // only the outermost step does.
        RunFromBackend([&] {
            const TLoopStep insideBackend;
            AtLoopStepEnd([&] { order.push_back(3); });
        });
        EXPECT_EQ(order.size(), 1U) << "not inside a backend call";
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace kv::test
