// The traditional-Chinese installation (code page 950) with the shipped CHT packages: every text
// of the report form, its levels and its dialogs, and every language string, is in traditional
// script (its conversion by the language-conversion library leaves it unchanged).
//
// The CHT packages are generated from the designed texts by WriteTraditionalPackages below,
// which runs only when KV_WRITE_CHT names the folder to write (tools/gen-cht-packages.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Collection.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Aligrid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "src/framework/BaseGeneSchemes.h"
#include "src/framework/BaseGeneStrings.h"
#include "src/framework/FileProperties.h"
#include "src/jobs/KvNotify.h"
#include "src/jobs/PortalUser.h"
#include "src/report/BaseRptStrings.h"
#include "src/report/Kpqx07CF.h"
#include "src/report/RunningWinCF.h"
#include "src/runtime/CodeConverter.h"
#include "src/runtime/LangInstall.h"
#include "src/runtime/LanguageController.h"
#include "src/schemes/GeneConditionCF.h"
#include "tests/framework/HostedFormTest.h"

namespace kv::test {
namespace {

const std::filesystem::path kShipped =
    std::filesystem::path(KV_TEST_DATA_DIR).parent_path().parent_path() / "suite" / "data" /
    "MultiLanguage";

// Ideographs, CJK punctuation and full-width forms (a text with none has nothing to convert).
bool HasChinese(const std::string& text) {
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xF0u) != 0xE0u) continue;
        const unsigned code = ((c & 0x0Fu) << 12) |
                              ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                              (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        if ((code >= 0x3000 && code <= 0x303F) || (code >= 0x3400 && code <= 0x9FFF) ||
            (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF))
            return true;
    }
    return false;
}

// One text of a form: the element it belongs to (the form's class for the form itself), the
// property path as a package writes it, and the text.
struct TFormText {
    std::string element;
    std::string path;
    std::string text;
};

// The published texts of object under path prefix: strings, lines of string lists, the items
// of "Columns" and "Items" collections and the texts of held objects (fonts excepted: the
// converter chooses the fonts of a code page).
void CollectTexts(TObject* object, const std::string& element, const std::string& prefix,
                  std::vector<TFormText>& texts) {
    for (const TPropInfo* prop : GetPropList(object)) {
        const std::string name = prefix + prop->Name();
        switch (prop->PropType()->Kind()) {
            case tkString:
            case tkLString:
            case tkWString:
                if (std::string text = GetStrProp(object, prop); HasChinese(text))
                    texts.push_back({element, name, std::move(text)});
                break;
            case tkClass: {
                TObject* inner = GetObjectProp(object, prop);
                if (inner == nullptr || !prefix.empty() || dynamic_cast<TComponent*>(inner) ||
                    dynamic_cast<TFont*>(inner))
                    break;
                if (auto* lines = dynamic_cast<TStrings*>(inner)) {
                    for (int i = 0; i < lines->Count(); ++i)
                        if (HasChinese(lines->Strings(i)))
                            texts.push_back(
                                {element, name + "_" + std::to_string(i), lines->Strings(i)});
                } else if (auto* items = dynamic_cast<TCollection*>(inner)) {
                    if (name != "Columns" && name != "Items") break;
                    for (int i = 0; i < items->Count(); ++i)
                        CollectTexts(items->Items(i), element, name + "_" + std::to_string(i) + ".",
                                     texts);
                } else {
                    CollectTexts(inner, element, name + ".", texts);
                }
                break;
            }
            default:
                break;
        }
    }
}

void CountNames(TComponent* component, std::map<std::string, int>& names) {
    for (int i = 0; i < component->ComponentCount(); ++i) {
        ++names[component->Components(i)->Name()];
        CountNames(component->Components(i), names);
    }
}

