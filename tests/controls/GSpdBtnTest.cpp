// Glyph buttons: the picture taken by number from the glyph library, the number shown when
// there is no picture, the error box when the library fails, and the suite's library itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Modules.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Canvas.h"
#include "src/controls/GSpdBtn.h"
#include "tests/controls/GlyphTestLibrary.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {
namespace {

class GSpdBtnTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Constructing the library installs it as the current one; its destructor puts back the
        // one it replaced.
        library = std::make_unique<test::TGlyphTestLibrary>();
        // A number's size decides how many pictures it holds: width divided by height. Number 13
        // raises while loading, and any number without a size loads nothing.
        library->sizes = {{5, {64, 16}}, {6, {16, 16}}, {7, {32, 16}}, {8, {20, 16}}};
        library->failing = {13};
    }
    void TearDown() override {
        // Reset before the base teardown, so the replaced library is back in place before the
        // fixture finishes.
        library.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<test::TGlyphTestLibrary> library;
};

TEST_F(GSpdBtnTest, PublishesItsNumbersAndNeverStoresThePicture) {
    auto button = std::make_unique<TGSpeedButton>(nullptr);
    EXPECT_EQ(button->GlyphIndex(), 0);
    EXPECT_EQ(button->HintIndex(), 0);
    EXPECT_EQ(button->Caption(), "");
    EXPECT_FALSE(button->Flat());
    // Set through the published property by name.
    SetOrdProp(button.get(), "HintIndex", 12);
    EXPECT_EQ(button->HintIndex(), 12);
    EXPECT_EQ(library->loads, 0);  // the hint number loads nothing
    // Glyph is not stored; only GlyphIndex is kept, and the picture comes from the library when
    // the number is set.
    EXPECT_FALSE(IsStoredProp(button.get(), GetPropInfo(button.get(), "Glyph")));
    EXPECT_EQ(GetClass("TGSpeedButton"), TGSpeedButton::StaticClass());
}

struct TIndexCase {
    int index;
    std::string caption;
    TSize picture;  // {0, 0}: none
    int numGlyphs;
};

