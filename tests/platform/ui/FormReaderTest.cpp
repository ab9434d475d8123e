// The form-description reader: components by class name with owner and parent, properties in
// file order, events bound by name, references, the loading state and Loaded, inheritance of
// descriptions (the embedded ones of forms/ included), and line-numbered errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FormReader.h"
#include "platform/ui/FormResources.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "tests/platform/ui/TestControls.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

// Returns one process-wide log shared by every test, since the function-local static is built
// once. Each Loaded override and event handler here appends a line, and the tests compare the
// whole sequence to prove order. The fixture's SetUp clears it before each test.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Reports "loading" while csLoading is in the component's state, else "loaded".
// TDescSwapPanel::Loaded applies it to its parent, which shows whether the parent had already left
// the loading state when the child's Loaded ran.
std::string LoadingTag(const TComponent& c) {
    return c.ComponentState().Contains(csLoading) ? "loading" : "loaded";
}

// An item of TDescWidget's Columns collection. A description fills it inside an "item ... end"
// block with a string, an integer that keeps 50 unless set, and a component reference that the
// reader resolves by name.
class TDescColumn : public TCollectionItem {
    KV_CLASS(TDescColumn, TCollectionItem)
public:
    explicit TDescColumn(TCollection* collection) : TCollectionItem(collection) {}
    std::string Caption;
    int Width = 50;
    TComponent* Buddy = nullptr;
};
// Only the names listed here can appear in an item block. An unknown one is reported with its full
// path, for example a.Columns[0].Nope in the error cases.
KV_PUBLISHED(TDescColumn) {
    b.Property("Caption", &T::Caption);
    b.Property("Width", &T::Width);
    b.Property("Buddy", &T::Buddy);
}

// A non-visual component with a string list, a collection, a reference and values of the
// other kinds; it logs when Loaded runs and what it saw then.
class TDescWidget : public TComponent {
    KV_CLASS(TDescWidget, TComponent)
public:
    // Builds the string list and the owned collection before any property is read, so
    // Lines.Strings and Columns have targets. The collection is given TDescColumn's class, so each
    // item the reader adds is a TDescColumn.
    explicit TDescWidget(TComponent* owner)
        : TComponent(owner),
          lines_(std::make_unique<TStringList>()),
          columns_(std::make_unique<TOwnedCollection>(this, TDescColumn::StaticClass())) {}
    TStrings* Lines() const { return lines_.get(); }
    // Assign copies the given strings into the widget's own list, which stays owned by lines_. The
    // same holds for SetColumns with the collection.
    void SetLines(TStrings* value) { lines_->Assign(value); }
    TCollection* Columns() const { return columns_.get(); }
    void SetColumns(TCollection* value) { columns_->Assign(value); }
    // Logs the line count at the moment Loaded runs. The loading test expects "lines=2", which
    // proves Lines was already filled before Loaded.
    void Loaded() override {
        TComponent::Loaded();
        Log().push_back("Loaded " + Name() + " lines=" + IntToStr(lines_->Count()));
    }
    // Fires OnPing with the widget as sender. The values test binds it by name to the form's
    // widgetPing and then checks that form->pinged is this widget.
    void Ping() { OnPing(this); }

    TComponent* Buddy = nullptr;
    double Ratio = 0;
    char Letter = 'a';
    std::int64_t Big = 0;
    TFontStyles Styles;
    TColor Tint = clBlack;
    bool Flag = false;
    TNotifyEvent OnPing;

protected:
    // Clears Buddy when a removal notice names the component it points to, so the field does not
    // keep an address that is being freed.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove && component == Buddy) Buddy = nullptr;
    }

private:
    std::unique_ptr<TStringList> lines_;
    std::unique_ptr<TOwnedCollection> columns_;
};
// Each value kind here needs its own parsing: floating point, a one-character string, a 64-bit
// integer, a set, a color and a boolean. Tint's explicit color type is what lets the values test
// give it as the name clBtnFace.
KV_PUBLISHED(TDescWidget) {
    b.Property("Lines", &T::Lines, &T::SetLines);
    b.Property("Columns", &T::Columns, &T::SetColumns);
    b.Property("Buddy", &T::Buddy);
    b.Property("Ratio", &T::Ratio);
    b.Property("Letter", &T::Letter);
    b.Property("Big", &T::Big);
    b.Property("Styles", &T::Styles);
    b.Property("Tint", &T::Tint).Type(ColorTypeInfo());
    b.Property("Flag", &T::Flag);
    b.Event("OnPing", &T::OnPing);
}