void CollectOwned(TComponent* component, const std::map<std::string, int>& names,
                  std::vector<TFormText>& texts) {
    for (int i = 0; i < component->ComponentCount(); ++i) {
        TComponent* owned = component->Components(i);
        if (!owned->Name().empty() && names.at(owned->Name()) == 1)
            CollectTexts(owned, owned->Name(), "", texts);
        CollectOwned(owned, names, texts);
    }
}

// The texts of a form and of the components it holds. A package finds a component by the first
// element of its name, so parts that several controls hold under one name (the pieces of each
// selection panel) are left to their owners, which hand their texts down.
void CollectComponent(TComponent* component, const std::string& element,
                      std::vector<TFormText>& texts) {
    std::map<std::string, int> names;
    CountNames(component, names);
    CollectTexts(component, element, "", texts);
    CollectOwned(component, names, texts);
}

// A language string: its package, identifier and designed text.
struct TLangDefault {
    std::string package;
    std::string ident;
    std::string text;
};

std::vector<TLangDefault> LanguageStrings() {
    std::vector<TLangDefault> strings;
    for (const TLangString& s :
         {sExeVer, sOption, sOptionInf, sEnvSetting, sDatePramError, sYMPramError, sBBM,
          sProjectName, sCreateTime, sDeleteProj, sProjNameEmpty, sProjNameError, sProjNameExist,
          sFailedRename, sFailedReason, sFailedRunJobQ, sFailedOpenRep})
        strings.push_back({s.Package, s.Ident, s.DefaultText});
    const TFilePropertiesTexts file;
    for (const auto& [ident, text] :
         std::vector<std::pair<std::string, std::string>>{{"sCaption", file.caption},
                                                          {"sFile", file.file},
                                                          {"sSize", file.size},
                                                          {"sModified", file.modified},
                                                          {"sVersion", file.version},
                                                          {"sBytes", file.bytes},
                                                          {"sNotFound", file.notFound}})
        strings.push_back({"TfrmFileProperties", ident, text});
    strings.push_back({"TfrmGeneCondition", "sEmptyProjName", "方案名不可空白!"});
    strings.push_back(
        {"TfrmGeneCondition", "sReplaceProj", "此方案名已存在！是否将原来的方案替换为此方案?"});
    return strings;
}

// The header row of a grid as the language strings "Cells" + column + "0" of package.
void HeaderStrings(TStringGrid& grid, const std::string& package,
                   std::vector<TLangDefault>& strings) {
    for (int column = 0; column < grid.ColCount(); ++column)
        strings.push_back({package, "Cells" + std::to_string(column) + "0", grid.Cells(column, 0)});
}

std::string Big5(const TTranslator& translator, const std::string& text) {
    std::string converted;
    translator.GBToBIG5Text(text, converted);
    return converted;
}

class DesignedForms : public HostedFormTest<TfrmKpqx07> {};

