#include <gtest/gtest.h>

#include "src/controls/GSpdBtn.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {
namespace {

class GSpdBtnTest : public test::UiTest {};

TEST_F(GSpdBtnTest, PublishedDefaults) {
    TGSpeedButton button(nullptr);
    EXPECT_EQ(button.GlyphIndex(), 0);
    EXPECT_EQ(button.HintIndex(), 0);
    EXPECT_EQ(GetOrdProp(&button, "GlyphIndex"), 0);
}

}  // namespace
}  // namespace kv
