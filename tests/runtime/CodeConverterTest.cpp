// The code-page converter with the real language-conversion library: the modes of the
// configuration, the conversions of texts and variant arrays, a whole form, the message dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Variant.h"
#include "platform/ui/Aligrid.h"
#include "platform/ui/Automation.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemFonts.h"
#include "src/runtime/CodeConverter.h"
#include "tests/platform/ui/UiTestFixture.h"
#include "tests/runtime/RuntimeTestSupport.h"

namespace kv {
namespace {

using test::ScopedEnv;
using test::ScratchDir;
using test::WriteWholeFile;

// Checks the code-page converter end to end against the real language-conversion library. Each
// test writes a registry file pointing the client and server paths at a scratch App folder, and a
// VelmarC.ini holding the interface and database code pages. The system code page is exported
// through KV_ACP, and every test does this before it creates the converter. The tests cover the
// modes chosen, whether the library loads, text and variant conversions, font charsets, the
// message dialog and the conversion of a whole form. TCodePages defaults all three pages to 936,
// so an empty brace list gives the plain simplified setup.
struct TCodePages {
    std::string sys = "936";
    std::string ui = "936";
    std::string db = "936";
};

// A client installation with the code pages given, in a scratch folder.
class CodeConverterTest : public test::UiTest {
protected:
    // Scratch folder holding registry.ini and the App/ client folder; both files are rewritten by
    // each Install.
    ScratchDir dir_;
    // Held in unique_ptr so a second Install can drop the previous override and set a new one.
    std::unique_ptr<ScopedEnv> registry_;
    std::unique_ptr<ScopedEnv> acp_;

