// The base form: its form resource, what FormCreate does to the components, the disabled
// pictures of glyph buttons, the language packages of the class chain, ShowDialog and the
// language strings, on the headless widgetset.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/F2Button.h"
#include "src/controls/GSpdBtn.h"
#include "src/controls/KvtEdit.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/KvForm.h"
#include "src/runtime/CodeConverter.h"
#include "src/runtime/LanguageController.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {

// A form of the chain below the base form; it has no description of its own, so it reads the
// base form's.
class TfrmKvTest : public TKvForm {
    KV_CLASS(TfrmKvTest, TKvForm)
public:
    explicit TfrmKvTest(TComponent* owner, bool createNew = false) : TKvForm(owner, createNew) {}

    static std::vector<std::string> Chain(const TComponent& target, bool withAncestors,
                                          bool skipBaseForm) {
        return PackageChain(target, withAncestors, skipBaseForm);
    }
};
KV_PUBLISHED(TfrmKvTest) {}

namespace {

using test::TClientSettings;
using test::TestInstallation;

class KvFormTest : public test::UiTest {
protected:
    // The installation must exist before the form reads it.
    TfrmKvTest* NewForm(const TClientSettings& settings = {}) {
        installation_.emplace(settings);
        return FixtureForm(NewObject<TfrmKvTest>(&Application()));
    }

    std::optional<TestInstallation> installation_;
};

// FormCreate is not called here, so everything checked comes from construction. The subclass has
// no description of its own, so the name, size, font and flags come from the base form's resource.
// With default settings the converter is built in client design mode and its language controller
// stays inactive. FormConverted is false and LanguageOnShow is true at this point.
TEST_F(KvFormTest, FormResourceGivesSettingsAndComponents) {
    TfrmKvTest* form = NewForm();
    EXPECT_EQ(form->Name(), "KvForm");
    EXPECT_EQ(form->Caption(), "KvForm");
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Height(), 191);
    EXPECT_EQ(form->Font()->Name(), "宋体");
    EXPECT_EQ(form->Font()->Height(), -13);
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_FALSE(form->Scaled());
    EXPECT_TRUE(form->ShowHint());
    ASSERT_NE(form->KvConverter, nullptr);
    EXPECT_EQ(form->KvConverter->DesignType(), dtClient);
    EXPECT_EQ(form->KvConverter->Translator(), nullptr);  // mode 0 loads no library
    ASSERT_NE(form->LangController, nullptr);
    EXPECT_FALSE(form->LangController->Active());
    EXPECT_FALSE(form->FormConverted);
    EXPECT_TRUE(form->LanguageOnShow);
    // The converter's values are the configuration's.
    EXPECT_EQ(form->UICodePage(), "936");
    EXPECT_EQ(form->SysCodePage(), "936");
    // With the default settings both convert modes are 0. Compare the 950 settings, which give
    // interface mode 2 and a loaded translator.
    EXPECT_EQ(form->UIConvertMode(), 0);
    EXPECT_EQ(form->DBConvertMode(), 0);
}

// The flag is set even though mode 0 leaves every text as it was. The flag, not a changed caption,
// is what shows the pass ran.
TEST_F(KvFormTest, ConvertOnceConvertsOnceAndMarksTheForm) {
    TfrmKvTest* form = NewForm();
    form->ConvertOnce();
    EXPECT_TRUE(form->FormConverted);
    EXPECT_EQ(form->Caption(), "KvForm");  // mode 0: nothing converted
}

// With system and interface code page 950 the translator exists. ConvertOnce then rewrites the
// captions of the form and of controls it holds. It also gives those controls the Big5 charset.
TEST_F(KvFormTest, ConvertOnceGivesATraditionalInterfaceItsTextsOnlyOnce) {
    TfrmKvTest* form = NewForm({"950", "950", "950"});
    ASSERT_NE(form->KvConverter->Translator(), nullptr) << "the language library is loaded";
    // The label is created after the form, owned and parented by it, so ConvertOnce has to reach
    // it among the form's controls rather than from the resource.
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("维修部门");
    form->SetCaption("维修单清单");
    form->ConvertOnce();
    EXPECT_TRUE(form->FormConverted);
    EXPECT_EQ(form->Caption(), "維修單清單");
    EXPECT_EQ(label->Caption(), "維修部門");
    EXPECT_EQ(label->Font()->Charset(), CHINESEBIG5_CHARSET);
    // A second call leaves texts set since then as they are.
    label->SetCaption("维修部门");
    // FormConverted is already true, so this call changes nothing. The label keeps the simplified
    // caption set after the first pass.
    form->ConvertOnce();
    EXPECT_EQ(label->Caption(), "维修部门");
}