// A panel whose Wide setter swaps its width and height, except while it is being loaded (its
// description gives the final size), as the selection panel swaps its arrangement.
class TDescSwapPanel : public TCustomControl {
    KV_CLASS(TDescSwapPanel, TCustomControl)
public:
    // Starts at 200x40, so a description that gives no size keeps that size.
    explicit TDescSwapPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 200, 40); }
    bool Wide() const { return wide_; }
    // An unchanged value returns early, so nothing is swapped. While csLoading is set, only the
    // flag is stored. For example, Width 353, Height 45 and then Wide = True in a description
    // stays 353x45. Outside loading, each change swaps the sizes, so a later SetWide(false) gives
    // 45x353.
    void SetWide(bool value) {
        if (value == wide_) return;
        wide_ = value;
        if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
    }
    // Logs the final size and whether the parent was still loading. The tests expect "parent
    // loaded", which means the parent's Loaded ran first.
    void Loaded() override {
        TCustomControl::Loaded();
        Log().push_back("Loaded " + Name() + " " + IntToStr(Width()) + "x" + IntToStr(Height()) +
                        " parent " + LoadingTag(*Parent()));
    }

private:
    bool wide_ = false;
};
KV_PUBLISHED(TDescSwapPanel) {
    // Publishes the named inherited control properties as one space-separated string, then adds
    // Wide with its getter and setter.
    PublishControlMembers(b, "Align Caption Color Font ParentFont Visible");
    b.Property("Wide", &T::Wide, &T::SetWide);
}

// The root form that most tests fill. Its published methods are the only names an event line may
// bind to. FancyKey has a key-event shape, so binding it to OnClick must be refused. The published
// btnOk field is set to the created component with that name.
class TfrmDescTest : public TForm {
    KV_CLASS(TfrmDescTest, TForm)
public:
    // createNew defaults to true, which gives an empty form that ReadComponentDescription then
    // fills. Passing false makes construction read the description registered for the class, which
    // is what the chain test relies on.
    explicit TfrmDescTest(TComponent* owner, bool createNew = true) : TForm(owner, createNew) {}
    void btnOkClick(TObject*) { ++clicks; }
    void edNameChange(TObject*) { ++changes; }
    void widgetPing(TObject* sender) { pinged = sender; }
    void FancyKey(TObject*, Word&, TShiftState) {}
    // Logs after the base Loaded. The loading test expects this line before any child's line.
    void Loaded() override {
        TForm::Loaded();
        Log().push_back("Loaded form");
    }

    TTestButton* btnOk = nullptr;
    int clicks = 0;
    int changes = 0;
    TObject* pinged = nullptr;
};
KV_PUBLISHED(TfrmDescTest) {
    b.Method("btnOkClick", &T::btnOkClick);
    b.Method("edNameChange", &T::edNameChange);
    b.Method("widgetPing", &T::widgetPing);
    b.Method("FancyKey", &T::FancyKey);
    b.Field("btnOk", &T::btnOk);
}

// Forms whose descriptions are embedded by the build (tests/platform/ui/forms/*.kvform).
class TfrmDescBase : public TForm {
    KV_CLASS(TfrmDescBase, TForm)
public:
    // Takes only an owner. NewObject already returns it filled from its embedded description, with
    // the name frmDescBase and the caption Base. A second instance under the same owner is renamed
    // frmDescBase_1.
    explicit TfrmDescBase(TComponent* owner) : TForm(owner) {}
    // Logs "base click". The derived description rebinds btnOk's OnClick to btnOkDerivedClick, so
    // a click on a derived form logs "derived click" instead.
    void btnOkClick(TObject*) { Log().push_back("base click"); }
    TTestButton* btnOk = nullptr;
    TDescSwapPanel* pnlMain = nullptr;
};
KV_PUBLISHED(TfrmDescBase) {
    b.Method("btnOkClick", &T::btnOkClick);
    b.Field("btnOk", &T::btnOk);
    b.Field("pnlMain", &T::pnlMain);
}

// Its description is read after the base's within one loading. It overrides the root Caption and
// btnOk's caption, adds edExtra inside the inherited pnlMain, and adds btnMore, which the test
// expects at component index 4.
class TfrmDescDerived : public TfrmDescBase {
    KV_CLASS(TfrmDescDerived, TfrmDescBase)
public:
    explicit TfrmDescDerived(TComponent* owner) : TfrmDescBase(owner) {}
    void btnMoreClick(TObject*) { Log().push_back("more click"); }
    void btnOkDerivedClick(TObject*) { Log().push_back("derived click"); }
    TTestEdit* edExtra = nullptr;
};
KV_PUBLISHED(TfrmDescDerived) {
    b.Method("btnMoreClick", &T::btnMoreClick);
    b.Method("btnOkDerivedClick", &T::btnOkDerivedClick);
    b.Field("edExtra", &T::edExtra);
}

