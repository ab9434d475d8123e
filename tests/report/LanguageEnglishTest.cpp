// The English installation (code page 437) with the shipped ENG packages: every text a user
// can see on the report form and its levels, the save-scheme dialog, the waiting window and the
// notification dialogs, and every language string of the framework, holds no Chinese character.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Collection.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Aligrid.h"
#include "platform/ui/Forms.h"
#include "src/framework/BaseGeneStrings.h"
#include "src/jobs/KvNotify.h"
#include "src/jobs/PortalUser.h"
#include "src/report/BaseRptStrings.h"
#include "src/report/Kpqx07CF.h"
#include "src/report/RunningWinCF.h"
#include "src/runtime/LangInstall.h"
#include "src/runtime/LanguageController.h"
#include "src/schemes/GeneConditionCF.h"
#include "tests/framework/HostedFormTest.h"

namespace kv::test {
namespace {

// The packages as the suite ships them (tests/data is beside suite/ in the sources).
const std::string kShipped = (std::filesystem::path(KV_TEST_DATA_DIR).parent_path().parent_path() /
                              "suite" / "data" / "MultiLanguage")
                                 .string();

// Ideographs, CJK punctuation and full-width forms.
bool HasChinese(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (length == 3 && i + 2 < text.size()) {
            const unsigned code = ((c & 0x0Fu) << 12) |
                                  ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                  (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            if ((code >= 0x3000 && code <= 0x303F) || (code >= 0x3400 && code <= 0x9FFF) ||
                (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF))
                return true;
        }
        i += static_cast<std::size_t>(length);
    }
    return false;
}

// Every published text of object (string properties, string lists, collection items and the
// objects it holds, components excepted: they are walked as what their owner owns).
void WalkTexts(TObject* object, const std::string& path, std::vector<std::string>& chinese,
               int depth = 0) {
    if (object == nullptr || depth > 4) return;
    if (auto* lines = dynamic_cast<TStrings*>(object)) {
        for (int i = 0; i < lines->Count(); ++i)
            if (HasChinese(lines->Strings(i)))
                chinese.push_back(path + "_" + std::to_string(i) + " = " + lines->Strings(i));
        return;
    }
    if (auto* collection = dynamic_cast<TCollection*>(object)) {
        for (int i = 0; i < collection->Count(); ++i)
            WalkTexts(collection->Items(i), path + "_" + std::to_string(i), chinese, depth + 1);
        return;
    }
    for (const TPropInfo* prop : GetPropList(object)) {
        const std::string name = path + "." + prop->Name();
        switch (prop->PropType()->Kind()) {
            case tkString:
            case tkLString:
            case tkWString:
                if (const std::string text = GetStrProp(object, prop); HasChinese(text))
                    chinese.push_back(name + " = " + text);
                break;
            case tkClass: {
                TObject* inner = GetObjectProp(object, prop);
                if (dynamic_cast<TComponent*>(inner) == nullptr)
                    WalkTexts(inner, name, chinese, depth + 1);
                break;
            }
            default:
                break;
        }
    }
}

// Texts that hold the company's data, not the form's own: the company's name in the caption,
// the footer and sign-off lines the company database proposes.
bool CompanyData(const std::string& text) {
    return text.find("edNote") == 0 || text.find("edSignIn") == 0;
}

void WalkComponent(TComponent* component, std::vector<std::string>& chinese) {
    std::vector<std::string> found;
    WalkTexts(component, component->Name(), found);
    for (std::string& text : found)
        if (!CompanyData(text)) chinese.push_back(std::move(text));
    for (int i = 0; i < component->ComponentCount(); ++i)
        WalkComponent(component->Components(i), chinese);
}

std::string Listed(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts)
        list += "\n  " + text;
    return list;
}

class EnglishForms : public HostedFormTest<TfrmKpqx07> {
protected:
    TClientSettings Settings() const override { return {"437", "437", "936"}; }
    void SetUp() override {
        HostedFormTest::SetUp();
        ASSERT_GT(InstallLanguagePackages(kShipped, installation_->ClientPath()), 0);
        // Shown again: the packages apply on every show.
        form_->Hide();
        form_->Show();
    }
};

TEST_F(EnglishForms, ReportFormAndItsLevelsShowNoChinese) {
    EXPECT_EQ(form_->LangController->LangPackageName(), "TfrmKpqx07");
    for (int page = 0; page < form_->pgOption->PageCount(); ++page)
        form_->pgOption->SetActivePageIndex(page);
    // The title is the program's English name; the company's own name follows it.
    ASSERT_EQ(form_->Caption().rfind("Repair Order List[", 0), 0u) << form_->Caption();
    form_->SetCaption("Repair Order List");
    std::vector<std::string> chinese;
    WalkComponent(form_, chinese);
    EXPECT_TRUE(chinese.empty()) << Listed(chinese);
    EXPECT_EQ(form_->btnOk->Caption(), "Submit");
}

TEST_F(EnglishForms, DialogsShowNoChinese) {
    std::vector<std::string> chinese;
    auto* waiting = NewObject<TfrmRunningWinC>(nullptr);
    waiting->Show();
    WalkComponent(waiting, chinese);
    waiting->Free();
    int dialogs = 0;
    Automation().AnswerModal("frmGeneCondition", [&chinese, &dialogs](TCustomForm& dialog) {
        ++dialogs;
        // The dialog is titled as the condition form (program and company name).
        dialog.SetCaption("Repair Order List");
        WalkComponent(&dialog, chinese);
        Automation().Click(dialog.Name() + ".btnCancel");
    });
    ShowGeneCondition(*form_, form_->DateFieldList, 4);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(chinese.empty()) << Listed(chinese);
}

// A grid's header row: its texts are language strings, not published properties.
void WalkHeaders(TStringGrid& grid, std::vector<std::string>& chinese) {
    for (int column = 0; column < grid.ColCount(); ++column)
        if (HasChinese(grid.Cells(column, 0)))
            chinese.push_back(grid.Name() + ".Cells" + std::to_string(column) +
                              "0 = " + grid.Cells(column, 0));
}

TEST_F(EnglishForms, NotificationDialogsShowNoChinese) {
    std::vector<std::string> chinese;
    std::vector<std::string> typeLines;
    const auto walk = [&](TCustomForm& dialog) {
        auto& notify = static_cast<TfrmNotify&>(dialog);
        WalkComponent(&notify, chinese);
        WalkHeaders(*notify.grReceive, chinese);
        typeLines.push_back(notify.TypeLine());
        for (int i = 0; i < notify.grReceive->PickList(4)->Count(); ++i)
            typeLines.push_back(notify.grReceive->PickList(4)->Strings(i));
        Automation().Click(dialog.Name() + ".BitBtn2");
    };
    Automation().AnswerModal("frmNotify", walk);
    EditRecipients(*form_, "N");
    // With the portal in use the portal's line is kept, though showing writes the memo again.
    form_->PortalStartup = "Y";
    form_->PortalServiceUrl = "http://127.0.0.1:1/PortalService.asmx";
    Automation().AnswerModal("frmNotify", walk);
    EditRecipients(*form_, "N");
    EXPECT_EQ(typeLines, (std::vector<std::string>{"1.System user", "1.System user",
                                                   "5.Portal user", "5.Portal user"}));

    Automation().AnswerModal("frmPortalUser", [&](TCustomForm& dialog) {
        auto& users = static_cast<TfrmPortalUser&>(dialog);
        // The dialog is titled as the condition form (program and company name).
        EXPECT_EQ(users.Caption(), form_->Caption());
        users.SetCaption("Repair Order List");
        WalkComponent(&users, chinese);
        WalkHeaders(*users.grUser, chinese);
        EXPECT_EQ(users.grUser->Cells(1, 0), "User Name");
        Automation().Click(dialog.Name() + ".BitBtn2");
    });
    TPortalUserPair chosen;
    EXPECT_FALSE(ChoosePortalUser(form_, {{"p01", "Lee"}}, chosen));
    EXPECT_TRUE(chinese.empty()) << Listed(chinese);
}

TEST_F(EnglishForms, LanguageStringsAreEnglish) {
    const TLangString strings[] = {
        sExeVer,          sOption,        sOptionInf,    sEnvSetting, sDatePramError,
        sYMPramError,     sBBM,           sProjectName,  sCreateTime, sFailedReason,
        sFailedReasonWeb, sFailedRunJobQ, sFailedOpenRep};
    for (const TLangString& s : strings) {
        const std::string text = LangText(*form_, s);
        EXPECT_FALSE(HasChinese(text)) << s.Package << "." << s.Ident << " = " << text;
        EXPECT_NE(text, s.DefaultText) << s.Ident;
    }
    EXPECT_EQ(LangText(*form_, sProjectName), "Scheme Name");
    const char* fileProperties[] = {"sCaption", "sFile",  "sSize",    "sModified",
                                    "sVersion", "sBytes", "sNotFound"};
    for (const char* ident : fileProperties) {
        const std::string text = form_->GetLangText("TfrmFileProperties", ident, true, "默认");
        EXPECT_FALSE(HasChinese(text)) << ident << " = " << text;
    }
    for (const char* ident : {"sEmptyProjName", "sReplaceProj"}) {
        const std::string text = form_->GetLangText("TfrmGeneCondition", ident, true, "默认");
        EXPECT_FALSE(HasChinese(text)) << ident << " = " << text;
    }
}

}  // namespace
}  // namespace kv::test