TEST_F(KvFormTest, InterfaceOn950LoadsTheLanguageLibraryAtCreation) {
    // (A missing or incomplete library fails the converter's construction: see the converter's
    // own tests, which name other libraries.)
    TfrmKvTest* form = NewForm({"950", "950", "950"});
    ASSERT_NE(form->KvConverter->Translator(), nullptr);
    EXPECT_EQ(form->UIConvertMode(), 2);
    std::string text;
    // GBToBig5 writes its result into the string passed by reference instead of returning it.
    form->KvConverter->GBToBig5("头发", text);
    EXPECT_EQ(text, "頭髮");
}

// ---- FormCreate

struct FontCase {
    // Interface code page handed to the installation. The other two settings stay 936.
    const char* uiCodePage;
    // True when FormCreate is expected to switch to the English font.
    bool english;
};

class KvFormFontTest : public KvFormTest, public ::testing::WithParamInterface<FontCase> {};

// Both cases clear the edit's IME name. Only 437 replaces the font name with Tahoma, and it also
// sets GB2312_CHARSET. With 936 the name is kept and the charset is DEFAULT_CHARSET. The edit and
// the label are checked alike, so the switch applies to both control kinds.
TEST_P(KvFormFontTest, FontsSwitchOnTheEnglishCodePageOnly) {
    const FontCase c = GetParam();
    TfrmKvTest* form = NewForm({"936", c.uiCodePage, "936"});
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetImeName("Chinese (Simplified) - Microsoft Pinyin");
    edit->Font()->SetName("SimHei");
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->Font()->SetName("SimHei");
    form->FormCreate(form);
    EXPECT_EQ(edit->ImeName(), "");
    for (TControl* control : std::vector<TControl*>{edit, label}) {
        EXPECT_EQ(control->Font()->Name(), c.english ? "Tahoma" : "SimHei") << control->ClassName();
        EXPECT_EQ(control->Font()->Charset(), c.english ? GB2312_CHARSET : DEFAULT_CHARSET);
    }
    EXPECT_EQ(form->Font()->Name(), "宋体");  // the form owns no font of its own to switch
}

// One English and one Chinese interface code page, covering both branches of the font switch.
INSTANTIATE_TEST_SUITE_P(CodePages, KvFormFontTest,
                         ::testing::Values(FontCase{"437", true}, FontCase{"936", false}));

// ---- disabled pictures

constexpr TColor kTransparent = clFuchsia;

// A picture from rows of characters: '.' transparent, 'L' light, 'D' dark, 'G' grey at the
// border of dark (red + green + blue = 384, not dark), 'g' just below it (383, dark).
std::unique_ptr<TBitmap> Picture(const std::vector<std::string>& rows) {
    // Rows must be non-empty and of equal length. The width is taken from the first row only and
    // every row is indexed up to it.
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    auto picture = std::make_unique<TBitmap>(width, height);
    // A fixed 24-bit format keeps the colour values exact when they are read back with Pixel.
    picture->SetPixelFormat(pf24bit);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            TColor color = kTransparent;
            switch (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
                case 'L':
                    color = clSilver;
                    break;
                case 'D':
                    // Channel sum 3 × 0x40 = 192, well below the dark border.
                    color = 0x404040;
                    break;
                case 'G':
                    // Channel sum 3 × 0x80 = 384, the first value that does not count as dark.
                    color = 0x808080;
                    break;
                case 'g':
                    // Channel sum 0x7F + 0x80 + 0x80 = 383, one below the border, so it counts as
                    // dark.
                    color = 0x7F8080;
                    break;
                default:
                    break;
            }
            picture->SetPixel(x, y, color);
        }
    }
    // Marking fuchsia as transparent lets MakeDisabledGlyph tell the '.' pixels from drawn ones.
    picture->SetTransparentColor(kTransparent);
    return picture;
}