// Writes <KV_WRITE_CHT>/<class>.Lng for every form class whose designed texts hold Chinese. A
// component of the report form goes to the package of the level that the English packages give
// it to (base levels first), else to the report form's; a dialog's components to the dialog's.
TEST_F(DesignedForms, WriteTraditionalPackages) {
    const char* folder = std::getenv("KV_WRITE_CHT");
    if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "KV_WRITE_CHT names no folder";

    std::map<std::string, std::string> packageOf;
    for (const char* name :
         {"TKvForm", "TfrmBaseGene", "TfrmBaseOpt", "TfrmBaseRpt", "TfrmKpqx07"}) {
        pugi::xml_document english;
        ASSERT_TRUE(english.load_file((kShipped / "ENG" / (std::string(name) + ".Lng")).c_str()))
            << name;
        for (const pugi::xpath_node& node : english.select_nodes("/*//*"))
            packageOf.emplace(node.node().name(), name);
    }

    // The forms as designed: made afresh, before any host data reaches them.
    std::vector<std::pair<std::string, std::vector<TFormText>>> forms;
    std::vector<TLangDefault> strings = LanguageStrings();
    auto* report = NewObject<TfrmKpqx07>(nullptr);
    forms.push_back({"TfrmKpqx07", {}});
    CollectComponent(report, "TfrmKpqx07", forms.back().second);
    // Its caption is the program's title, read from the program table when it opens.
    std::erase_if(forms.back().second,
                  [](const TFormText& t) { return t.element == "TfrmKpqx07"; });
    report->Free();
    auto* waiting = NewObject<TfrmRunningWinC>(nullptr);
    forms.push_back({"TfrmRunningWinC", {}});
    CollectComponent(waiting, "TfrmRunningWinC", forms.back().second);
    waiting->Free();
    auto* notify = NewObject<TfrmNotify>(form_);
    forms.push_back({"TfrmNotify", {}});
    CollectComponent(notify, "TfrmNotify", forms.back().second);
    HeaderStrings(*notify->grReceive, "TfrmNotify", strings);
    notify->Free();
    // The user dialog takes its caption from its owner: its own is never seen.
    auto* users = NewObject<TfrmPortalUser>(form_);
    forms.push_back({"TfrmPortalUser", {}});
    CollectComponent(users, "TfrmPortalUser", forms.back().second);
    std::erase_if(forms.back().second,
                  [](const TFormText& t) { return t.element == "TfrmPortalUser"; });
    HeaderStrings(*users->grUser, "TfrmPortalUser", strings);
    users->Free();
    // The save-scheme dialog as it opens, its caption (the condition form's) left out.
    Automation().AnswerModal("frmGeneCondition", [&forms](TCustomForm& dialog) {
        forms.push_back({"TfrmGeneCondition", {}});
        CollectComponent(&dialog, "TfrmGeneCondition", forms.back().second);
        std::erase_if(forms.back().second,
                      [](const TFormText& t) { return t.element == "TfrmGeneCondition"; });
        Automation().Click(dialog.Name() + ".btnCancel");
    });
    ShowGeneCondition(*form_, form_->DateFieldList, 4);

    const TTranslator translator;
    std::map<std::string, pugi::xml_document> packages;
    auto package = [&packages](const std::string& name) -> pugi::xml_node {
        pugi::xml_document& document = packages[name];
        if (!document.document_element()) {
            auto declaration = document.append_child(pugi::node_declaration);
            declaration.append_attribute("version") = "1.0";
            declaration.append_attribute("encoding") = "UTF-8";
            document.append_child(pugi::node_comment)
                .set_value(
                    " Traditional Chinese: generated from the designed texts by "
                    "tools/gen-cht-packages.sh ");
            document.append_child(name.c_str());
        }
        return document.document_element();
    };
    for (const auto& [form, texts] : forms)
        for (const TFormText& text : texts) {
            const auto known = packageOf.find(text.element);
            const std::string name = text.element == form || form != "TfrmKpqx07" ? form
                                     : known != packageOf.end()                   ? known->second
                                                                                  : form;
            pugi::xml_node root = package(name);
            pugi::xml_node node = text.element == form ? root : root.child(text.element.c_str());
            if (!node) node = root.append_child(text.element.c_str());
            // A property that a class redeclares is listed once for each declaration.
            if (node.attribute(text.path.c_str())) continue;
            node.append_attribute(text.path.c_str()) = Big5(translator, text.text).c_str();
        }
    for (const TLangDefault& s : strings) {
        pugi::xml_node root = package(s.package);
        pugi::xml_node group = root.child("LanguageStrings");
        if (!group) group = root.append_child("LanguageStrings");
        if (group.child(s.ident.c_str())) continue;
        group.append_child(s.ident.c_str()).append_attribute("Msg") =
            Big5(translator, s.text).c_str();
    }
    std::filesystem::create_directories(folder);
    for (const auto& [name, document] : packages)
        ASSERT_TRUE(document.save_file((std::filesystem::path(folder) / (name + ".Lng")).c_str(),
                                       "  ", pugi::format_default, pugi::encoding_utf8))
            << name;
}