// The scheme panel of the condition forms, on the platform's own controls.
class TfrmSchemePanel : public TForm {
    KV_CLASS(TfrmSchemePanel, TForm)
public:
    explicit TfrmSchemePanel(TComponent* owner, bool createNew = true) : TForm(owner, createNew) {}
    // Logs the sender's Name. The toolbar button, the list's double click and the menu items all
    // bind here, so the log shows which of them fired.
    void btnOpenClick(TObject* sender) {
        Log().push_back("open from " + dynamic_cast<TComponent*>(sender)->Name());
    }
    // Its shape (sender, item, editable string) matches the list view's OnEdited event. It logs
    // the item's caption before the edit and the new text.
    void lstConditionEdited(TObject*, TListItem* item, std::string& s) {
        Log().push_back("rename " + item->Caption() + " to " + s);
    }
    TListView* lstCondition = nullptr;
    TPopupMenu* muOperation = nullptr;
};
KV_PUBLISHED(TfrmSchemePanel) {
    b.Method("btnOpenClick", &T::btnOpenClick);
    b.Method("lstConditionEdited", &T::lstConditionEdited);
    b.Field("lstCondition", &T::lstCondition);
    b.Field("muOperation", &T::muOperation);
}

// Several values here name components declared further down: ImageList1, ImageList2, mnList and
// muOperation. Reading it succeeds only if references are resolved after all components exist.
// N2's OnClick shares btnOpenClick with the toolbar button and the list.
const char* const kSchemePanel =
    "object frmScheme: TfrmSchemePanel\n"
    "  Width = 509\n"
    "  Height = 355\n"
    "  BorderIcons = [biMaximize]\n"
    "  Font.Height = -13\n"
    "  Font.Name = '\xE5\xAE\x8B\xE4\xBD\x93'\n"
    "  KeyPreview = True\n"
    "  Position = poScreenCenter\n"
    "  object pnlCondition: TPanel\n"
    "    Align = alLeft\n"
    "    Width = 151\n"
    "    object lblCondition: TLabel\n"
    "      Align = alTop\n"
    "      AutoSize = False\n"
    "      Caption = ' \xE6\x9D\xA1\xE4\xBB\xB6\xE6\x96\xB9\xE6\xA1\x88'\n"
    "      Height = 21\n"
    "    end\n"
    "    object ToolBar1: TToolBar\n"
    "      ButtonHeight = 24\n"
    "      ButtonWidth = 25\n"
    "      Flat = True\n"
    "      Images = ImageList1\n"
    "      object btnOpen: TToolButton\n"
    "        Caption = 'Open'\n"
    "        ImageIndex = 2\n"
    "        OnClick = btnOpenClick\n"
    "      end\n"
    "      object ToolButton1: TToolButton\n"
    "        Caption = 'ViewIcon'\n"
    "        DropdownMenu = mnList\n"
    "        ImageIndex = 4\n"
    "        Style = tbsDropDown\n"
    "      end\n"
    "    end\n"
    "    object lstCondition: TListView\n"
    "      Align = alClient\n"
    "      ColumnClick = False\n"
    "      IconOptions.AutoArrange = True\n"
    "      LargeImages = ImageList2\n"
    "      PopupMenu = muOperation\n"
    "      SmallImages = ImageList1\n"
    "      SortType = stText\n"
    "      OnDblClick = btnOpenClick\n"
    "      OnEdited = lstConditionEdited\n"
    "    end\n"
    "  end\n"
    "  object Splitter1: TSplitter\n"
    "    Left = 151\n"
    "  end\n"
    "  object muOperation: TPopupMenu\n"
    "    Images = ImageList1\n"
    "    object N2: TMenuItem\n"
    "      Caption = 'Open'\n"
    "      ImageIndex = 2\n"
    "      OnClick = btnOpenClick\n"
    "    end\n"
    "  end\n"
    "  object mnList: TPopupMenu\n"
    "    object N7: TMenuItem\n"
    "      Caption = 'Large'\n"
    "      Checked = True\n"
    "      RadioItem = True\n"
    "    end\n"
    "    object N8: TMenuItem\n"
    "      Caption = 'Small'\n"
    "      RadioItem = True\n"
    "    end\n"
    "  end\n"
    "  object ImageList1: TImageList\n"
    "    Height = 18\n"
    "    Width = 18\n"
    "  end\n"
    "  object ImageList2: TImageList\n"
    "    Height = 24\n"
    "    Width = 24\n"
    "  end\n"
    "end\n";