    // Writes the registry section whose ClientPath and ServerPath both name dir_/App/, then that
    // folder's VelmarC.ini with only the UI and DB pages. The system page never goes into a file.
    void Install(const TCodePages& pages) {
        const std::string root = dir_ / "App/";
        std::filesystem::create_directories(root);
        WriteWholeFile(dir_ / "registry.ini",
                       "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Velmar]\n"
                       "ClientPath=" +
                           root + "\nServerPath=" + root + "\n");
        WriteWholeFile(root + "VelmarC.ini",
                       "[CodePage]\nUICodePage=" + pages.ui + "\nDBCodePage=" + pages.db + "\n");
        // The previous values go first: they restore what was before them.
        acp_.reset();
        registry_.reset();
        registry_ = std::make_unique<ScopedEnv>("KV_REGISTRY_FILE", dir_ / "registry.ini");
        // The system code page reaches the converter only through this variable, not through
        // VelmarC.ini.
        acp_ = std::make_unique<ScopedEnv>("KV_ACP", pages.sys);
    }
    // Installs first, then creates the converter. With the default null owner, the returned
    // pointer is its only owner.
    std::unique_ptr<TCodeConverter> Converter(const TCodePages& pages,
                                              TComponent* owner = nullptr) {
        Install(pages);
        return std::make_unique<TCodeConverter>(owner);
    }
};

// ---------------------------------------------------------------------------------------------
// The library

TEST_F(CodeConverterTest, TranslatorConvertsWordsThroughThePhraseTables) {
    const TTranslator translator;
    struct Case {
        const char* simplified;
        const char* traditional;
    };
    // Words whose characters map differently than they do alone (发 in 头发 and 发展, 干 in 干部).
    for (const Case c :
         {Case{"头发", "頭髮"}, Case{"发展", "發展"}, Case{"干部", "幹部"},
          Case{"维修单清单", "維修單清單"}, Case{"后面的系统设置", "後面的系統設置"}}) {
        // One string serves both directions, so each conversion must replace out's contents;
        // appending would break the second check.
        std::string out;
        translator.GBToBIG5Text(c.simplified, out);
        EXPECT_EQ(out, c.traditional);
        translator.BIG5ToGBText(c.traditional, out);
        EXPECT_EQ(out, c.simplified);
    }
}

TEST_F(CodeConverterTest, TranslatorKeepsWhatIsNoChineseText) {
    const TTranslator translator;
    std::string out;
    translator.GBToBIG5Text("Repair order 2024-01-05", out);
    EXPECT_EQ(out, "Repair order 2024-01-05");
    // Malformed bytes and NUL stay in place; the text around them is converted.
    const std::string mixed = std::string("\xff头发") + '\0' + "发展\xe5";
    translator.GBToBIG5Text(mixed, out);
    EXPECT_EQ(out, std::string("\xff頭髮") + '\0' + "發展\xe5");
    // out still holds the previous result here, so an empty input must clear it.
    translator.GBToBIG5Text("", out);
    EXPECT_EQ(out, "");
}

TEST_F(CodeConverterTest, TranslatorReportsAMissingOrIncompleteLibrary) {
    try {
        // The error text names the library file asked for.
        TTranslator missing("NoSuchKvlanguage.dll");
        FAIL() << "a missing library was loaded";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Load Library NoSuchKvlanguage.dll Error!");
    }
    // The glyph library is a real library without the two conversions.
    try {
        // Loads but lacks both conversion entry points, which gives a different message from a
        // missing file.
        TTranslator incomplete(KV_BIN_DIR "/PnResD5.so");
        FAIL() << "a library without the conversions was accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Get Library Procedure Address Error!");
    }
}

// ---------------------------------------------------------------------------------------------
// Configuration and modes

TEST_F(CodeConverterTest, ModesFollowTheConfigurationAndLoadTheLibraryOnlyWhenNeeded) {
    // ui and db are the expected mode numbers; library tells whether a translator must be loaded.
    struct Case {
        TCodePages pages;
        int ui;
        int db;
        bool library;
    };
    // In this table the library is loaded in each case with 950 among the pages, and in none of
    // the others. For example, sys 950, UI 936, DB 950 gives UI mode 4 and DB mode 1, while an
    // all-437 setup behaves like all-936.
    for (const Case& c :
         {Case{{"936", "936", "936"}, 0, 0, false}, Case{{"437", "437", "437"}, 0, 0, false},
          Case{{"950", "950", "950"}, 2, 0, true}, Case{{"936", "950", "936"}, 2, 2, true},
          Case{{"950", "936", "936"}, 4, 0, true}, Case{{"950", "936", "950"}, 4, 1, true},
          // A BIG5 database under a GB interface on a GB system still converts.
          Case{{"936", "936", "950"}, 0, 1, true}}) {
        const auto converter = Converter(c.pages);
        // The streamed code pages name the failing case in the test output.
        EXPECT_EQ(converter->UIConvertMode(), c.ui) << c.pages.sys << c.pages.ui << c.pages.db;
        EXPECT_EQ(converter->DBConvertMode(), c.db) << c.pages.sys << c.pages.ui << c.pages.db;
        EXPECT_EQ(converter->Translator() != nullptr, c.library) << c.pages.sys << c.pages.ui;
        EXPECT_EQ(converter->SysCodePage(), c.pages.sys == "437" ? "437" : c.pages.sys);
        EXPECT_EQ(converter->UICodePage(), c.pages.ui);
        EXPECT_EQ(converter->DBCodePage(), c.pages.db);
    }
}

TEST_F(CodeConverterTest, ModeZeroPassesEverythingUnchanged) {
    // All three pages are 936, mode 0, where the mode table loads no library. Here even the direct
    // GBToBig5 call hands back its input.
    const auto converter = Converter({});
    const Variant text("头发");
    EXPECT_EQ(converter->DBToUI(text), text);
    EXPECT_EQ(converter->UIToDB(text), text);
    EXPECT_EQ(converter->DesignToUI(text), text);
    std::string out;
    converter->GBToBig5("头发", out);
    EXPECT_EQ(out, "头发");
}

TEST_F(CodeConverterTest, DatabaseTextsConvertBothWaysByTheDatabaseMode) {
    struct Case {
        TCodePages pages;
        const char* fromDb;  // what the database holds
        const char* toUi;    // what the interface shows
    };
    // DB mode 1 turns traditional stored text into simplified display text and back. Mode 2 does
    // the reverse, turning simplified stored text into traditional display.
    for (const Case& c : {Case{{"936", "936", "950"}, "維修部門", "维修部门"},     // mode 1
                          Case{{"950", "936", "950"}, "維修部門", "维修部门"},     // mode 1
                          Case{{"936", "950", "936"}, "维修部门", "維修部門"}}) {  // mode 2
        const auto converter = Converter(c.pages);
        EXPECT_EQ(converter->DBToUI(Variant(c.fromDb)).AsString(), c.toUi);
        EXPECT_EQ(converter->UIToDB(Variant(c.toUi)).AsString(), c.fromDb);
    }
}

TEST_F(CodeConverterTest, DesignedTextsConvertOnlyForATraditionalInterface) {
    // Designed texts are simplified. A traditional interface converts them on the way to the
    // screen and back on the way to the design.
    const auto traditional = Converter({"950", "950", "950"});
    EXPECT_EQ(traditional->DesignToUI(std::string("头发")), "頭髮");
    EXPECT_EQ(traditional->UIToDesign(Variant("頭髮")).AsString(), "头发");
    // Sys 950 with UI 936: designed texts pass unchanged in both directions, even a traditional
    // text given to UIToDesign.
    const auto mode4 = Converter({"950", "936", "936"});
    EXPECT_EQ(mode4->DesignToUI(std::string("头发")), "头发");
    EXPECT_EQ(mode4->UIToDesign(Variant("頭髮")).AsString(), "頭髮");
}

// ---------------------------------------------------------------------------------------------
// Variant values

TEST_F(CodeConverterTest, ConvertVarFollowsArraysAndKeepsOtherValues) {
    const auto converter = Converter({"950", "950", "950"});
    Variant result;
    // Two dimensions: every cell, whatever its bounds.
    Variant grid = VarArrayCreate({1, 2, 0, 1}, varVariant);
    grid.Put(1, 0, Variant("头发"));
    grid.Put(1, 1, Variant("发展"));
    // A number is copied unchanged into the result cell.
    grid.Put(2, 0, Variant(7));
    // A wide string must come back as varOleStr, not as a narrow string.
    grid.Put(2, 1, Variant::Wide("维修"));
    converter->ConvertVar(kGbToBig5, grid, result);
    EXPECT_EQ(result.Get(1, 0).AsString(), "頭髮");
    EXPECT_EQ(result.Get(1, 1).AsString(), "發展");
    EXPECT_EQ(result.Get(2, 0), Variant(7));
    EXPECT_EQ(VarType(result.Get(2, 1)), varOleStr) << "a wide text stays wide";
    EXPECT_EQ(result.Get(2, 1).AsString(), "維修");
    // The converted array goes to result; the source array keeps its texts.
    EXPECT_EQ(grid.Get(1, 0).AsString(), "头发") << "the value itself is left alone";
    // One dimension, nested: the job array's shape.
    const Variant job = VarArrayOf({VarArrayOf({"头发", 3}), "发展", Variant::Null()});
    converter->ConvertVar(kGbToBig5, job, result);
    EXPECT_EQ(result.Get(0).Get(0).AsString(), "頭髮");
    EXPECT_EQ(result.Get(0).Get(1), Variant(3));
    EXPECT_EQ(result.Get(1).AsString(), "發展");
    EXPECT_TRUE(result.Get(2).IsNull());
    // Source and result are the same variant, so an in-place call must work.
    converter->ConvertVar(kBig5ToGb, result, result);
    EXPECT_EQ(result.Get(0).Get(0).AsString(), "头发");
    // Empty, null and unknown directions give the value back.
    converter->ConvertVar(kGbToBig5, Variant(), result);
    EXPECT_TRUE(result.IsEmpty());
    converter->ConvertVar(kGbToBig5, Variant::Null(), result);
    EXPECT_TRUE(result.IsNull());
    converter->ConvertVar(3, Variant("头发"), result);
    EXPECT_EQ(result.AsString(), "头发");
}

// ---------------------------------------------------------------------------------------------
// Fonts and the message dialog

TEST_F(CodeConverterTest, FontCharsetFollowsTheMode) {
    struct Case {
        int mode;
        const char* name;
        int charset;
    };
    // Each font starts as Tahoma/ANSI. Modes 0, 1 and 4 give SimSun with the GB2312 charset, and
    // modes 2 and 3 give SimSun with Big5. Mode 5 leaves the font exactly as it was.
    for (const Case c : {Case{0, "SimSun", GB2312_CHARSET}, Case{1, "SimSun", GB2312_CHARSET},
                         Case{4, "SimSun", GB2312_CHARSET}, Case{2, "SimSun", CHINESEBIG5_CHARSET},
                         Case{3, "SimSun", CHINESEBIG5_CHARSET}, Case{5, "Tahoma", ANSI_CHARSET}}) {
        TFont font;
        font.SetName("Tahoma");
        font.SetCharset(ANSI_CHARSET);
        TCodeConverter::SetFontCharset(c.mode, &font);
        EXPECT_EQ(font.Name(), c.name) << c.mode;
        EXPECT_EQ(font.Charset(), c.charset) << c.mode;
    }
    TCodeConverter::SetFontCharset(2, nullptr);  // nothing to do, no failure
}

TEST_F(CodeConverterTest, DesktopFontNamesMapToInstalledFamilies) {
    // The Chinese desktop name and any letter case of SimSun map to the same family. A name with
    // no mapping, such as Noto Sans, passes through unchanged.
    EXPECT_EQ(FontFamilyFor("SimSun"), "WenQuanYi Zen Hei");
    EXPECT_EQ(FontFamilyFor("宋体"), "WenQuanYi Zen Hei");
    EXPECT_EQ(FontFamilyFor("simsun"), "WenQuanYi Zen Hei");
    EXPECT_EQ(FontFamilyFor("Tahoma"), "DejaVu Sans");
    EXPECT_EQ(FontFamilyFor("Noto Sans"), "Noto Sans");
}

TEST_F(CodeConverterTest, MessageDialogGetsSixBlanksOnASimplifiedSystem) {
    struct Case {
        TCodePages pages;
        std::string shown;
    };
    // The six blanks follow the interface page, not the system page: sys 950 with UI 936 still
    // gets them, and an all-950 setup gets none.
    for (const Case& c :
         {Case{{"936", "936", "936"}, "头发      "}, Case{{"950", "936", "936"}, "头发      "},
          Case{{"950", "950", "950"}, "头发"}}) {
        Install(c.pages);
        auto* form = NewObject<TForm>(&Application(), true);
        form->SetCaption("维修单清单");
        form->SetWindowState(wsMinimized);
        auto* converter = NewObject<TCodeConverter>(form);
        // The answer is queued before the dialog opens, so the dialog returns mrOk without
        // waiting.
        Automation().AnswerBox(mrOk);
        EXPECT_EQ(converter->ShowMessageDlg("头发", mtInformation, {mbOK}), mrOk);
        EXPECT_EQ(Automation().LastBox().Text, c.shown);
        // The box takes the owning form's caption as its title, unconverted.
        EXPECT_EQ(Automation().LastBox().Caption, "维修单清单");
        // A minimized owner form is restored to normal before the box appears.
        EXPECT_EQ(form->WindowState(), wsNormal);
        // An empty text shows no box and returns 0 instead of a modal result.
        EXPECT_EQ(converter->ShowMessageDlg("", mtInformation, {mbOK}), 0);
        EXPECT_EQ(Automation().Boxes().size(), 1u) << "an empty text shows nothing";
        // Cleared so the next case's box count starts from zero.
        Automation().ClearRecords();
        // Freeing the form also frees the converter it owns.
        form->Free();
    }
}

// ---------------------------------------------------------------------------------------------
// A whole form

class ConvertFormTest : public CodeConverterTest {
protected:
    // Every pointer below is owned by form_, so they all become invalid when the form is freed.
    TForm* form_ = nullptr;
    TLabel* label_ = nullptr;
    TComboBox* dropDown_ = nullptr;
    TComboBox* list_ = nullptr;
    TComboBox* simple_ = nullptr;
    TListBox* listBox_ = nullptr;
    TMemo* memo_ = nullptr;
    TStatusBar* status_ = nullptr;
    TListView* listView_ = nullptr;
    TStringAlignGrid* aligned_ = nullptr;
    TStringGrid* grid_ = nullptr;
    TPopupMenu* menu_ = nullptr;

