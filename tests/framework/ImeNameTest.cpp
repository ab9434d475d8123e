// Input methods fixed at design time are removed from every component when a form of the
// plug-in is created, whatever string kind the component publishes its "ImeName" as.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/TypInfo.h"
#include "src/framework/BaseGene.h"
#include "src/framework/KvForm.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {

// Components publishing "ImeName" as a wide string, as a read-only text and as a number.
class TWideImeHolder : public TComponent {
    KV_CLASS(TWideImeHolder, TComponent)
public:
    explicit TWideImeHolder(TComponent* owner) : TComponent(owner) {}
    const std::string& ImeName() const { return ime; }
    void SetImeName(const std::string& value) { ime = value; }
    std::string ime = "Chinese (Simplified) - Microsoft Pinyin";
};
KV_PUBLISHED(TWideImeHolder) {
    b.Property("ImeName", &T::ImeName, &T::SetImeName).Type(WideStringTypeInfo());
}

class TFixedImeHolder : public TComponent {
    KV_CLASS(TFixedImeHolder, TComponent)
public:
    explicit TFixedImeHolder(TComponent* owner) : TComponent(owner) {}
    const std::string& ImeName() const { return ime; }
    std::string ime = "fixed";
};
KV_PUBLISHED(TFixedImeHolder) {
    b.Property("ImeName", &T::ImeName);
}

class TNumberImeHolder : public TComponent {
    KV_CLASS(TNumberImeHolder, TComponent)
public:
    explicit TNumberImeHolder(TComponent* owner) : TComponent(owner) {}
    int ImeName() const { return ime; }
    void SetImeName(int value) { ime = value; }
    int ime = 7;
};
KV_PUBLISHED(TNumberImeHolder) {
    b.Property("ImeName", &T::ImeName, &T::SetImeName);
}

namespace {

class ImeNameTest : public test::UiTest {};

TEST_F(ImeNameTest, EveryStringKindIsEmptiedOtherPropertiesStay) {
    auto* form = FixtureForm(new TfrmBaseGene(nullptr, true));
    auto* wide = new TWideImeHolder(form);
    auto* fixed = new TFixedImeHolder(form);
    auto* number = new TNumberImeHolder(form);
    ASSERT_TRUE(PropIsType(wide, "ImeName", tkWString));
    form->FormCreate(form);
    EXPECT_EQ(wide->ime, "");
    EXPECT_EQ(fixed->ime, "fixed") << "read-only";
    EXPECT_EQ(number->ime, 7) << "no text";
    wide->ime = "again";
    ClearImeName(*wide);
    EXPECT_EQ(wide->ime, "");
}

}  // namespace
}  // namespace kv