// A form that inherits the scheme panel's description and adds menu items to its menus.
class TfrmSchemeChild : public TfrmSchemePanel {
    KV_CLASS(TfrmSchemeChild, TfrmSchemePanel)
public:
    // Passes createNew = false to the base, so construction reads the registered chain: the scheme
    // panel's description first, then this class's own.
    explicit TfrmSchemeChild(TComponent* owner) : TfrmSchemePanel(owner, false) {}
};
KV_PUBLISHED(TfrmSchemeChild) {}

// "inherited" blocks reopen components that the ancestor created. N21 nests under the reopened N2
// and N211 under N21, while N9 joins mnList after its existing N7 and N8, which gives it menu
// index 2.
const char* const kSchemeChild =
    "inherited frmSchemeChild: TfrmSchemeChild\n"
    "  inherited muOperation: TPopupMenu\n"
    "    inherited N2: TMenuItem\n"
    "      object N21: TMenuItem\n"
    "        Caption = '&Recent'\n"
    "        object N211: TMenuItem\n"
    "          Caption = 'Week'\n"
    "          OnClick = btnOpenClick\n"
    "        end\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  inherited mnList: TPopupMenu\n"
    "    object N9: TMenuItem\n"
    "      AutoCheck = True\n"
    "      Caption = 'List'\n"
    "      RadioItem = True\n"
    "    end\n"
    "  end\n"
    "end\n";

class FormReaderTest : public UiTest {
protected:
    // Registers each class that a description here names, so the reader can find it by name.
    // TDescColumn is registered too, because the error cases need a class that is found but is no
    // component. The log is cleared after the base setup.
    void SetUp() override {
        UiTest::SetUp();
        RegisterClasses({TTestEdit::StaticClass(), TTestPanel::StaticClass(),
                         TTestButton::StaticClass(), TTestLabel::StaticClass(),
                         TDescWidget::StaticClass(), TDescSwapPanel::StaticClass(),
                         TDescColumn::StaticClass(), TfrmDescTest::StaticClass()});
        Log().clear();
    }
    // Makes an empty form (createNew is true) and names it frmTest, so automation paths such as
    // "frmTest.pnlTop.edName" resolve.
    TfrmDescTest* NewForm() {
        auto* form = NewObject<TfrmDescTest>(&Application());
        form->SetName("frmTest");
        return form;
    }
};

TEST_F(FormReaderTest, NestedComponentsPropertiesAndEventsLoad) {
    TfrmDescTest* form = NewForm();
    // Each nested component is owned by the form, while its parent follows the nesting: pnlTop
    // under the form, edName and btnOk under pnlTop. The doubled quote in 'It''s' reads as a
    // single quote. Font.Name and Font.Height set members of the panel's font object.
    ReadComponentDescription(*form,
                             "object frmTest: TfrmDescTest\n"
                             "  Caption = 'Orders'\n"
                             "  Width = 400\n"
                             "  BorderIcons = [biSystemMenu, biMaximize]\n"
                             "  KeyPreview = True\n"
                             "  object pnlTop: TTestPanel\n"
                             "    Align = alTop\n"
                             "    Color = clRed\n"
                             "    Font.Name = '\xE5\xAE\x8B\xE4\xBD\x93'\n"
                             "    Font.Height = -13\n"
                             "    object edName: TTestEdit\n"
                             "      Text = 'It''s'\n"
                             "      OnChange = edNameChange\n"
                             "    end\n"
                             "    object btnOk: TTestButton\n"
                             "      Caption = 'OK'\n"
                             "      OnClick = btnOkClick\n"
                             "    end\n"
                             "  end\n"
                             "end\n",
                             "test.kvform");
    EXPECT_EQ(form->Caption(), "Orders");
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->BorderIcons(), TBorderIcons({biSystemMenu, biMaximize}));
    EXPECT_TRUE(form->KeyPreview());
    auto& panel = Automation().FindAs<TTestPanel>("frmTest.pnlTop");
    auto& edit = Automation().FindAs<TTestEdit>("frmTest.pnlTop.edName");
    ASSERT_NE(form->btnOk, nullptr);  // the published field follows the name
    EXPECT_EQ(panel.Owner(), form);
    EXPECT_EQ(panel.Parent(), form);
    EXPECT_EQ(edit.Owner(), form);
    EXPECT_EQ(edit.Parent(), &panel);
    EXPECT_EQ(form->btnOk->Parent(), &panel);
    EXPECT_EQ(panel.Align(), alTop);
    EXPECT_EQ(panel.Width(), 400);  // aligned once loading ended
    EXPECT_EQ(panel.Color(), clRed);
    EXPECT_EQ(edit.Font()->Name(), "\xE5\xAE\x8B\xE4\xBD\x93");  // the parent's font
    EXPECT_EQ(edit.Text(), "It's");
    // Neither csLoading nor csReading may remain on the form or on any child once the read
    // returns.
    for (TComponent* c : {static_cast<TComponent*>(form), static_cast<TComponent*>(&panel),
                          static_cast<TComponent*>(&edit)})
        EXPECT_FALSE(c->ComponentState().Contains(csLoading) ||
                     c->ComponentState().Contains(csReading));

    // The events were bound by name, so typing into the edit and clicking the button reach
    // edNameChange and btnOkClick on the form.
    form->Show();
    Automation().TypeText("frmTest.pnlTop.edName", "!");
    Automation().Click("frmTest.pnlTop.btnOk");
    EXPECT_EQ(form->changes, 1);
    EXPECT_EQ(form->clicks, 1);
    form->Free();
}