TEST_F(GSpdBtnTest, ANumberGivesThePictureOrShowsItself) {
    // NumGlyphs is width divided by height in whole numbers: 64 / 16 = 4, 32 / 16 = 2, 20 / 16 =
    // 1. A number the library returns false for, whether up to 50 or outside, turns into the
    // caption and leaves the glyph empty.
    const TIndexCase cases[] = {
        {5, "", {64, 16}, 4},   // four pictures side by side
        {6, "", {16, 16}, 1},   // one
        {7, "", {32, 16}, 2},   // two
        {8, "", {20, 16}, 1},   // not a whole multiple: whole division
        {9, "9", {0, 0}, 1},    // the library holds no such picture
        {50, "50", {0, 0}, 1},  // the highest number, not drawn
        {51, "51", {0, 0}, 1},  // beyond the library
        {-3, "-3", {0, 0}, 1},  // below it
    };
    for (const TIndexCase& c : cases) {
        SCOPED_TRACE(c.index);
        TGSpeedButton button(nullptr);
        button.SetGlyphIndex(c.index);
        EXPECT_EQ(button.GlyphIndex(), c.index);
        EXPECT_EQ(button.Caption(), c.caption);
        EXPECT_EQ(button.Glyph()->Width(), c.picture.cx);
        EXPECT_EQ(button.Glyph()->Height(), c.picture.cy);
        EXPECT_EQ(button.NumGlyphs(), c.numGlyphs);
    }
    // Returning false is not an error; only a raising load shows a box.
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(GSpdBtnTest, TheSameNumberAgainChangesNothing) {
    TGSpeedButton button(nullptr);
    button.SetGlyphIndex(9);
    button.SetCaption("Find");
    // Setting the number already held returns before loading, so neither the load count nor the
    // caption set in between changes.
    const int loads = library->loads;
    button.SetGlyphIndex(9);
    EXPECT_EQ(library->loads, loads);
    EXPECT_EQ(button.Caption(), "Find");
}

TEST_F(GSpdBtnTest, ANumberWithoutPictureReleasesTheFormerOne) {
    TGSpeedButton button(nullptr);
    button.SetGlyphIndex(5);
    ASSERT_FALSE(button.Glyph()->Empty());
    // Each pass goes back to 5 first, so both numbers replace a loaded picture. Unlike a new
    // button, whose index 0 comes with an empty caption, setting 0 here shows "0".
    for (int index : {0, 51}) {
        SCOPED_TRACE(index);
        button.SetGlyphIndex(5);
        button.SetGlyphIndex(index);
        EXPECT_TRUE(button.Glyph()->Empty());
        EXPECT_EQ(button.Caption(), std::to_string(index));
    }
}

TEST_F(GSpdBtnTest, PaintsThePictureOrTheNumber) {
    using Kind = TCanvasRecord::TKind;
    // Paints into a fresh canvas each time and keeps only the records of one kind.
    auto painted = [](TGSpeedButton& button, Kind kind) {
        TCanvas canvas;
        button.PaintTo(canvas);
        std::vector<TCanvasRecord> found;
        for (const TCanvasRecord& r : canvas.Records())
            if (r.Kind == kind) found.push_back(r);
        return found;
    };
    TGSpeedButton withPicture(nullptr);
    withPicture.SetBounds(0, 0, 23, 22);
    withPicture.SetGlyphIndex(6);
    const auto draws = painted(withPicture, Kind::Draw);
    ASSERT_EQ(draws.size(), 1u);
    // Picture 6 is 16 wide; it is drawn once, with no text beside it.
    EXPECT_EQ(draws[0].Rect.Width(), 16);
    EXPECT_TRUE(painted(withPicture, Kind::Text).empty());

    TGSpeedButton withNumber(nullptr);
    withNumber.SetBounds(0, 0, 23, 22);
    withNumber.SetGlyphIndex(9);
    EXPECT_TRUE(painted(withNumber, Kind::Draw).empty());
    const auto texts = painted(withNumber, Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "9");
}

TEST_F(GSpdBtnTest, AFailingLibraryShowsTheErrorBoxAndLeavesTheNumber) {
    // The error box is answered before the load that raises.
    Automation().AnswerBox(mrOk, "读取 BMP 发生错误");
    TGSpeedButton button(nullptr);
    // Number 13 makes the test library raise. The button catches the error, shows the box and
    // falls back to showing the number.
    button.SetGlyphIndex(13);
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    const TBoxRecord& box = Automation().LastBox();
    EXPECT_EQ(box.Text, "读取 BMP 发生错误");
    EXPECT_EQ(box.Type, mtError);
    EXPECT_EQ(box.Buttons, TMsgDlgButtons({mbOK}));
    EXPECT_EQ(button.GlyphIndex(), 13);
    EXPECT_EQ(button.Caption(), "13");
}

TEST_F(GSpdBtnTest, AMissingLibraryFileGivesNumbersWithoutAnyBox) {
    // Opening a file that does not exist still gives a library object, one whose highest number is
    // 0.
    const std::unique_ptr<TGlyphLibrary> missing = OpenGlyphLibrary("NoSuchGlyphs.dll");
    // SetGlyphLibrary returns the library it replaces, here the test library. It is put back right
    // after, before missing is destroyed at the end of the test.
    TGlyphLibrary* own = SetGlyphLibrary(missing.get());
    TGSpeedButton button(nullptr);
    // The test library would draw 8. With no pictures available, 8 becomes the caption and no box
    // appears.
    button.SetGlyphIndex(8);
    SetGlyphLibrary(own);
    EXPECT_EQ(missing->MaxBmpID(), 0);
    EXPECT_EQ(button.Caption(), "8");
    EXPECT_TRUE(button.Glyph()->Empty());
    EXPECT_TRUE(Automation().Boxes().empty());
}

// ---- the suite's glyph library PnResD5, beside the programs

class PnResD5Test : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // This fixture installs no test library. The suite's file is loaded from the build's
        // binary directory and its two exports are resolved by name; a failed load stops the test
        // with the loader's error.
        module = LoadLibrary(std::string(KV_BIN_DIR) + "/PnResD5.so");
        ASSERT_NE(module, 0u) << GetLastModuleError();
        getMaxBmpID = GetProcAddressAs<int()>(module, "GetMaxBmpID");
        loadBmp = GetProcAddressAs<bool(TBitmap*, int)>(module, "LoadBmp");
        ASSERT_NE(getMaxBmpID, nullptr);
        ASSERT_NE(loadBmp, nullptr);
    }
    void TearDown() override {
        // Freed only if SetUp got as far as loading it.
        if (module != 0) FreeLibrary(module);
        UiTest::TearDown();
    }

    HMODULE module = 0;
    int (*getMaxBmpID)() = nullptr;
    bool (*loadBmp)(TBitmap*, int) = nullptr;
};