// The embossed picture of a shape ('#'): shadow on the shape, highlight one pixel down and right
// of it, button face elsewhere.
void ExpectEmbossed(const TBitmap& result, const std::vector<std::string>& shape) {
    const int height = static_cast<int>(shape.size());
    const int width = static_cast<int>(shape.front().size());
    // Only negative coordinates need the guard. The lambda is called with (x, y) inside the
    // picture or with (x − 1, y − 1), never beyond the far edges.
    auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 &&
               shape[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
    };
    ASSERT_EQ(result.Width(), width);
    ASSERT_EQ(result.Height(), height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Shadow is tested first, so a shape pixel that also lies below and right of another
            // shape pixel stays shadow. In DarkCentre, pixel 2,2 is in the shape and diagonal to
            // 1,1, and it is expected as shadow.
            const TColor expected = in(x, y)           ? ColorToRGB(clBtnShadow)
                                    : in(x - 1, y - 1) ? ColorToRGB(clBtnHighlight)
                                                       : ColorToRGB(clBtnFace);
            EXPECT_EQ(result.Pixel(x, y), expected) << "pixel " << x << "," << y;
        }
    }
}

// One parameter row: the test name, the source picture and the expected embossed shape.
struct GlyphCase {
    const char* name;
    std::vector<std::string> picture;
    std::vector<std::string> shape;
};

class DisabledGlyphTest : public ::testing::TestWithParam<GlyphCase> {};

// Builds the source picture, embosses it and compares every pixel with the expected shadow,
// highlight or face colour.
TEST_P(DisabledGlyphTest, ShapeFollowsDarkPixelsAndTheTransparentBorder) {
    const GlyphCase& c = GetParam();
    std::unique_ptr<TBitmap> source = Picture(c.picture);
    ExpectEmbossed(*MakeDisabledGlyph(*source), c.shape);
}

// The cases cover a picture with nothing drawn and a light square. They cover the same square with
// a dark centre and a picture with no transparent pixel. The last case places a 384 pixel beside a
// 383 pixel with no transparency, so only the 383 pixel enters the shape. The final lambda turns
// each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Pictures, DisabledGlyphTest,
    ::testing::Values(GlyphCase{"AllTransparent", {"...", "...", "..."}, {"...", "...", "..."}},
                      // A light pixel among light pixels stays out; its light neighbours border the
                      // transparent area and count.
                      GlyphCase{"LightCentre",
                                {".....", ".LLL.", ".LLL.", ".LLL.", "....."},
                                {".....", ".###.", ".#.#.", ".###.", "....."}},
                      GlyphCase{"DarkCentre",
                                {".....", ".LLL.", ".LDL.", ".LLL.", "....."},
                                {".....", ".###.", ".###.", ".###.", "....."}},
                      // Neighbours outside the picture are the pixel itself, never transparent.
                      GlyphCase{"NoTransparentPixel", {"LLL", "LLL", "LLL"}, {"...", "...", "..."}},
                      GlyphCase{"DarkBorderIs384",
                                {"LLLLL", "LGLgL", "LLLLL", "LLLLL", "LLLLL"},
                                {".....", "...#.", ".....", ".....", "....."}}),
    [](const ::testing::TestParamInfo<GlyphCase>& param) { return std::string(param.param.name); });

// Separate copies keep the reference pixels apart from the picture that AddDisabledGlyph changes
// in place.
TEST(DisabledGlyph, AddDisabledGlyphPutsTheDisabledPictureBesideTheOriginal) {
    std::unique_ptr<TBitmap> picture = Picture({".....", ".LLL.", ".LDL.", ".LLL.", "....."});
    TBitmap original;
    original.Assign(picture.get());
    TBitmap copy;
    copy.Assign(picture.get());
    const std::unique_ptr<TBitmap> disabled = MakeDisabledGlyph(copy);
    // The 5×5 picture becomes 10×5. Columns 0–4 keep the original and columns 5–9 hold the
    // disabled picture.
    AddDisabledGlyph(*picture);
    ASSERT_EQ(picture->Width(), 10);
    ASSERT_EQ(picture->Height(), 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(picture->Pixel(x, y), original.Pixel(x, y)) << x << "," << y;
            EXPECT_EQ(picture->Pixel(x + 5, y), disabled->Pixel(x, y)) << x << "," << y;
        }
    }
    TBitmap empty;
    // An empty picture is left empty rather than widened.
    AddDisabledGlyph(empty);
    EXPECT_TRUE(empty.Empty());
}