TEST_F(FormReaderTest, AFormsMenuNamesItsMenuBarBeforeTheMenuIsRead) {
    TfrmDescTest* form = NewForm();
    // Menu = mnMain comes before mnMain's object block. The checks below show that the menu is
    // still assigned, that it knows its form, and that it holds its one item.
    ReadComponentDescription(*form,
                             "object frmTest: TfrmDescTest\n"
                             "  Menu = mnMain\n"
                             "  object mnMain: TMainMenu\n"
                             "    object mnFile: TMenuItem\n"
                             "      Caption = '&File'\n"
                             "    end\n"
                             "  end\n"
                             "end\n",
                             "test.kvform");
    auto* menu = dynamic_cast<TMainMenu*>(form->FindComponent("mnMain"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(form->Menu(), menu);
    EXPECT_EQ(menu->Form(), form);
    EXPECT_EQ(menu->Items()->Count(), 1);
    form->Free();
}

TEST_F(FormReaderTest, LoadedRunsAfterAllPropertiesInCreationOrder) {
    TfrmDescTest* form = NewForm();
    // Wide = True follows Width and Height. Without the loading check in SetWide, the description
    // would end up as 45x353 instead of 353x45.
    ReadComponentDescription(*form,
                             "object frmTest: TfrmDescTest\n"
                             "  object pnlSwap: TDescSwapPanel\n"
                             "    Width = 353\n"
                             "    Height = 45\n"
                             "    Wide = True\n"
                             "  end\n"
                             "  object wgtA: TDescWidget\n"
                             "    Lines = ( 'a' 'b' )\n"
                             "  end\n"
                             "end\n",
                             "test.kvform");
    // The setter saw the loading state: the size stays as described. Loaded ran on the form
    // first, then in creation order, each after every property was set.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Loaded form", "Loaded pnlSwap 353x45 parent loaded",
                                               "Loaded wgtA lines=2"}));
    auto& panel = Automation().FindAs<TDescSwapPanel>("frmTest.pnlSwap");
    panel.SetWide(false);  // at run time the setter swaps
    EXPECT_EQ(panel.Width(), 45);
    EXPECT_EQ(panel.Height(), 353);
    form->Free();
}

TEST_F(FormReaderTest, ValuesReferencesStringListsAndCollections) {
    TfrmDescTest* form = NewForm();
    // wgtA's Buddy names wgtB before wgtB exists, and wgtB's names the root form. Big is
    // 5000000000, more than a 32-bit int can hold, so it tests the 64-bit path. The second column
    // gives only Width, and the first only a caption and a reference.
    ReadComponentDescription(*form,
                             "object frmTest: TfrmDescTest\n"
                             "  object wgtA: TDescWidget\n"
                             "    Buddy = wgtB\n"  // made further down
                             "    Ratio = 2.5\n"
                             "    Letter = 'z'\n"
                             "    Big = 5000000000\n"
                             "    Styles = [fsBold, fsItalic]\n"
                             "    Tint = clBtnFace\n"
                             "    Flag = True\n"
                             "    OnPing = widgetPing\n"
                             "    Lines.Strings = (\n"
                             "      'one'\n"
                             "      '\xE4\xB8\xA4')\n"
                             "    Columns = <\n"
                             "      item\n"
                             "        Caption = 'Name'\n"
                             "        Buddy = wgtB\n"
                             "      end\n"
                             "      item\n"
                             "        Width = 80\n"
                             "      end>\n"
                             "  end\n"
                             "  object wgtB: TDescWidget\n"
                             "    Buddy = frmTest\n"
                             "  end\n"
                             "end\n",
                             "test.kvform");
    auto* a = form->FindComponentAs<TDescWidget>("wgtA");
    auto* b = form->FindComponentAs<TDescWidget>("wgtB");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Buddy, b);
    EXPECT_EQ(b->Buddy, form);
    EXPECT_DOUBLE_EQ(a->Ratio, 2.5);
    EXPECT_EQ(a->Letter, 'z');
    EXPECT_EQ(a->Big, 5000000000);
    EXPECT_EQ(a->Styles, TFontStyles({fsBold, fsItalic}));
    EXPECT_EQ(a->Tint, clBtnFace);
    EXPECT_TRUE(a->Flag);
    // Text ends every string with CRLF, the last one included.
    EXPECT_EQ(a->Lines()->Text(), "one\r\n\xE4\xB8\xA4\r\n");
    ASSERT_EQ(a->Columns()->Count(), 2);
    EXPECT_EQ(a->Columns()->ItemAs<TDescColumn>(0)->Caption, "Name");
    EXPECT_EQ(a->Columns()->ItemAs<TDescColumn>(0)->Buddy, b);
    EXPECT_EQ(a->Columns()->ItemAs<TDescColumn>(1)->Width, 80);
    a->Ping();
    EXPECT_EQ(form->pinged, a);
    form->Free();
}

