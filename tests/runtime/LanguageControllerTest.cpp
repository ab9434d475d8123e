// Language packages: the message lookup, the controller's opening and closing, and the reader
// writing a package into a form's components (property paths, indexes, list views, combo
// boxes, identifiers, exclusions and bad input).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "src/runtime/LangCommon.h"
#include "src/runtime/LanguageController.h"
#include "tests/runtime/RuntimeTestSupport.h"

namespace kv {
namespace {

using test::ScratchDir;
using test::WriteWholeFile;

// ---- ReadLangMsg

class ReadLangMsgTest : public ::testing::Test {
protected:
    // Checks language packages: XML documents whose elements, named after components, carry
    // property values as attributes. ReadLangMsg looks up one Msg attribute by element name.
    // TKvLangController opens a package from its XMLText or package file and raises
    // LanguageControllerError when it can't. Its reader sets each named property on a form's
    // components. Read writes the package, presets the answer to "stale" so an untouched result
    // would show, and returns what the lookup left.
    std::string Read(const std::string& xml, const std::string& ident) {
        WriteWholeFile(file_, xml);
        std::string text = "stale";
        ReadLangMsg(file_, ident, "default", text);
        return text;
    }
    ScratchDir dir_;
    // Built from dir_, so it must stay declared after it.
    std::string file_ = dir_ / "TfrmX.Lng";
};

TEST_F(ReadLangMsgTest, AnswersTheMsgOfTheFirstElementOfThatNameThatHasOne) {
    // Two sLater elements: the first has no Msg, so the lookup takes the second.
    const std::string xml =
        "<TfrmX><strings><sOption Msg='Condition texts'/><sNone Text='x'/>"
        "<sLater/><sLater Msg='second'/></strings></TfrmX>";
    EXPECT_EQ(Read(xml, "sOption"), "Condition texts");
    EXPECT_EQ(Read(xml, "sNone"), "default");  // no Msg attribute
    EXPECT_EQ(Read(xml, "sMissing"), "default");
    EXPECT_EQ(Read(xml, "sLater"), "second");  // what "//sLater/@Msg" selects first
    EXPECT_EQ(Read(xml, ""), "default");
}

TEST_F(ReadLangMsgTest, UnreadableOrMissingPackagesAnswerTheDefault) {
    // An unclosed element, an empty file and a Msg longer than kMaxLangValueLength all fall back
    // to the default, as does a file that does not exist.
    EXPECT_EQ(Read("<TfrmX><sOption Msg='x'></TfrmX>", "sOption"), "default");
    EXPECT_EQ(Read("", "sOption"), "default");
    EXPECT_EQ(Read("<a Msg='" + std::string(kMaxLangValueLength + 1, 'x') + "'/>", "a"), "default");
    std::string text;
    ReadLangMsg(dir_ / "absent.Lng", "sOption", "默认", text);
    EXPECT_EQ(text, "默认");
}

// ---- the controller

class LangControllerTest : public ::testing::Test {
protected:
    // Created without an owner, so the destructor must free it.
    LangControllerTest() : controller_(NewObject<TKvLangController>(nullptr)) {
        controller_->SetName("LangController");
    }
    ~LangControllerTest() override { controller_->Free(); }

    // The text must be set before activation, since opening reads it.
    void OpenText(const std::string& xml) {
        controller_->XMLText()->SetText(xml);
        controller_->SetActive(true);
    }

