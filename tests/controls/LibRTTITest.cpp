// Published properties and events by name: each operation on every kind it serves, and the
// quiet answers for a missing object, an empty or unknown name and a property of another kind.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/LibRTTI.h"

namespace kv {

// The enumeration behind the Shape property, which is read and written as an ordinal.
KV_ENUM(TProbeShape, shSquare, shRound, shStar);

// One published member of each kind the helpers tell apart.
class TRttiProbe : public TComponent {
    KV_CLASS(TRttiProbe, TComponent)
public:
    explicit TRttiProbe(TComponent* owner) : TComponent(owner) {}
    void Handler(TObject*) {}
    void KeyHandler(TObject*, char&) {}

    // Mask is the string kind. Color, Gap, Shape and Styles are ordinal kinds of different widths
    // and types, Big is a 64-bit integer, and Fixed and Count have only readers.
    std::string Mask = "99";
    int Color = 7;
    // One byte wide, so the 300 written in RefusedValuesRaiseAndKeepTheProperty is outside its
    // range of 0 to 255.
    std::uint8_t Gap = 4;
    TProbeShape Shape = shRound;
    TFontStyles Styles = {fsBold};
    std::int64_t Big = 5;
    std::string Fixed() const { return "fixed"; }
    int Count() const { return 3; }
    TNotifyEvent OnChange;
};

// Fixed and Count are registered from const getters with no setter, which makes them read-only.
KV_PUBLISHED(TRttiProbe) {
    b.Property("Mask", &T::Mask);
    b.Property("Color", &T::Color);
    b.Property("Gap", &T::Gap);
    b.Property("Shape", &T::Shape);
    b.Property("Styles", &T::Styles);
    b.Property("Big", &T::Big);
    b.Property("Fixed", &T::Fixed);
    b.Property("Count", &T::Count);
    b.Event("OnChange", &T::OnChange);
    b.Method("Handler", &T::Handler);
    // KeyHandler takes an extra char& and so does not fit TNotifyEvent; it serves as the
    // mismatched handler below.
    b.Method("KeyHandler", &T::KeyHandler);
}

namespace {

class LibRTTITest : public ::testing::Test {
protected:
    // Has no owner, and gtest makes a fresh probe for each test, so writes in one test never reach
    // another.
    TRttiProbe probe{nullptr};
};

TEST_F(LibRTTITest, ReadsEachKindByName) {
    EXPECT_EQ(GetStrPropByName(&probe, "mask"), "99");  // letter case ignored
    EXPECT_EQ(GetStrPropByName(&probe, "Fixed"), "fixed");
    EXPECT_EQ(GetOrdPropByName(&probe, "Color"), 7);
    EXPECT_EQ(GetOrdPropByName(&probe, "Gap"), 4);
    EXPECT_EQ(GetOrdPropByName(&probe, "Shape"), shRound);
    // A set reads as a bit mask, with bit n for element n, so {fsBold} reads 1 << fsBold.
    EXPECT_EQ(GetOrdPropByName(&probe, "Styles"), 1 << fsBold);
    EXPECT_EQ(GetOrdPropByName(&probe, "Count"), 3);
    EXPECT_TRUE(HasPropByName(&probe, "onchange"));
    // Name comes from TComponent, so lookups also search the base class's published members.
    EXPECT_TRUE(HasPropByName(&probe, "Name"));  // inherited
}

TEST_F(LibRTTITest, WritesEachKindByName) {
    SetStrPropByName(&probe, "Mask", "!99/99;1; ");
    SetOrdPropByName(&probe, "Color", -16);
    SetOrdPropByName(&probe, "Shape", shStar);
    // A mask with the italic and underline bits set writes the set {fsItalic, fsUnderline}.
    SetOrdPropByName(&probe, "Styles", (1 << fsItalic) | (1 << fsUnderline));
    EXPECT_EQ(probe.Mask, "!99/99;1; ");
    EXPECT_EQ(probe.Color, -16);
    EXPECT_EQ(probe.Shape, shStar);
    EXPECT_EQ(probe.Styles, (TFontStyles{fsItalic, fsUnderline}));
}

TEST_F(LibRTTITest, EventsRoundTripAndClear) {
    EXPECT_EQ(GetMethodPropByName(&probe, "OnChange"), TMethod{});
    const TMethod handler = MethodOf(&probe, "Handler");
    SetMethodPropByName(&probe, "OnChange", handler);
    EXPECT_EQ(GetMethodPropByName(&probe, "OnChange"), handler);
    EXPECT_EQ(probe.OnChange.Method(), handler);
    // Writing an empty TMethod unbinds the event, which then tests false.
    SetMethodPropByName(&probe, "OnChange", TMethod{});
    EXPECT_FALSE(probe.OnChange);
}

// Nothing to read gives the empty value; nothing to write leaves everything as it was.
TEST_F(LibRTTITest, MissingObjectNameOrPropertyIsQuiet) {
    const TMethod handler = MethodOf(&probe, "Handler");
    // The empty name and an unknown name must both read the empty value and write nothing.
    for (const char* name : {"", "NoSuchProperty"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetStrPropByName(&probe, name), "");
        EXPECT_EQ(GetOrdPropByName(&probe, name), 0);
        EXPECT_EQ(GetMethodPropByName(&probe, name), TMethod{});
        EXPECT_FALSE(HasPropByName(&probe, name));
        SetStrPropByName(&probe, name, "x");
        SetOrdPropByName(&probe, name, 1);
        SetMethodPropByName(&probe, name, handler);
    }
    EXPECT_EQ(GetStrPropByName(nullptr, "Mask"), "");
    EXPECT_EQ(GetOrdPropByName(nullptr, "Color"), 0);
    EXPECT_EQ(GetMethodPropByName(nullptr, "OnChange"), TMethod{});
    EXPECT_FALSE(HasPropByName(nullptr, "Mask"));
    SetStrPropByName(nullptr, "Mask", "x");
    SetOrdPropByName(nullptr, "Color", 1);
    SetMethodPropByName(nullptr, "OnChange", handler);
    // None of the writes above reached the probe.
    EXPECT_EQ(probe.Mask, "99");
    EXPECT_EQ(probe.Color, 7);
    EXPECT_FALSE(probe.OnChange);
}

// A property of another kind, or one without a writer, reads empty and is not written.
TEST_F(LibRTTITest, WrongKindsAndReadOnlyAreQuiet) {
    EXPECT_EQ(GetStrPropByName(&probe, "Color"), "");
    EXPECT_EQ(GetOrdPropByName(&probe, "Mask"), 0);
    EXPECT_EQ(GetOrdPropByName(&probe, "OnChange"), 0);
    EXPECT_EQ(GetOrdPropByName(&probe, "Big"), 0);  // 64 bits: no ordinal of the platform's
    EXPECT_EQ(GetMethodPropByName(&probe, "Mask"), TMethod{});
    SetStrPropByName(&probe, "Color", "12");
    // Writes to the read-only Fixed and Count are dropped; Count still reads 3.
    SetStrPropByName(&probe, "Fixed", "changed");
    SetOrdPropByName(&probe, "Mask", 12);
    SetOrdPropByName(&probe, "Count", 9);
    SetMethodPropByName(&probe, "Color", MethodOf(&probe, "Handler"));
    EXPECT_EQ(probe.Color, 7);
    EXPECT_EQ(probe.Mask, "99");
    EXPECT_EQ(probe.Count(), 3);
}

// A value the property refuses is a caller's fault the platform names; nothing changes.
TEST_F(LibRTTITest, RefusedValuesRaiseAndKeepTheProperty) {
    // 300 does not fit the one-byte Gap, so the write throws EPropertyError and Gap keeps 4.
    EXPECT_THROW(SetOrdPropByName(&probe, "Gap", 300), EPropertyError);
    EXPECT_EQ(probe.Gap, 4);
    // KeyHandler's signature does not match OnChange's, so binding it throws and the event stays
    // empty.
    EXPECT_THROW(SetMethodPropByName(&probe, "OnChange", MethodOf(&probe, "KeyHandler")),
                 EPropertyError);
    EXPECT_FALSE(probe.OnChange);
}

TEST(LibRTTIControls, PlainEditHasNoLines) {
    TEdit edit(nullptr);
    EXPECT_FALSE(HasPropByName(&edit, "Lines"));
    EXPECT_TRUE(HasPropByName(&edit, "Text"));
    SetStrPropByName(&edit, "Text", "abc");
    EXPECT_EQ(GetStrPropByName(&edit, "Text"), "abc");
    // A Boolean property reads as the ordinal 1 for true.
    EXPECT_EQ(GetOrdPropByName(&edit, "TabStop"), 1);
}

}  // namespace
}  // namespace kv