TEST_F(FormReaderTest, InheritedDescriptionsAddAndOverride) {
    // tests/platform/ui/forms/DescBase.kvform and DescDerived.kvform, embedded by the build.
    auto* base = NewObject<TfrmDescBase>(&Application());
    // The embedded description sets the name, the caption and btnOk during construction, with no
    // read call in the test.
    EXPECT_EQ(base->Name(), "frmDescBase");
    EXPECT_EQ(base->Caption(), "Base");
    ASSERT_NE(base->btnOk, nullptr);
    EXPECT_EQ(base->btnOk->Caption(), "OK");
    Log().clear();

    auto* derived = NewObject<TfrmDescDerived>(&Application());
    EXPECT_EQ(derived->Name(), "frmDescDerived");
    EXPECT_EQ(derived->Caption(), "Derived");  // the root's property overridden
    EXPECT_EQ(derived->Width(), 300);          // kept from the base
    ASSERT_NE(derived->btnOk, nullptr);
    EXPECT_EQ(derived->btnOk->Caption(), "&Submit");  // an inherited component overridden
    ASSERT_NE(derived->edExtra, nullptr);             // a component added into an inherited one
    EXPECT_EQ(derived->edExtra->Parent(), derived->pnlMain);
    EXPECT_EQ(derived->FindComponent("btnMore")->ComponentIndex(), 4);  // after the base's
    // One loading for the whole chain: Loaded once, after the derived description too.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Loaded pnlMain 120x300 parent loaded"}));
    derived->Show();
    // The derived form's btnOk logs "derived click" and btnMore logs "more click". Only the last
    // two entries are checked, because earlier lines come from loading.
    Automation().Click("frmDescDerived.pnlMain.btnOk");
    Automation().Click("frmDescDerived.btnMore");
    EXPECT_EQ(Log().back(), "more click");
    EXPECT_EQ(Log().at(Log().size() - 2), "derived click");

    // A second form of the class under the same owner gets a name of its own.
    auto* second = NewObject<TfrmDescBase>(&Application());
    EXPECT_EQ(second->Name(), "frmDescBase_1");
    base->Free();
    derived->Free();
    second->Free();
}

// Registers a description for the life of a test.
struct TRegistered {
    // Registers the description while the object lives, and the destructor unregisters it even
    // when a check fails or throws. It keeps the pointers it is given, so callers pass literals.
    TRegistered(const char* cls, const char* file, const char* text) : cls_(cls), file_(file) {
        RegisterFormDescription(cls, file, text);
    }
    ~TRegistered() { UnregisterFormDescription(cls_, file_); }
    const char* cls_;
    const char* file_;
};

TEST_F(FormReaderTest, ChainMustStartWithObjectAndContinueWithInherited) {
    {
        // A chain's first description must begin with "object". This one begins with "inherited"
        // for a class whose ancestor has none, so construction throws EFormDescError.
        TRegistered bad("TfrmDescTest", "t.kvform", "inherited frmTest: TfrmDescTest\nend\n");
        EXPECT_THROW(NewObject<TfrmDescTest>(&Application(), false), EFormDescError);
    }
    {
        // TfrmDescDerived's ancestor has a description, so its own must say "inherited".
        TRegistered bad("TfrmDescDerived", "d.kvform", "object frmX: TfrmDescDerived\nend\n");
        // The error names the file of the failing description and states the rule that it breaks.
        try {
            NewObject<TfrmDescDerived>(&Application());
            ADD_FAILURE() << "no error";
        } catch (const EFormDescError& error) {
            EXPECT_EQ(error.FileName(), "d.kvform");
            EXPECT_NE(error.Reason().find("must start with 'inherited'"), std::string::npos);
        }
    }
    // A form whose construction failed is gone: the fixture finds no form alive.
}

