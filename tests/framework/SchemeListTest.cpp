// The scheme panel as the user drives it: the list of the user's schemes for the program,
// opening, deleting and renaming in place (every refusal), and the view styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/wwClient.h"
#include "src/framework/BaseGeneSchemes.h"
#include "tests/framework/SchemeFixture.h"
#include "tests/framework/SchemeTestForm.h"

namespace kv::test {
namespace {

class SchemeList : public SchemeFixture<TfrmSchemeTest> {
protected:
    // Stores two schemes of u01 for this program, plus one of another user and one of another
    // program that the list must leave out, then loads the list.
    void SetUp() override {
        SchemeFixture::SetUp();
        Store("Beta", "edName.text;", "beta" + E);
        Store("Alpha", "edName.text;cboKind.itemindex;", "alpha" + E + "1" + E);
        Store("Other user's", "edName.text;", "x" + E, "u02");
        Store("Other program's", "edName.text;", "x" + E, "u01", "KPQX08");
        ASSERT_TRUE(form_->LoadSchemeList());
    }
    TListView& List() { return *form_->lstCondition; }
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (int i = 0; i < List().Items()->Count(); ++i)
            captions.push_back(List().Items()->Item(i)->Caption());
        return captions;
    }
    std::vector<std::string> StoredNames() {
        std::vector<std::string> names;
        for (const auto& scheme : Stored())
            names.push_back(scheme.name);
        return names;
    }
    // Throws when no caption matches, so EXPECT_NO_THROW on it checks that a row is present.
    TListItem& Item(const std::string& caption) {
        for (int i = 0; i < List().Items()->Count(); ++i)
            if (List().Items()->Item(i)->Caption() == caption) return *List().Items()->Item(i);
        throw Exception("no item " + caption);
    }
    void SelectItem(const std::string& caption) {
        Automation().Focus(List());
        List().SetSelected(&Item(caption));
    }
    // Edits the item's caption in place as the user does: opens the editor, types, Enter.
    void Rename(const std::string& caption, const std::string& text) {
        SelectItem(caption);
        ASSERT_TRUE(Item(caption).EditCaption());
        // End then 40 backspaces clear any caption up to 40 characters, twice the 20 a name may
        // have.
        Automation().PressKey(VK_END);
        for (std::size_t i = 0; i < 40; ++i)
            Automation().PressKey(VK_BACK);
        // An empty text types nothing, so Enter commits an empty caption.
        if (!text.empty()) Automation().TypeText(text);
        Automation().PressKey(VK_RETURN);
    }
    std::string LastBoxText() const {
        // Empty when no box was shown, so the refusal cases can expect an empty text.
        return Automation().Boxes().empty() ? std::string() : Trim(Automation().LastBox().Text);
    }
};

TEST_F(SchemeList, ShowsTheUsersSchemesOfTheProgramSortedWithTheirDay) {
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Alpha", "Beta"}));
    // The day column shows the stored day in the platform's short date format.
    EXPECT_EQ(Item("Alpha").SubItems()->Strings(0), DateToStr(EncodeDate(2024, 3, 5)));
    EXPECT_EQ(Item("Alpha").ImageIndex(), 0);
    EXPECT_EQ(List().ViewStyle(), vsIcon) << "the view style is kept while filling";
    EXPECT_EQ(List().Columns()->Count(), 2);
    EXPECT_EQ(List().Column(0)->Caption(), "方案名称");
    // A reload shows what another session saved; without a server the list is not touched.
    Store("Gamma");
    ASSERT_TRUE(form_->LoadSchemeList());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // Without a server the load returns false.
    form_->AppServer = Variant();
    EXPECT_FALSE(form_->LoadSchemeList());
    EXPECT_EQ(Captions().size(), 3u);
}

TEST_F(SchemeList, OpensTheSelectedScheme) {
    Automation().Click(Path("btnOpen"));
    // With nothing selected, Open neither applies a scheme nor runs the hook.
    EXPECT_EQ(form_->opened, 0) << "nothing is selected";
    SelectItem("Alpha");
    Automation().DblClick(List());
    EXPECT_EQ(form_->edName->Text(), "alpha");
    EXPECT_EQ(form_->cboKind->ItemIndex(), 1);
    EXPECT_EQ(form_->opened, 1);
    EXPECT_TRUE(Automation().Boxes().empty());
    SelectItem("Beta");
    Automation().ClickMenuItem(Path("muOperation.N2"));
    EXPECT_EQ(form_->edName->Text(), "beta");
    // A scheme gone from the cached rows opens nothing.
    Item("Beta").SetCaption("Nobody");
    SelectItem("Nobody");
    Automation().Click(Path("btnOpen"));
    // The hook did not run for the renamed row: the count is still two, from Alpha and Beta.
    EXPECT_EQ(form_->opened, 2);
}

TEST_F(SchemeList, ASchemeThatDoesNotFitTheFormIsReported) {
    // The first stored control is an item index that receives a non-number, so applying fails with
    // one box and edName stays empty.
    Store("Broken", "cboKind.itemindex;edName.text;", "no number" + E + "x" + E);
    ASSERT_TRUE(form_->LoadSchemeList());
    SelectItem("Broken");
    Automation().Click(Path("btnOpen"));
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(form_->opened, 1) << "the hook follows a failed application too";
    EXPECT_EQ(form_->edName->Text(), "");
}

TEST_F(SchemeList, DeletesAfterConfirmation) {
    SelectItem("Beta");
    // The confirmation names the scheme. No keeps it both stored and listed; Yes, through menu
    // item N3, removes it from both.
    Automation().AnswerBox(mrNo);
    Automation().Click(Path("btnDelete"));
    EXPECT_NE(LastBoxText().find("确实要删除此方案吗？Beta"), std::string::npos);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(Captions().size(), 2u);

    Automation().AnswerBox(mrYes);
    Automation().ClickMenuItem(Path("muOperation.N3"));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Alpha"}));
}

TEST_F(SchemeList, ARefusedDeleteIsRaisedAndTheListStays) {
    // Deleted behind the list's back, so the server refuses and its reason is shown while the row
    // stays.
    TAppStore(Database(), false).DeleteScheme("Beta", "u01", "KPQX07");
    SelectItem("Beta");
    Automation().AnswerBox(mrYes);
    Automation().Click(Path("btnDelete"));
    EXPECT_NE(LastBoxText().find("方案不存在"), std::string::npos) << LastBoxText();
    EXPECT_EQ(Captions().size(), 2u);
}

TEST_F(SchemeList, RenamesInPlaceOrRefuses) {
    struct Case {
        std::string text;
        std::string box;  // the refusal shown, empty for none
        bool renamed;
    };
    // Blank and empty names are refused. Length counts each CJK character as two: ten of them plus
    // a letter is 21 and is refused, ten alone is 20 and passes. An existing name is refused, and
    // the same name makes no call.
    const std::vector<Case> cases{
        {"  ", "方案名不可空白!", false},
        {"", "方案名不可空白!", false},
        {"ABCDEFGHIJKLMNOPQRSTU", "方案名长度不可大于20!", false},
        {"一二三四五六七八九十A", "方案名长度不可大于20!", false},
        {"Beta", "此方案名称已经存在！", false},
        {"Alpha", "", false},  // the same name: no call
        {"beta", "", true},    // letter case makes another name
        {"ABCDEFGHIJKLMNOPQRST", "", true},
        {"一二三四五六七八九十", "", true},
        {" Alpha ", "", true},  // blanks are kept
    };
    for (const Case& c : cases) {
        Automation().ClearRecords();
        Rename("Alpha", c.text);
        EXPECT_EQ(LastBoxText(), c.box) << c.text;
        // Sorted to match the order in which Stored returns the names.
        std::vector<std::string> expected{c.renamed ? c.text : "Alpha", "Beta"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(StoredNames(), expected) << c.text;
        EXPECT_EQ(Captions().size(), 2u);
        if (c.renamed) {
            EXPECT_NO_THROW(Item(c.text)) << c.text;
            // The cached row follows: the scheme opens by its new name without a reload.
            SelectItem(c.text);
            Automation().Click(Path("btnOpen"));
            EXPECT_EQ(form_->edName->Text(), "alpha") << c.text;
            form_->edName->SetText("");
            // Back to the old name for the next case.
            Rename(c.text, "Alpha");
            EXPECT_EQ(LastBoxText(), "");
        } else {
            EXPECT_NO_THROW(Item("Alpha")) << c.text;
        }
    }
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha", "Beta"}));
}

// The server refuses what the list could not know: a scheme gone since the list was loaded, a
// name another session took meanwhile.
TEST_F(SchemeList, ARenameTheServerRefusesRevertsAndIsRaised) {
    struct Case {
        std::string name;
        std::string reason;
    };
    Store("Gamma");
    for (const Case& c : {Case{"Gamma", "方案已经存在"}, Case{"Delta", "方案不存在"}}) {
        // Gamma already exists, so the first rename is refused. Before the second, Alpha is
        // deleted behind the list, so the server finds no scheme. Each time two boxes come up, a
        // general failure and then the reason, and the caption reverts.
        if (c.name == "Delta") TAppStore(Database(), false).DeleteScheme("Alpha", "u01", "KPQX07");
        Automation().ClearRecords();
        Rename("Alpha", c.name);
        ASSERT_EQ(Automation().Boxes().size(), 2u) << c.name;
        EXPECT_EQ(Trim(Automation().Boxes()[0].Text), "更改方案名失败!");
        EXPECT_NE(Automation().Boxes()[1].Text.find(c.reason), std::string::npos) << c.name;
        EXPECT_EQ(Captions(), (std::vector<std::string>{"Alpha", "Beta"})) << c.name;
    }
    // Alpha is gone after the second case; Gamma remains stored though not listed.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Beta", "Gamma"}));
}

TEST_F(SchemeList, ViewStyles) {
    const std::vector<std::pair<TViewStyle, const char*>> cycle{{vsSmallIcon, "N8"},
                                                                {vsList, "N9"},
                                                                {vsReport, "N10"},
                                                                {vsIcon, "N7"},
                                                                {vsSmallIcon, "N8"}};
    for (const auto& [style, item] : cycle) {
        // Each click moves to the next style and checks its menu item; after vsIcon the cycle
        // wraps to vsSmallIcon.
        Automation().Click(Path("ToolButton1"));
        EXPECT_EQ(List().ViewStyle(), style) << item;
        EXPECT_TRUE(form_->FindComponentAs<TMenuItem>(item)->Checked()) << item;
    }
    // The menu sets a style directly and unchecks the other items.
    Automation().ClickMenuItem(Path("mnList.N10"));
    EXPECT_EQ(List().ViewStyle(), vsReport);
    EXPECT_FALSE(form_->FindComponentAs<TMenuItem>("N8")->Checked());
    EXPECT_EQ(Captions().size(), 2u);
}

}  // namespace
}  // namespace kv::test