    TKvLangController* controller_;
};

class EventLog : public TObject {
    KV_CLASS(EventLog, TObject)
public:
    void BeforeOpen(TObject*) { Lines.push_back("BeforeOpen"); }
    void AfterOpen(TObject*) { Lines.push_back("AfterOpen"); }
    void BeforeClose(TObject*) { Lines.push_back("BeforeClose"); }
    void AfterClose(TObject*) { Lines.push_back("AfterClose"); }
    // A node that is not a TLangNode is logged as "?", so a wrong argument shows up in the
    // expected lines.
    void BeforeLoad(TComponent* component, TObject* node) {
        auto* xml = dynamic_cast<TLangNode*>(node);
        Lines.push_back("BeforeLoad " + component->Name() + " " +
                        (xml != nullptr ? xml->Node.name() : "?"));
    }
    void AfterLoad(TComponent* component, TObject*) {
        Lines.push_back("AfterLoad " + component->Name());
    }
    std::vector<std::string> Lines;
};
KV_PUBLISHED(EventLog) {}

TEST_F(LangControllerTest, OpensAndClosesWithItsEvents) {
    EventLog log;
    controller_->BeforeOpen = TNotifyEvent(&log, &EventLog::BeforeOpen);
    controller_->AfterOpen = TNotifyEvent(&log, &EventLog::AfterOpen);
    controller_->BeforeClose = TNotifyEvent(&log, &EventLog::BeforeClose);
    controller_->AfterClose = TNotifyEvent(&log, &EventLog::AfterClose);
    EXPECT_FALSE(controller_->Active());
    // The reader is only available while the controller is open.
    EXPECT_THROW(controller_->GetReader(), LanguageControllerError);
    OpenText("<TfrmX Caption='Orders'/>");
    EXPECT_TRUE(controller_->Active());
    EXPECT_NE(controller_->GetReader(), nullptr);
    // A second activation fires no events, so the log holds exactly one open pair and one close
    // pair.
    controller_->SetActive(true);  // already open: nothing happens
    controller_->SetActive(false);
    EXPECT_FALSE(controller_->Active());
    EXPECT_EQ(log.Lines,
              (std::vector<std::string>{"BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose"}));
}

TEST_F(LangControllerTest, OpeningWithoutTextOrFileNamesTheMissingFile) {
    try {
        controller_->SetActive(true);
        FAIL() << "opened without a package";
    } catch (const LanguageControllerError& error) {
        // With neither XML text nor a package file, opening fails and the controller stays closed.
        EXPECT_EQ(error.Message(), "Cannot Find File !");
    }
    EXPECT_FALSE(controller_->Active());
}

TEST_F(LangControllerTest, MalformedPackageRaisesWithTheFileAndTheParsersReason) {
    ScratchDir dir;
    const std::string file = dir / "TfrmX.Lng";
    WriteWholeFile(file, "<TfrmX><btnOk Caption='OK'></TfrmX>");
    controller_->SetPackageFile(file);
    try {
        controller_->SetActive(true);
        FAIL() << "a malformed package opened";
    } catch (const LanguageControllerError& error) {
        // The message names the package file and carries the parser's reason, here a tag mismatch.
        EXPECT_NE(error.Message().find(file), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find("mismatch"), std::string::npos) << error.Message();
    }
    EXPECT_FALSE(controller_->Active());
    EXPECT_THROW(controller_->GetReader(), LanguageControllerError);
    controller_->SetPackageFile(dir / "absent.Lng");
    EXPECT_THROW(controller_->SetActive(true), LanguageControllerError);
}

TEST_F(LangControllerTest, ChangingThePackageClosesAndEmptiesTheText) {
    OpenText("<TfrmX/>");
    controller_->SetLangPackageName("TfrmBaseGene");
    EXPECT_FALSE(controller_->Active());
    EXPECT_EQ(controller_->XMLText()->Count(), 0);
    // Changing the package name closes the controller, empties its text and points the file at
    // that name plus .Lng in LangFolder(false).
    EXPECT_EQ(controller_->PackageFile(), LangFolder(false) + "TfrmBaseGene.Lng");
}

TEST_F(LangControllerTest, ActiveWhileLoadingWaitsForLoaded) {
    controller_->XMLText()->SetText("<TfrmX/>");
    controller_->IncludeState(csLoading);
    // While loading, activation is only recorded as pending. Loaded() then opens the controller.
    controller_->SetActive(true);
    EXPECT_TRUE(controller_->PendingActive());
    EXPECT_FALSE(controller_->Active());
    controller_->Loaded();
    EXPECT_TRUE(controller_->Active());
}

// ---- the reader on a form

class LangReaderTest : public ::testing::Test {
protected:
    LangReaderTest() : form_(NewObject<TForm>(nullptr, true)) {
        form_->SetName("frmOrders");
        form_->SetCaption("维修单");
        combo_ = Make<TComboBox>("cboState");
        combo_->Items()->Add("未完工");
        combo_->Items()->Add("已完工");
        combo_->SetItemIndex(1);
        list_ = Make<TListView>("lstCondition");
        list_->Columns()->Add()->SetCaption("方案名称");
        list_->Columns()->Add()->SetCaption("创建时间");
        TListItem* item = list_->Items()->Add();
        item->SetCaption("方案一");
        item->SubItems()->Add("2024");
        label_ = Make<TLabel>("lblName");
        label_->SetCaption("名称");
        panel_ = Make<TPanel>("pnlBottom");
        // Owned by the panel rather than the form, this label checks that the reader still reaches
        // it, and that it is read even when the panel is excluded.
        inner_ = NewObject<TLabel>(panel_);  // owned by the panel, not by the form
        inner_->SetName("lblInner");
        inner_->SetParent(panel_);
        inner_->SetCaption("内部");
        controller_ = NewObject<TKvLangController>(form_);
    }
    // Freeing the form also frees every component and the controller it owns.
    ~LangReaderTest() override { form_->Free(); }

    template <class T>
    T* Make(const char* name) {
        T* control = NewObject<T>(form_);
        control->SetName(name);
        control->SetParent(form_);
        return control;
    }