TEST_F(FormReaderTest, BadDescriptionsGiveLineNumberedErrorsAndLeaveNothingBehind) {
    struct Case {
        const char* body;  // inside "object frmTest: TfrmDescTest" ... "end"
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"  Colour = clRed\n", 2, "TfrmDescTest has no property Colour"},
        {"  Font.Nam = 'x'\n", 2, "TFont has no property Nam"},
        {"  Caption.X = 1\n", 2, "Caption holds no object"},
        {"  object a: TNoSuchClass\n  end\n", 2, "Class TNoSuchClass not found"},
        {"  object a: TDescColumn\n  end\n", 2, "no component that can be created"},
        {"  object a: TTestButton\n    OnClick = NoSuchMethod\n  end\n", 3,
         "TfrmDescTest has no published method NoSuchMethod"},
        {"  object a: TTestButton\n    OnClick = FancyKey\n  end\n", 3,
         "Method FancyKey does not fit event OnClick of type TNotifyEvent"},
        {"  object a: TTestPanel\n    Align = alSideways\n  end\n", 3, "alSideways"},
        {"  Width = 'wide'\n", 2, "'wide' is no value of type Integer"},
        {"  Caption = 12\n", 2, "12 is no value of type String"},
        {"  KeyPreview = 1\n", 2, "is no value of type Boolean"},
        {"  Width = 99999999999\n", 2, "frmTest.Width"},
        {"  object a: TDescWidget\n    Letter = 'xy'\n  end\n", 3, "a.Letter"},
        {"  object a: TDescWidget\n    Buddy = nobody\n  end\n", 3,
         "a.Buddy: component 'nobody' not found"},
        {"  object a: TDescWidget\n    Buddy = frmOther.x\n  end\n", 3, "other forms"},
        {"  object a: TDescWidget\n    Lines = ( 'a' 12 )\n  end\n", 3, "strings only"},
        {"  object a: TDescWidget\n    Lines = < >\n  end\n", 3, "no collection"},
        {"  object a: TDescWidget\n    Columns = < item Nope = 1 end >\n  end\n", 3,
         "a.Columns[0].Nope"},
        {"  object a: TTestPanel\n  end\n  object a: TTestPanel\n  end\n", 4, "already exists"},
        {"  object a: TDescWidget\n    object b: TTestEdit\n    end\n  end\n", 3,
         "a TDescWidget holds no controls"},
        {"  object a: TTestPanel\n    object b: TDescWidget\n    end\n  end\n", 3,
         "cannot be nested in 'a'"},
        {"  inherited a: TTestPanel\n  end\n", 2, "not found in the ancestor"},
        {"  object a: TfrmDescTest\n  end\n", 2, "cannot be nested"},
        {"  object 9a: TTestPanel\n  end\n", 2, "Invalid number"},
        {"  object a: TDescWidget\n    object b: TMenuItem\n    end\n  end\n", 3,
         "Menu item 'b' belongs in a menu or a menu item, not in a TDescWidget"},
        {"  object a: TPopupMenu\n    object b: TDescWidget\n    end\n  end\n", 3,
         "A TDescWidget cannot be nested in 'a'"},
        {"  object a: TPopupMenu\n    object b: TTestEdit\n    end\n  end\n", 3,
         "a TPopupMenu holds no controls"},
    };
    // SCOPED_TRACE prints the body with any failure, which shows the case in a loop of many.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        TfrmDescTest* form = NewForm();
        try {
            ReadComponentDescription(
                *form, std::string("object frmTest: TfrmDescTest\n") + c.body + "end\n",
                "bad.kvform");
            ADD_FAILURE() << "no error";
        } catch (const EFormDescError& error) {
            EXPECT_EQ(error.Line(), c.line) << error.what();
            EXPECT_NE(error.Reason().find(c.reason), std::string::npos) << error.what();
        }
        // After an error, the form holds no components and is no longer loading. A failed read
        // leaves nothing behind, and each case gets a fresh form.
        EXPECT_EQ(form->ComponentCount(), 0);
        EXPECT_FALSE(form->ComponentState().Contains(csLoading));
        form->Free();
    }
}

