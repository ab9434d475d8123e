// The fixture of the scheme tests: the scheme test form hosted as the controller hosts it
// (HostedFormTest), dates typed as yyyy/mm/dd, the schemes the server stored read back, and
// further forms of the same program for opening a scheme into a fresh form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/core/Variant.h"
#include "src/framework/DateRuleRecord.h"
#include "src/framework/SchemeText.h"
#include "suite/appserver/AppStore.h"
#include "tests/framework/HostedFormTest.h"

namespace kv::test {

// The control characters of the value text, for expected texts built by hand.
inline const std::string F(1, '\x03');  // field separator
inline const std::string C(1, '\x01');  // column separator
inline const std::string R(1, '\x04');  // row terminator
inline const std::string E = "\r\n";    // line end

template <class Form>
class SchemeFixture : public HostedFormTest<Form> {
protected:
    using HostedFormTest<Form>::form_;
    using HostedFormTest<Form>::services_;

    void SetUp() override {
        HostedFormTest<Form>::SetUp();
        this->DateForm(1, "/");
    }
    void TearDown() override {
        for (auto& [form, life] : others_)
            if (!life.expired()) form->Free();
        HostedFormTest<Form>::TearDown();
    }

    // Another form of the program, initialised and shown as the controller does it.
    Form* NewForm() {
        auto* form = NewObject<Form>(nullptr);
        others_.push_back({form, form->LifeToken()});
        form->SetModulePath("/opt/kv/bin/KPQX07C.so");
        form->HostObject = services_->CreateHostObject();
        EXPECT_TRUE(form->InitWithParams(
            VarArrayOf({"u01", "DAZudo60", "DAZudo60", Variant(0), Variant("kept")})));
        form->SysSettings->SetValues("Sys001", "1");
        form->SysSettings->SetValues("Sys002", "/");
        form->Show();
        return form;
    }

    // The schemes of a user and program as the server stores them.
    std::vector<TSchemeRecord> Stored(const std::string& user = "u01",
                                      const std::string& program = "KPQX07") const {
        TAppStore store(this->Database(), false);
        return store.LoadSchemes(user, program);
    }
    // Stores a scheme directly (another session's save).
    void Store(const std::string& name, const std::string& controls = "edName.text;",
               const std::string& values = "x\r\n", const std::string& user = "u01",
               const std::string& program = "KPQX07", const std::string& day = "20240305") {
        TAppStore store(this->Database(), false);
        ASSERT_EQ(store.InsertScheme({name, user, program, controls, values, day}, true), "");
    }

    // A rule record of a date field in the form's DateRuleList.
    static TDateRule Rule(const std::string& count, const std::string& unit,
                          const std::string& mode, const std::string& days = "0") {
        return TDateRule{"Y", count, unit, mode, days};
    }
    void AddSingleRule(Form& form, const std::string& name, const TDateRule& rule) {
        TDateRuleRecord record = NewSingleRecord(name);
        record.begin = rule;
        form.DateRuleList->Add(FormatDateRuleRecord(record));
    }
    void AddRangeRule(Form& form, const std::string& name, const TDateRule& begin,
                      const TDateRule& end) {
        TDateRuleRecord record = NewRangeRecord(name);
        record.begin = begin;
        record.end = end;
        form.DateRuleList->Add(FormatDateRuleRecord(record));
    }

    std::vector<std::pair<Form*, std::weak_ptr<const bool>>> others_;
};

}  // namespace kv::test
