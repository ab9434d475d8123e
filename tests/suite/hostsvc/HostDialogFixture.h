// The host's windows on an interactive host, driven headless through the automation
// interface: every test starts without forms or script answers and fails when it leaves
// either behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Automation.h"
#include "suite/hostsvc/LookupWindow.h"
#include "tests/platform/ui/UiTestFixture.h"
#include "tests/suite/hostsvc/HostSvcFixture.h"

namespace kv {

class HostDialogTest : public HostSvcTest {
protected:
    void SetUp() override {
        HostSvcTest::SetUp();
        Automation().Reset();
        services_->SetInteractive(true);
    }
    void TearDown() override {
        EXPECT_TRUE(test::NoFormsAlive());
        EXPECT_EQ(Automation().PendingAnswers(), 0) << "script answers left unused";
        Automation().Reset();
    }

    // The lookup request the plug-in sends.
    Variant Request(const char* table, const char* kind, const Variant& params, bool multi,
                    const char* start = "") {
        return VarArrayOf({table, kind, params, multi, start, "DAZudo60", "DAZudo60", 1234, 1,
                           false, 1, "", "", "", "", true, true, host_, "796"});
    }
    // A call of the window whose dialog the user works with through actions.
    Variant ByUser(const char* form, const std::function<void()>& actions,
                   const std::function<Variant()>& call) {
        Automation().AnswerModal(form, [actions](TCustomForm&) { actions(); });
        const Variant answer = call();
        EXPECT_FALSE(Last().scripted);
        return answer;
    }
    const THostRequest& Last() const { return services_->Requests().back(); }
    THostScript& Script() { return services_->Script(); }
    TAutomation& A() { return Automation(); }
};

}  // namespace kv