    // Closing first makes the controller reload the new text when it opens again.
    void Apply(const std::string& xml) {
        controller_->SetActive(false);
        controller_->XMLText()->SetText(xml);
        controller_->SetActive(true);
        controller_->GetReader()->ReadComponent(form_);
    }

    TForm* form_;
    TComboBox* combo_;
    TListView* list_;
    TLabel* label_;
    TPanel* panel_;
    TLabel* inner_;
    TKvLangController* controller_;
};

// The document element applies to the form whatever its name. Elements are found at any depth, and
// only the first element of a name is read. An element named after the form is read after the
// document element, so in the second Apply B wins over A.
TEST_F(LangReaderTest, DocumentElementTranslatesTheFormAndElementsTheirComponents) {
    Apply(
        "<TfrmOrders Caption='Repair orders' Hint='Orders'>"
        "<group><lblName Caption='Name' Hint='The customer' Font.Name='Tahoma'/></group>"
        "<lblName Caption='second element of the name: not read'/></TfrmOrders>");
    EXPECT_EQ(form_->Caption(), "Repair orders");
    EXPECT_EQ(form_->Hint(), "Orders");
    EXPECT_EQ(label_->Caption(), "Name");
    EXPECT_EQ(label_->Hint(), "The customer");
    EXPECT_EQ(label_->Font()->Name(), "Tahoma");
    // An element named after the form is read too, after the document element.
    Apply("<TfrmOrders Caption='A'><frmOrders Caption='B'/></TfrmOrders>");
    EXPECT_EQ(form_->Caption(), "B");
}

TEST_F(LangReaderTest, IdentifiersAndEnumerationsConvertAndBadOnesAreSkipped) {
    // Identifiers are converted after trimming blanks. An unknown identifier or an out-of-range
    // number is skipped while the element's other attributes still apply.
    Apply("<x><lblName Color='clRed' Cursor='crHourGlass' Alignment=' taCenter '/></x>");
    EXPECT_EQ(label_->Color(), clRed);
    EXPECT_EQ(label_->Cursor(), crHourGlass);
    EXPECT_EQ(label_->Alignment(), taCenter);
    Apply(
        "<x><lblName Color='clNoSuchColour' Alignment='taSideways' Cursor='12345678901' "
        "Caption='Kept'/></x>");
    EXPECT_EQ(label_->Color(), clRed);
    EXPECT_EQ(label_->Alignment(), taCenter);
    EXPECT_EQ(label_->Cursor(), crHourGlass);
    EXPECT_EQ(label_->Caption(), "Kept");
    Apply("<x><lblName Color='255' /></x>");  // a number is a colour too
    EXPECT_EQ(label_->Color(), 255);
}

TEST_F(LangReaderTest, ComboItemsAreAppendedAndTheSelectionKept) {
    // Items_0 replaces the first item, and Items_2, just past the end of two items, is appended.
    // The selection index and its text are kept.
    Apply("<x><cboState Items_0='Open' Items_2='Closed'/></x>");
    ASSERT_EQ(combo_->Items()->Count(), 3);
    EXPECT_EQ(combo_->Items()->Strings(0), "Open");
    EXPECT_EQ(combo_->Items()->Strings(1), "已完工");
    EXPECT_EQ(combo_->Items()->Strings(2), "Closed");
    EXPECT_EQ(combo_->ItemIndex(), 1);
    EXPECT_EQ(combo_->Text(), "已完工");
}

TEST_F(LangReaderTest, ListViewColumnsItemsAndSubItems) {
    // Unlike combo items, columns and list items are never added: indexes past their counts are
    // ignored. Nested paths reach a list item's subitems.
    Apply(
        "<x><lstCondition Columns_1.Caption='Created' Columns_9.Caption='none' "
        "Items_0.Caption='Scheme 1' Items_0.SubItems_0='Year' Items_5.Caption='none'/></x>");
    EXPECT_EQ(list_->Columns()->Items(0)->Caption(), "方案名称");
    EXPECT_EQ(list_->Columns()->Items(1)->Caption(), "Created");
    EXPECT_EQ(list_->Columns()->Count(), 2);
    EXPECT_EQ(list_->Items()->Item(0)->Caption(), "Scheme 1");
    EXPECT_EQ(list_->Items()->Item(0)->SubItems()->Strings(0), "Year");
    EXPECT_EQ(list_->Items()->Count(), 1);
}

TEST_F(LangReaderTest, BadPathsIndexesAndValuesAreSkipped) {
    const std::string longText(kMaxLangValueLength + 1, 'x');
    // Every attribute here is skipped. These include an unknown property, an index on a plain
    // property, a path through a non-object, indexes out of range or negative, a component-valued
    // Parent, an event, an overlong value and an unknown component.
    Apply(
        "<x><lblName NoSuchProperty='1' Caption_x='bad' Font.Nothing.Name='x' "
        "Items_99999999='far' Parent='pnlBottom' OnClick='Close' Caption='" +
        longText +
        "'/><noSuchComponent Caption='x'/><cboState Items_99999999='far' Items_-1='neg' "
        "Items_x.Caption='x' Lines_0.Caption='x'/></x>");
    EXPECT_EQ(label_->Caption(), "名称");
    EXPECT_EQ(label_->Parent(), form_);
    EXPECT_EQ(combo_->Items()->Count(), 2);
}

TEST_F(LangReaderTest, ExcludedComponentIsLeftAloneButWhatItOwnsIsRead) {
    // The excluded name is trimmed and matched regardless of case.
    controller_->ExcludeControls()->Add(" PNLBOTTOM ");
    Apply("<x><pnlBottom Caption='Bottom'/><lblInner Caption='Inner'/></x>");
    EXPECT_EQ(panel_->Caption(), "");
    EXPECT_EQ(inner_->Caption(), "Inner");
    // A change of the list reaches the open reader.
    controller_->ExcludeControls()->Clear();
    controller_->GetReader()->ReadComponent(form_);
    EXPECT_EQ(panel_->Caption(), "Bottom");
}

TEST_F(LangReaderTest, LoadComponentEventsSeeEachComponentAndItsElement) {
    EventLog log;
    controller_->BeforeLoadComponent = TLoadComponentEvent(&log, &EventLog::BeforeLoad);
    controller_->AfterLoadComponent = TLoadComponentEvent(&log, &EventLog::AfterLoad);
    // Each component gets a Before/After pair with its element. The form pairs with the document
    // element, and the label with its own element.
    Apply("<TfrmOrders><lblName Caption='Name'/></TfrmOrders>");
    EXPECT_EQ(log.Lines,
              (std::vector<std::string>{"BeforeLoad frmOrders TfrmOrders", "AfterLoad frmOrders",
                                        "BeforeLoad lblName lblName", "AfterLoad lblName"}));
}

// ---- property paths

TEST(LangCommon, PathsClassPropertiesAndAttributeTexts) {
    TLabel* label = NewObject<TLabel>(nullptr);
    // Dotted paths step through object properties. GetClassProp gives the object for a class
    // property and nullptr for a text property, an unknown name or a null instance.
    SetPropPath(label, "Font.Name", "Arial");
    EXPECT_EQ(label->Font()->Name(), "Arial");
    EXPECT_EQ(GetClassProp(label, "Font"), label->Font());
    EXPECT_EQ(GetClassProp(label, "Caption"), nullptr);
    EXPECT_EQ(GetClassProp(label, "Nothing"), nullptr);
    EXPECT_EQ(GetClassProp(nullptr, "Font"), nullptr);
    // Stepping into a text property raises, while TrySetPropPath reports failures as false. The
    // value keeps its blanks.
    EXPECT_THROW(SetPropPath(label, "Caption.Text", "x"), EPropertyError);
    EXPECT_FALSE(TrySetPropPath(label, "Nothing", "x"));
    EXPECT_FALSE(TrySetPropPath(label, "Font", "x"));  // a class property takes no text
    EXPECT_TRUE(TrySetPropPath(label, "Caption", " keeps blanks "));
    EXPECT_EQ(label->Caption(), " keeps blanks ");
    label->Free();

    pugi::xml_document doc;
    doc.load_string("<a Msg='text'><b/></a>");
    // A selected attribute gives its text, and an element node gives an empty string.
    EXPECT_EQ(AttrText(doc.select_node("//a/@Msg")), "text");
    EXPECT_EQ(AttrText(doc.select_node("//b")), "");
}

TEST(LangCommon, IndexedNamesSplitAtANumericSuffix) {
    // The part is trimmed and split at a trailing underscore followed only by digits. Otherwise
    // the name is kept whole with index -1, so a minus sign prevents the split.
    struct Case {
        const char* part;
        const char* name;
        int index;
    } cases[] = {{"Items_3", "Items", 3},     {"Lines_0", "Lines", 0},
                 {"Caption", "Caption", -1},  {"Caption_x", "Caption_x", -1},
                 {"Items_", "Items_", -1},    {" Columns_12 ", "Columns", 12},
                 {"Items_-1", "Items_-1", -1}};
    for (const Case& c : cases) {
        std::string name;
        int index = 0;
        SplitIndexedName(c.part, name, index);
        EXPECT_EQ(name, c.name) << c.part;
        EXPECT_EQ(index, c.index) << c.part;
    }
}

}  // namespace
}  // namespace kv