    // Creates a component owned and named on form_. Only controls get a parent, since a popup menu
    // is a component but not a control.
    template <class C>
    C* Add(const char* name) {
        auto* control = NewObject<C>(form_);
        control->SetName(name);
        if constexpr (std::is_base_of_v<TControl, C>) control->SetParent(form_);
        return control;
    }

    // The form with one control of each kind, every text designed in simplified characters.
    void Build() {
        form_ = FixtureForm(NewObject<TForm>(&Application(), true));
        form_->SetName("frmTest");
        form_->SetCaption("维修单清单");
        form_->SetHint("维修部门");
        label_ = Add<TLabel>("lblDept");
        label_->SetCaption("维修部门");
        label_->SetHint("选择维修部门");
        label_->Font()->SetName("宋体");
        dropDown_ = Add<TComboBox>("cboDrop");
        dropDown_->Items()->SetText("头发\n发展\n");
        dropDown_->SetItemIndex(1);
        list_ = Add<TComboBox>("cboList");
        list_->SetStyle(csDropDownList);
        list_->Items()->SetText("全部\n已审核\n");
        simple_ = Add<TComboBox>("cboSimple");
        simple_->SetStyle(csSimple);
        simple_->Items()->SetText("全部\n");
        listBox_ = Add<TListBox>("lbNames");
        listBox_->Items()->SetText("维修\n");
        memo_ = Add<TMemo>("meNote");
        memo_->Lines()->SetText("第一行\n后面\n");
        status_ = Add<TStatusBar>("sbMain");
        status_->Panels()->Add()->SetText("就绪");
        listView_ = Add<TListView>("lvItems");
        listView_->Columns()->Add()->SetCaption("方案名称");
        TListItem* item = listView_->Items()->Add();
        item->SetCaption("头发");
        item->SubItems()->Add("发展");
        aligned_ = Add<TStringAlignGrid>("sgUsers");
        aligned_->SetColCount(2);
        aligned_->SetRowCount(2);
        aligned_->SetCells(0, 0, "用户");
        aligned_->SetHintCell(1, 1, "邮件地址");
        aligned_->ColFont(1)->SetName("Tahoma");
        grid_ = Add<TStringGrid>("sgPlain");
        grid_->SetColCount(1);
        grid_->SetRowCount(1);
        grid_->SetCells(0, 0, "报表");
        menu_ = Add<TPopupMenu>("pmList");
    }
};

// With everything at 950, every designed text is converted, including list view, grid cells and
// hint cells. Combos become owner-drawn fixed, and the drop-down list then selects item 0 while
// the simple combo keeps its style and -1. The list box and popup menu become owner-drawn, and the
// global hint font takes the Big5 charset.
TEST_F(ConvertFormTest, TraditionalInterfaceConvertsEveryText) {
    Install({"950", "950", "950"});
    Build();
    auto* converter = NewObject<TCodeConverter>(form_);
    converter->ConvertForm(form_, nullptr, true);
    EXPECT_EQ(form_->Caption(), "維修單清單");
    EXPECT_EQ(form_->Hint(), "維修部門");
    EXPECT_EQ(label_->Caption(), "維修部門");
    EXPECT_EQ(label_->Hint(), "選擇維修部門");
    EXPECT_EQ(label_->Font()->Name(), "SimSun");
    EXPECT_EQ(label_->Font()->Charset(), CHINESEBIG5_CHARSET);
    EXPECT_EQ(HintFont()->Charset(), CHINESEBIG5_CHARSET);
    EXPECT_EQ(dropDown_->Items()->Strings(0), "頭髮");
    EXPECT_EQ(dropDown_->Items()->Strings(1), "發展");
    EXPECT_EQ(dropDown_->ItemIndex(), 1) << "the selection survives the new items";
    EXPECT_EQ(dropDown_->Text(), "發展");
    EXPECT_EQ(dropDown_->Style(), csOwnerDrawFixed);
    EXPECT_EQ(list_->Style(), csOwnerDrawFixed);
    EXPECT_EQ(list_->ItemIndex(), 0) << "an owner-drawn list selects its first item";
    EXPECT_EQ(list_->Items()->Strings(1), "已審核");
    EXPECT_EQ(simple_->Style(), csSimple);
    EXPECT_EQ(simple_->ItemIndex(), -1);
    EXPECT_EQ(listBox_->Style(), lbOwnerDrawFixed);
    EXPECT_EQ(listBox_->Items()->Strings(0), "維修");
    EXPECT_EQ(memo_->Lines()->Strings(1), "後面");
    EXPECT_EQ(status_->Panels()->Items(0)->Text(), "就緒");
    EXPECT_EQ(listView_->Columns()->Items(0)->Caption(), "方案名稱");
    EXPECT_EQ(listView_->Items()->Item(0)->Caption(), "頭髮");
    EXPECT_EQ(listView_->Items()->Item(0)->SubItems()->Strings(0), "發展");
    EXPECT_EQ(aligned_->Cells(0, 0), "用戶");
    EXPECT_EQ(aligned_->HintCell(1, 1), "郵件地址");
    EXPECT_EQ(aligned_->ColFont(1)->Charset(), CHINESEBIG5_CHARSET);
    EXPECT_EQ(grid_->Cells(0, 0), "報表");
    EXPECT_TRUE(menu_->OwnerDraw());
}

// Sys 950 with UI 936: only the form caption is converted, since the title bar follows the system
// page. Fonts switch to SimSun with GB2312. The drop-down becomes owner-drawn variable here
// against fixed under 950, and the drop-down list keeps -1 instead of moving to 0.
TEST_F(ConvertFormTest, SimplifiedInterfaceOnATraditionalSystemKeepsTextsAndSwitchesFonts) {
    Install({"950", "936", "936"});
    Build();
    auto* converter = NewObject<TCodeConverter>(form_);
    converter->ConvertForm(form_, nullptr, true);
    EXPECT_EQ(form_->Caption(), "維修單清單") << "the title bar uses the system's code page";
    EXPECT_EQ(form_->Hint(), "维修部门");
    EXPECT_EQ(label_->Caption(), "维修部门");
    EXPECT_EQ(label_->Font()->Name(), "SimSun");
    EXPECT_EQ(label_->Font()->Charset(), GB2312_CHARSET);
    EXPECT_EQ(dropDown_->Style(), csOwnerDrawVariable) << "the style group, not the class step";
    EXPECT_EQ(list_->Style(), csOwnerDrawFixed);
    EXPECT_EQ(list_->ItemIndex(), -1);
    EXPECT_EQ(listView_->Items()->Item(0)->Caption(), "头发") << "mode 4 skips class texts";
    EXPECT_EQ(grid_->Cells(0, 0), "报表");
    EXPECT_TRUE(menu_->OwnerDraw());
}

// With all pages 936, nothing changes: texts, the font name, combo styles and the menu's
// owner-draw flag stay as designed.
TEST_F(ConvertFormTest, ModeZeroWithoutLibraryConvertsNothing) {
    Install({});
    Build();
    auto* converter = NewObject<TCodeConverter>(form_);
    converter->ConvertForm(form_, nullptr, true);
    EXPECT_EQ(form_->Caption(), "维修单清单");
    EXPECT_EQ(label_->Font()->Name(), "宋体");
    EXPECT_EQ(dropDown_->Style(), csDropDown);
    EXPECT_FALSE(menu_->OwnerDraw());
}

// Each exception is a component name, optionally followed by \x03 and the properties to keep. The
// upper-case LBLDEPT still matches lblDept, so names match regardless of case. The label's caption
// is still converted, and its font still switches, which clears ParentFont. Passing false as the
// last argument leaves the grids alone, while the list view is converted anyway.
TEST_F(ConvertFormTest, ExceptionsKeepTheNamedPropertiesOrTheWholeComponent) {
    Install({"950", "950", "950"});
    Build();
    label_->SetParentFont(true);
    auto* converter = NewObject<TCodeConverter>(form_);
    TStringList exceptions;
    exceptions.Add("LBLDEPT\x03Hint");  // "Hint" covers the hint only
    exceptions.Add("meNote");           // no properties: left alone
    converter->ConvertForm(form_, &exceptions, false);
    EXPECT_EQ(label_->Caption(), "維修部門");
    EXPECT_EQ(label_->Hint(), "选择维修部门");
    EXPECT_FALSE(label_->ParentFont());
    EXPECT_EQ(memo_->Lines()->Strings(1), "后面");
    // The converter keeps both exception entries as it was given them.
    EXPECT_EQ(converter->ExceptionList()->Count(), 2);
    EXPECT_EQ(grid_->Cells(0, 0), "报表") << "grids only when asked";
    EXPECT_EQ(listView_->Items()->Item(0)->Caption(), "頭髮");
}

}  // namespace
}  // namespace kv