// FormCreate adds a disabled picture to a one-picture bit button and to a one-picture speed
// button. A speed button that already has two pictures is left untouched.
TEST_F(KvFormTest, OnePictureButtonsGetTheirDisabledPicture) {
    TfrmKvTest* form = NewForm();
    TBitmap picture(16, 16);
    picture.Fill(clSilver);
    // The single transparent corner at 0,15 makes its drawn neighbours border the transparent
    // area, so the disabled half is not all button face.
    picture.SetPixel(0, 15, kTransparent);
    auto* bitBtn = new TBitBtn(form);
    bitBtn->SetParent(form);
    bitBtn->SetGlyph(&picture);
    ASSERT_EQ(bitBtn->NumGlyphs(), 1);

    // A 32×16 picture already counts as two pictures, as the assert shows, and it must not be
    // widened again.
    TBitmap twoPictures(32, 16);
    twoPictures.Fill(clSilver);
    auto* speedBtn = new TSpeedButton(form);
    speedBtn->SetParent(form);
    speedBtn->SetGlyph(&twoPictures);
    ASSERT_EQ(speedBtn->NumGlyphs(), 2);

    auto* onePictureSpeedBtn = new TSpeedButton(form);
    onePictureSpeedBtn->SetParent(form);
    // No assert here, but after FormCreate this button's picture is 32 pixels wide and holds two
    // pictures.
    onePictureSpeedBtn->SetGlyph(&picture);

    // The expected picture is built with the same AddDisabledGlyph call, so Equals checks that
    // FormCreate used exactly that transformation.
    TBitmap expected;
    expected.Assign(&picture);
    AddDisabledGlyph(expected);

    form->FormCreate(form);

    EXPECT_EQ(bitBtn->NumGlyphs(), 2);
    EXPECT_TRUE(bitBtn->Glyph()->Equals(expected));
    // The left half keeps the original silver.
    EXPECT_EQ(bitBtn->Glyph()->Pixel(1, 1), clSilver);
    // Column 16 is column 0 of the disabled half and row 14 is just above the transparent corner,
    // so that pixel is in the shape and drawn as shadow.
    EXPECT_EQ(bitBtn->Glyph()->Pixel(16, 14), ColorToRGB(clBtnShadow));  // next to the corner
    EXPECT_EQ(onePictureSpeedBtn->NumGlyphs(), 2);
    EXPECT_EQ(onePictureSpeedBtn->Glyph()->Width(), 32);
    EXPECT_TRUE(speedBtn->Glyph()->Equals(twoPictures));
    EXPECT_EQ(speedBtn->NumGlyphs(), 2);
}

}  // namespace

// A lookup combo box of the suite's outside package: an edit carrying a lookup button it owns
// under the name "F2Button".
class TKvBtnDBCombo : public TEdit {
    KV_CLASS(TKvBtnDBCombo, TEdit)
public:
    explicit TKvBtnDBCombo(TComponent* owner) : TEdit(owner) {
        // The button is owned by the combo but never parented. It is reached only through the
        // combo's components, under this name.
        button = new TSpeedButton(this);
        button->SetName("F2Button");
    }
    TSpeedButton* button = nullptr;
};
KV_PUBLISHED(TKvBtnDBCombo) {}
KV_REGISTER_CLASS(TKvBtnDBCombo);