TEST_F(PnResD5Test, ExportsOnlyItsTwoFunctions) {
    // These names must not be found among the module's exports.
    EXPECT_EQ(GetProcAddress(module, "_ZN2kv6pnres14MaxGlyphNumberEv"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "_ZN2kv6pnres9DrawGlyphERNS_7TBitmapEi"), nullptr);
}

TEST_F(PnResD5Test, EveryNumberTheFormsUseIsAPicture) {
    const int maxId = getMaxBmpID();
    // The numbers of the condition forms, the selection panel and the scheme tool bar, and how
    // many pictures each holds (tool-bar pictures carry their disabled look).
    const std::pair<int, int> numbers[] = {{1, 2},  {2, 2},  {3, 2},  {4, 2},  {8, 1}, {9, 1},
                                           {39, 1}, {47, 1}, {60, 1}, {78, 1}, {81, 1}};
    for (const auto& [number, pictures] : numbers) {
        SCOPED_TRACE(number);
        EXPECT_LE(number, maxId);
        TBitmap bitmap;
        ASSERT_TRUE(loadBmp(&bitmap, number));
        EXPECT_EQ(bitmap.Height(), 16);
        EXPECT_EQ(bitmap.Width(), 16 * pictures);
        // Something is drawn in every picture, and the bottom-left pixel is left transparent.
        const TColor transparent = bitmap.Pixel(0, 15);
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += bitmap.Pixel(x, y) != transparent ? 1 : 0;
        EXPECT_GT(drawn, 40);
        EXPECT_LT(drawn, 256);
    }
}

TEST_F(PnResD5Test, RefusesWhatItCannotLoad) {
    TBitmap bitmap(3, 3);
    // These are 0, -1, a number the library holds nothing for, and one past its highest. Each
    // fails and leaves the 3 by 3 bitmap as it was.
    for (int number : {0, -1, 5, getMaxBmpID() + 1}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(loadBmp(&bitmap, number));
        EXPECT_EQ(bitmap.Width(), 3);  // untouched
    }
    // A null bitmap is refused.
    EXPECT_FALSE(loadBmp(nullptr, 8));
}

TEST_F(PnResD5Test, ButtonsFindTheLibraryByName) {
    // With no test library installed, these buttons use the suite's library: 4 holds two pictures,
    // 47 holds one, and 5 holds none, so it shows its number.
    TGSpeedButton clear(nullptr);
    clear.SetGlyphIndex(4);
    EXPECT_EQ(clear.Caption(), "");
    EXPECT_EQ(clear.NumGlyphs(), 2);
    TGSpeedButton remove(nullptr);
    remove.SetGlyphIndex(47);
    EXPECT_EQ(remove.Caption(), "");
    EXPECT_EQ(remove.NumGlyphs(), 1);
    TGSpeedButton none(nullptr);
    none.SetGlyphIndex(5);
    EXPECT_EQ(none.Caption(), "5");
}

}  // namespace
}  // namespace kv
