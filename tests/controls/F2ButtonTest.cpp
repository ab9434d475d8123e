#include <gtest/gtest.h>

#include "src/controls/F2Button.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {
namespace {

class F2ButtonTest : public test::UiTest {};

TEST_F(F2ButtonTest, NewButtonIsFlatAndUnbound) {
    TF2Button button(nullptr);
    EXPECT_TRUE(button.Flat());
    EXPECT_EQ(button.GlyphIndex(), 8);
    EXPECT_TRUE(button.AutoAlign());
    EXPECT_EQ(button.Gap(), 2);
    EXPECT_EQ(button.F2Control(), nullptr);
    EXPECT_EQ(WM_F2OPEN, 1034u);
}

}  // namespace
}  // namespace kv