namespace {

// Buttons embedded in the selection panel, in the button edit and in the combo's owned "F2Button"
// each get the disabled picture. The combo whose button already has two pictures keeps its picture
// as it was.
TEST_F(KvFormTest, EmbeddedButtonsGetTheirDisabledPicture) {
    TfrmKvTest* form = NewForm();
    TBitmap picture(16, 16);
    picture.Fill(clSilver);
    picture.SetPixel(0, 15, kTransparent);
    TBitmap twoPictures(32, 16);
    twoPictures.Fill(clSilver);

    auto* panel = new TSelectPanel(form);
    panel->SetParent(form);
    const std::vector<TSpeedButton*> panelButtons{panel->OpenWinButton(), panel->DeleteButton(),
                                                  panel->ClearButton()};
    for (TSpeedButton* button : panelButtons) {
        button->SetGlyph(&picture);
        ASSERT_EQ(button->NumGlyphs(), 1);
    }
    auto* edit = new TKvBtnDBEdit(form);
    edit->SetParent(form);
    edit->Button()->SetGlyph(&picture);
    ASSERT_EQ(edit->Button()->NumGlyphs(), 1);
    auto* combo = new TKvBtnDBCombo(form);
    combo->SetParent(form);
    combo->button->SetGlyph(&picture);
    auto* comboWithTwo = new TKvBtnDBCombo(form);
    comboWithTwo->SetParent(form);
    comboWithTwo->button->SetGlyph(&twoPictures);

    TBitmap expected;
    expected.Assign(&picture);
    AddDisabledGlyph(expected);

    form->FormCreate(form);

    for (TSpeedButton* button : panelButtons) {
        EXPECT_EQ(button->NumGlyphs(), 2) << button->Name();
        EXPECT_TRUE(button->Glyph()->Equals(expected)) << button->Name();
    }
    EXPECT_EQ(edit->Button()->NumGlyphs(), 2);
    EXPECT_TRUE(edit->Button()->Glyph()->Equals(expected));
    EXPECT_EQ(combo->button->NumGlyphs(), 2);
    EXPECT_TRUE(combo->button->Glyph()->Equals(expected));
    EXPECT_EQ(comboWithTwo->button->NumGlyphs(), 2);
    EXPECT_TRUE(comboWithTwo->button->Glyph()->Equals(twoPictures));
}

// ---- language packages and strings

TEST(KvFormPackages, ChainRunsFromTheBaseFormToTheClassItself) {
    // With no owner nothing frees the form, so the test frees it itself. createNew is true here.
    auto* form = NewObject<TfrmKvTest>(nullptr, true);
    // With ancestors the chain runs from the base form to the class. Skipping the base form drops
    // "TKvForm", and without ancestors only the class itself remains.
    EXPECT_EQ(TfrmKvTest::Chain(*form, true, false),
              (std::vector<std::string>{"TKvForm", "TfrmKvTest"}));
    EXPECT_EQ(TfrmKvTest::Chain(*form, true, true), (std::vector<std::string>{"TfrmKvTest"}));
    EXPECT_EQ(TfrmKvTest::Chain(*form, false, false), (std::vector<std::string>{"TfrmKvTest"}));
    form->Free();
}

// Default settings give no package files. Showing keeps the designed caption, names the
// controller's package after the class and leaves the controller inactive.
TEST_F(KvFormTest, ShowingWithoutPackageFilesKeepsTheDesignedTexts) {
    TfrmKvTest* form = NewForm();
    form->Show();
    EXPECT_EQ(form->Caption(), "KvForm");
    EXPECT_EQ(form->LangController->LangPackageName(), "TfrmKvTest");
    EXPECT_FALSE(form->LangController->Active());
    form->Hide();
}

TEST_F(KvFormTest, LangTextFallsBackToItsDefault) {
    TfrmKvTest* form = NewForm();
    EXPECT_EQ(form->GetLangText("TfrmBaseGene", "sOption", true, "选择条件文字"), "选择条件文字");
    std::string text = "stale";
    // This overload writes into the string passed in, replacing its earlier contents with the
    // default when no package text exists.
    form->GetLangText("TfrmBaseGene", "sExeVer", text, false, "[您现在运行的是Exe版本!]");
    EXPECT_EQ(text, "[您现在运行的是Exe版本!]");
}

TEST_F(KvFormTest, LangTextReadsThePackageOfTheUsersLanguage) {
    // Interface code page 437 makes GetLangText read from the ENG folder under the client path.
    TfrmKvTest* form = NewForm({"437", "437", "936"});
    TestInstallation::Write(installation_->ClientPath() + "MultiLanguage/ENG/TfrmBaseGene.Lng",
                            "<TfrmBaseGene><LanguageStrings><sOption Msg='Condition texts'/>"
                            "<sExeVer Text='no message'/></LanguageStrings></TfrmBaseGene>");
    // The text comes from the element's "Msg" attribute. The same element's other attributes are
    // not used.
    EXPECT_EQ(form->GetLangText("TfrmBaseGene", "sOption", true, "选择条件文字"),
              "Condition texts");
    // An element without "Msg", or a package that does not exist, gives the default.
    EXPECT_EQ(form->GetLangText("TfrmBaseGene", "sExeVer", false, "[您现在运行的是Exe版本!]"),
              "[您现在运行的是Exe版本!]");
    EXPECT_EQ(form->GetLangText("TfrmBaseRpt", "sFailedReason", true, "产生报表失败! 原因: "),
              "产生报表失败! 原因: ");
}

// The packages of the chain are applied base first. The class's own package overrides the caption,
// and the base hint survives because the own package sets no hint.
TEST_F(KvFormTest, ShowingAppliesThePackagesOfTheChainInOrder) {
    TfrmKvTest* form = NewForm({"437", "437", "936"});
    const std::string folder = installation_->ClientPath() + "MultiLanguage/ENG/";
    TestInstallation::Write(folder + "TKvForm.Lng", "<TKvForm Caption='Base' Hint='Base hint'/>");
    TestInstallation::Write(folder + "TfrmKvTest.Lng", "<TfrmKvTest Caption='Own'/>");
    form->Show();
    EXPECT_EQ(form->Caption(), "Own");  // the later package wins
    EXPECT_EQ(form->Hint(), "Base hint");
    EXPECT_TRUE(form->LangController->Active());
    form->Hide();
}

// The base package is not well-formed. Showing still succeeds, the designed caption stays, the
// class's own hint applies, and a message box names the failing file.
TEST_F(KvFormTest, BrokenPackageIsReportedAndTheOthersStillApply) {
    TfrmKvTest* form = NewForm({"437", "437", "936"});
    const std::string folder = installation_->ClientPath() + "MultiLanguage/ENG/";
    TestInstallation::Write(folder + "TKvForm.Lng", "<TKvForm Caption='Broken'");
    TestInstallation::Write(folder + "TfrmKvTest.Lng", "<TfrmKvTest Hint='Own hint'/>");
    form->Show();
    EXPECT_TRUE(form->Showing());
    EXPECT_EQ(form->Caption(), "KvForm");
    EXPECT_EQ(form->Hint(), "Own hint");
    ASSERT_FALSE(Automation().Boxes().empty());
    EXPECT_NE(Automation().LastBox().Text.find(folder + "TKvForm.Lng"), std::string::npos)
        << Automation().LastBox().Text;
    // Calling ApplyLanguage directly throws on the broken package. Show reports it in a box and
    // carries on instead.
    EXPECT_THROW(form->ApplyLanguage(form, true), LanguageControllerError);
    form->Hide();
}

// With interface code page 950 the folder is MultiLanguage/CHT, and LangFolder returns it only
// once it exists. With 1252 there is no folder, even with files written for 950.
TEST_F(KvFormTest, LanguageFolderFollowsTheInterfaceCodePage) {
    installation_.emplace(TClientSettings{"936", "950", "936"});
    EXPECT_EQ(LangFolder(false), "");  // the folder is missing
    const std::string folder = installation_->ClientPath() + "MultiLanguage/CHT/";
    TestInstallation::Write(folder + "TKvForm.Lng", "<TKvForm/>");
    EXPECT_EQ(LangFolder(false), folder);
    // The old installation is destroyed before the next one is built with other settings.
    installation_.reset();
    installation_.emplace(TClientSettings{"936", "1252", "936"});
    EXPECT_EQ(LangFolder(false), "");
}

// ---- ShowDialog

struct DialogCase {
    // System code page of the installation.
    const char* sysCodePage;
    // Interface code page of the installation.
    const char* uiCodePage;
    // Exact text the message box must receive.
    const char* shownText;
};

class KvFormDialogTest : public KvFormTest, public ::testing::WithParamInterface<DialogCase> {};

// The box takes the form's caption and the buttons given. The text gets six trailing spaces in
// both cases with interface code page 936, whatever the system code page. With 437 for both it is
// left as is.
TEST_P(KvFormDialogTest, DialogTakesTheFormCaptionAndPadsOnGbSystems) {
    const DialogCase c = GetParam();
    TfrmKvTest* form = NewForm({c.sysCodePage, c.uiCodePage, "936"});
    form->SetCaption("Repairs");
    // The queued answer is what ShowDialog returns, so mrNo proves the box's result is passed
    // back.
    Automation().AnswerBox(mrNo);
    EXPECT_EQ(form->ShowDialog("Go on?", mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_EQ(Automation().LastBox().Text, c.shownText);
    EXPECT_EQ(Automation().LastBox().Caption, "Repairs");
    EXPECT_EQ(Automation().LastBox().Buttons, mbYesNoCancel);
}

INSTANTIATE_TEST_SUITE_P(CodePages, KvFormDialogTest,
                         ::testing::Values(DialogCase{"936", "936", "Go on?      "},
                                           DialogCase{"437", "936", "Go on?      "},
                                           DialogCase{"437", "437", "Go on?"}));

// Empty text returns mrNone without showing any box.
TEST_F(KvFormTest, EmptyDialogTextShowsNothing) {
    TfrmKvTest* form = NewForm();
    EXPECT_EQ(form->ShowDialog("", mtError, {mbOK}), mrNone);
    EXPECT_TRUE(Automation().Boxes().empty());
}

}  // namespace
}  // namespace kv