// Every published text under object, with its path.
void WalkTexts(TComponent* component, std::vector<TFormText>& texts) {
    CollectComponent(component, component->ClassName(), texts);
}

class TraditionalForms : public HostedFormTest<TfrmKpqx07> {
protected:
    TClientSettings Settings() const override { return {"950", "950", "936"}; }
    void SetUp() override {
        HostedFormTest::SetUp();
        ASSERT_GT(InstallLanguagePackages(kShipped.string(), installation_->ClientPath()), 0);
        form_->Hide();
        form_->Show();
    }
    // The texts that the library would still change: simplified characters left in the form.
    std::vector<std::string> Simplified(const std::vector<TFormText>& texts) const {
        std::vector<std::string> found;
        for (const TFormText& text : texts)
            if (Big5(translator_, text.text) != text.text)
                found.push_back(text.element + "." + text.path + " = " + text.text);
        return found;
    }
    void ExpectTraditional(TComponent* component) const {
        std::vector<TFormText> texts;
        WalkTexts(component, texts);
        const std::vector<std::string> found = Simplified(texts);
        std::string list;
        for (const std::string& text : found)
            list += "\n  " + text;
        EXPECT_TRUE(found.empty()) << component->Name() << list;
    }
    const TTranslator translator_;
};

TEST_F(TraditionalForms, ReportFormAndItsDialogsShowTraditionalScript) {
    EXPECT_EQ(form_->LangController->LangPackageName(), "TfrmKpqx07");
    for (int page = 0; page < form_->pgOption->PageCount(); ++page)
        form_->pgOption->SetActivePageIndex(page);
    ExpectTraditional(form_);

    auto* waiting = NewObject<TfrmRunningWinC>(nullptr);
    waiting->Show();
    ExpectTraditional(waiting);
    waiting->Free();

    int dialogs = 0;
    Automation().AnswerModal("frmGeneCondition", [&](TCustomForm& dialog) {
        ++dialogs;
        ExpectTraditional(&dialog);
        Automation().Click(dialog.Name() + ".btnCancel");
    });
    ShowGeneCondition(*form_, form_->DateFieldList, 4);
    Automation().AnswerModal("frmNotify", [&](TCustomForm& dialog) {
        ++dialogs;
        auto& notify = static_cast<TfrmNotify&>(dialog);
        ExpectTraditional(&notify);
        // The headers come from the package alone: the converter leaves language strings
        // read without conversion as they are.
        EXPECT_EQ(notify.grReceive->Cells(2, 0), "手機號碼");
        EXPECT_EQ(notify.TypeLine(), "1.系統用戶");
        Automation().Click(dialog.Name() + ".BitBtn2");
    });
    EditRecipients(*form_, "N");
    Automation().AnswerModal("frmPortalUser", [&](TCustomForm& dialog) {
        ++dialogs;
        auto& users = static_cast<TfrmPortalUser&>(dialog);
        ExpectTraditional(&users);
        EXPECT_EQ(users.grUser->Cells(0, 0), "用戶編號");
        Automation().Click(dialog.Name() + ".BitBtn2");
    });
    TPortalUserPair chosen;
    ChoosePortalUser(form_, {{"p01", "李"}}, chosen);
    EXPECT_EQ(dialogs, 3);
}

TEST_F(TraditionalForms, LanguageStringsAreTraditional) {
    for (const TLangDefault& s : LanguageStrings()) {
        const std::string text = form_->GetLangText(s.package, s.ident, false, "");
        EXPECT_FALSE(text.empty()) << s.package << "." << s.ident << " is not in its package";
        EXPECT_EQ(Big5(translator_, text), text) << s.package << "." << s.ident;
    }
    EXPECT_EQ(LangText(*form_, sProjectName), "方案名稱");
}

}  // namespace
}  // namespace kv::test