TEST_F(FormReaderTest, TheSchemePanelLoadsOnThePlatformsControls) {
    auto* form = NewObject<TfrmSchemePanel>(&Application());
    // The description names ImageList1, ImageList2, mnList and muOperation before declaring them,
    // so the checks below prove these references are filled.
    ReadComponentDescription(*form, kSchemePanel, "scheme.kvform");
    ASSERT_NE(form->lstCondition, nullptr);
    TListView& list = *form->lstCondition;
    auto* images1 = form->FindComponentAs<TImageList>("ImageList1");
    EXPECT_EQ(list.SmallImages(), images1);
    EXPECT_EQ(list.LargeImages(), form->FindComponent("ImageList2"));
    EXPECT_EQ(list.PopupMenu(), form->muOperation);
    EXPECT_TRUE(list.IconOptions()->AutoArrange());
    EXPECT_EQ(list.Parent()->Name(), "pnlCondition");
    EXPECT_EQ(form->FindComponentAs<TToolButton>("ToolButton1")->DropdownMenu(),
              form->FindComponent("mnList"));
    auto* large = form->FindComponentAs<TMenuItem>("N7");
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(large->Checked());
    EXPECT_EQ(form->muOperation->Items()->Count(), 1);

    form->Show();
    // Items are added as Week, then Month. SortType is stText, so they are shown as Month, Week.
    list.Items()->Add()->SetCaption("Week");
    list.Items()->Add()->SetCaption("Month");
    Automation().Select("frmScheme.pnlCondition.lstCondition", "Week");
    const TRect week = list.ItemRect(list.ItemIndex());  // the second icon: sorted by caption
    // A double click fires OnDblClick, bound to btnOpenClick, with the list as sender. N2's Click
    // then logs "open from N2".
    TInput::DblClick(list, week.Left + 5, week.Top + 5);
    form->FindComponentAs<TMenuItem>("N2")->Click();
    // F2 edits the selected Week item. The typed "Day" with Return reaches lstConditionEdited and
    // renames it, and sorting then moves Day to index 0.
    Automation().PressKey(VK_F2);
    Automation().TypeText("Day");
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(Log(), (std::vector<std::string>{"open from lstCondition", "open from N2",
                                               "rename Week to Day"}));
    EXPECT_EQ(list.Items()->Item(0)->Caption(), "Day");  // sorted by caption
    form->Free();
}

TEST_F(FormReaderTest, MenuItemsNestInTheirMenuOrItemAlsoInInheritedMenus) {
    // Both descriptions stay registered for the whole test, so constructing the child reads the
    // scheme panel's description and then the child's.
    TRegistered base("TfrmSchemePanel", "scheme.kvform", kSchemePanel);
    TRegistered child("TfrmSchemeChild", "child.kvform", kSchemeChild);
    auto* form = NewObject<TfrmSchemeChild>(&Application());
    auto* open = form->FindComponentAs<TMenuItem>("N2");
    auto* recent = form->FindComponentAs<TMenuItem>("N21");
    auto* week = form->FindComponentAs<TMenuItem>("N211");
    auto* list = form->FindComponentAs<TMenuItem>("N9");
    ASSERT_TRUE(open && recent && week && list);
    // The top-level item's parent is the menu's root Items, and each nested item's parent is the
    // item that encloses it in the description.
    EXPECT_EQ(open->Parent(), form->muOperation->Items());
    EXPECT_EQ(recent->Parent(), open);
    EXPECT_EQ(week->Parent(), recent);
    EXPECT_EQ(week->GetParentMenu(), form->muOperation);
    EXPECT_EQ(recent->GetParentComponent(), open);
    EXPECT_EQ(list->GetParentComponent(), form->FindComponent("mnList"));
    EXPECT_EQ(list->MenuIndex(), 2) << "after the ancestor's items";
    EXPECT_EQ(week->GetImageList(), form->FindComponent("ImageList1"));

    form->Show();
    // The path uses captions (Open, Recent, Week). Opening the chain clicks N2 before N211 runs
    // its handler, so the log holds both lines.
    Automation().ClickMenuItem("frmSchemeChild.muOperation.Open.Recent.Week");
    EXPECT_EQ(Log(), (std::vector<std::string>{"open from N2", "open from N211"}))
        << "the items above open first";
    // N9 is a radio item with AutoCheck, so clicking checks it, and N7, checked in the base
    // description, loses its check.
    Automation().ClickMenuItem("frmSchemeChild.mnList.N9");
    EXPECT_TRUE(list->Checked());
    EXPECT_FALSE(form->FindComponentAs<TMenuItem>("N7")->Checked()) << "one radio item checked";
    form->Free();
}

TEST_F(FormReaderTest, DescriptionOfAnotherClassIsRefused) {
    TfrmDescTest* form = NewForm();
    // The root class of a description must fit the form. TfrmDescBase is refused here, while
    // TForm, a class TfrmDescTest derives from, is accepted below.
    EXPECT_THROW(ReadComponentDescription(*form, "object x: TfrmDescBase\nend\n", "o.kvform"),
                 EFormDescError);
    EXPECT_NO_THROW(ReadComponentDescription(*form, "object frmTest: TForm\nend\n", "o.kvform"));
    form->Free();
}

}  // namespace
}  // namespace kv::test
