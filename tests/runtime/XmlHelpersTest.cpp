// The XML helpers and the recipient texts: the header fix-up, parsing, finding or adding
// children, attributes, the texts the notification dialog writes and reads, and the
// web-service call's answer file and tracing pause.
#include <gtest/gtest.h>

#include <regex>

#include "platform/core/SystemInfo.h"
#include "platform/ui/Automation.h"
#include "src/runtime/NotifyRecipients.h"
#include "src/runtime/XmlHelpers.h"

namespace kv {
namespace {

// The expected texts are built from the helpers' own declaration and entity constants, so the
// cases below assert only where each part is placed, not what it contains.
const std::string kDecl = kDefaultXmlDeclaration;
const std::string kEntity = kStddEntityDeclaration;

TEST(XmlHelpers, FixXMLHeaderAddsWhatTheTextLacks) {
    struct Case {
        std::string text;
        std::string fixed;
    };
    // Each case shows one rule: a text with no declaration gets the default one; a declaration
    // without an encoding gains encoding="GB2312"; an existing encoding is kept; the entity
    // declaration is added only when no DOCTYPE is present; and an empty text gets both parts.
    const Case cases[] = {
        {"<Root/>", kDecl + kEntity + "<Root/>"},
        {"<?xml version=\"1.0\"?><Root/>",
         "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + kEntity + "<Root/>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kEntity + "<Root/>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE x><Root/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE x><Root/>"},
        {"<!DOCTYPE x><Root/>", kDecl + "<!DOCTYPE x><Root/>"},
        {"", kDecl + kEntity},
    };
    for (const Case& c : cases) {
        std::string fixed;
        // The fixed text comes back through the second argument; the input text is streamed so
        // that a failing case names itself.
        FixXMLHeader(c.text, fixed);
        EXPECT_EQ(fixed, c.fixed) << c.text;
    }
}

TEST(XmlHelpers, TheStddEntityReadsBackAsWritten) {
    TXmlDocument document;
    // The entity reference survives parsing unchanged, both inside an attribute value and as
    // element text.
    LoadXMLText("<Root a=\"x&stdd;y\">&stdd;</Root>", document);
    const pugi::xml_node root = document->document_element();
    ASSERT_TRUE(root);
    std::string value;
    GetAttr(root, "a", value);
    EXPECT_EQ(value, "x&stdd;y");
    EXPECT_STREQ(root.text().get(), "&stdd;");
}

TEST(XmlHelpers, MalformedTextLeavesNoRoot) {
    // The texts are empty, not XML, wrongly nested, and a document with two roots.
    for (const std::string text : {"", "not xml", "<Root><R1></Root>", "<a/><b/>"}) {
        TXmlDocument document;
        LoadXMLString(text, document);
        // A failed load still leaves a document object, so callers must test for a root element
        // rather than for the document itself.
        ASSERT_TRUE(document);
        EXPECT_FALSE(document->document_element()) << text;
    }
}

TEST(XmlHelpers, FindOrAddChildSelectsCreatesOrFindsNothing) {
    TXmlDocument document;
    LoadXMLString("<Root><A k=\"1\"/></Root>", document);
    pugi::xml_node root = document->document_element();
    pugi::xml_node found;
    // The path is a query with a predicate; with creation off, an existing match is returned.
    FindOrAddChild(root, "A[@k='1']", false, found);
    EXPECT_STREQ(found.name(), "A");
    FindOrAddChild(root, "B", false, found);
    EXPECT_FALSE(found);
    // The same missing name with creation on appends a child named B and returns it.
    FindOrAddChild(root, "B", true, found);
    EXPECT_STREQ(found.name(), "B");
    // Quotes, ampersands, angle brackets and Chinese text round-trip through SetAttr and GetAttr.
    SetAttr(found, "v", "两 \"q\" & <x>");
    std::string value;
    GetAttr(found, "v", value);
    EXPECT_EQ(value, "两 \"q\" & <x>");
    // A missing attribute overwrites the earlier value with an empty string rather than leaving it
    // as it was.
    GetAttr(found, "missing", value);
    EXPECT_EQ(value, "");
    // A malformed path selects nothing and creates nothing.
    FindOrAddChild(root, "C[", true, found);
    EXPECT_FALSE(found);
    // A null parent returns a null node even when creation is on.
    FindOrAddChild(pugi::xml_node(), "A", true, found);
    EXPECT_FALSE(found);
}

// ---- recipient texts

TEST(RecipientText, DefaultIsTheCurrentUserAlone) {
    // The default text has a single R1 for the given user, with an empty Name, Type 5 and Msg YNN.
    EXPECT_EQ(DefaultRecipientText("u01"),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"u01\" Name=\"\" "
              "Type=\"5\" Msg=\"YNN\"/></Root>");
}

TEST(RecipientText, RowsWithoutIdAreSkippedAndNumbersKeepTheirGaps) {
    // The second row has no ID and is dropped, but its number is not reused, so the third row
    // becomes R3. Empty mobile and mail cells give no attribute, "1.系统用户" keeps only "1", and the
    // three flags are joined into Msg.
    const std::string text =
        BuildRecipientText({{"U0101", "王建国", "139", "w@x.cn", "1.系统用户", "Y", "N", "Y"},
                            {"", "nobody"},
                            {"U0103", "张伟", "", "", "", "N", "Y", "N"}});
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"U0101\" Name=\"王建国\" "
              "Mob=\"139\" Mail=\"w@x.cn\" Type=\"1\" Msg=\"YNY\"/><R3 ID=\"U0103\" "
              "Name=\"张伟\" Msg=\"NYN\"/></Root>");
    // Read back as the dialog reads: R1 and R2 among two children; R3 is not shown.
    const auto slots = ReadRecipientSlots(text);
    ASSERT_TRUE(slots);
    ASSERT_EQ(slots->size(), 2u);
    ASSERT_TRUE((*slots)[0]);
    EXPECT_EQ((*slots)[0]->id, "U0101");
    EXPECT_FALSE((*slots)[1]);
    // The report server tells both.
    const auto all = AllRecipients(text);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].row, 3);
    // With Msg "NYN", WantsTextMessage is true and WantsMessage false, so the two methods read
    // different letters.
    EXPECT_TRUE(all[1].WantsTextMessage());
    EXPECT_FALSE(all[1].WantsMessage());
}

TEST(RecipientText, NobodyIsN) {
    // The text "N" is written both when there are no rows and when no row has an ID; it reads back
    // as no recipients and no slots.
    EXPECT_EQ(BuildRecipientText({}), "N");
    EXPECT_EQ(BuildRecipientText({{"", "x"}, {}}), "N");
    EXPECT_TRUE(AllRecipients("N").empty());
    EXPECT_FALSE(ReadRecipientSlots("N"));
}

TEST(RecipientText, QuotesAmpersandsAndChineseSurviveARoundTrip) {
    const std::string name = "O'Neil \"&\" <李> \t";
    const std::string text =
        BuildRecipientText({{"id&<\"", name, "", "a&b@x.cn", "5.Portal用户", "", "Y", ""}});
    // The tab in the name does not introduce a line break into the built text.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const auto all = AllRecipients(text);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].id, "id&<\"");
    EXPECT_EQ(all[0].name, name);
    EXPECT_EQ(all[0].mail, "a&b@x.cn");
    EXPECT_EQ(all[0].type, "5");
    // Besides the empty flag cells, the type "5.Portal用户" is cut back to "5".
    EXPECT_EQ(all[0].msg, "NYN") << "an empty flag cell reads N";
}

TEST(RecipientText, MalformedTextsGiveNothing) {
    for (const std::string text : {"", "<Root", "garbage", "<Root><R1 ID=\"x></Root>"}) {
        EXPECT_FALSE(ReadRecipientSlots(text)) << text;
        EXPECT_TRUE(AllRecipients(text).empty()) << text;
    }
    // Children that are no recipients are counted by the dialog but not told.
    const auto slots = ReadRecipientSlots("<Root><X/><R1 ID=\"a\"/></Root>");
    ASSERT_TRUE(slots);
    EXPECT_EQ(slots->size(), 2u);
    EXPECT_EQ(AllRecipients("<Root><X/><R1 ID=\"a\"/><Rx ID=\"b\"/></Root>").size(), 1u);
}

// ---- the web-service call

TEST(WebServiceCall, AnswerFileNameHasSeventeenDigits) {
    const std::string name = WebServiceAnswerFileName();
    // The name must end the path, with exactly seventeen digits between "~Talvo_" and ".tmp".
    EXPECT_TRUE(std::regex_search(name, std::regex("/~Talvo_[0-9]{17}\\.tmp$"))) << name;
}

TEST(WebServiceCall, WithoutTheLibraryTheAnswerStaysEmptyAndTracingPausesFirst) {
    // Reset clears the recorded message boxes so the count below starts at zero.
    Automation().Reset();
    // The last program argument is a lowercase "t", and it still triggers the pause.
    SetProgramArguments({"--user", "796", "t"});
    std::string answer = "old";
    // A library name that cannot be loaded makes the call fail, and the earlier answer "old" is
    // cleared.
    CallWebService("http://127.0.0.1:1/x", "PORTAL.getAllUser", "<r/>", answer,
                   "NoSuchWebServiceLibrary.dll");
    EXPECT_EQ(answer, "");
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(Automation().LastBox().Text, kTracePauseText);
    // A "T" that is not the last argument does not pause, so the box count stays at one.
    SetProgramArguments({"T", "x"});
    CallWebService("a", "m", "r", answer, "NoSuchWebServiceLibrary.dll");
    EXPECT_EQ(Automation().Boxes().size(), 1u) << "only a last T pauses";
    // The arguments and the automation are reset so that later tests start clean.
    SetProgramArguments({}, false);
    Automation().Reset();
}

}  // namespace
}  // namespace kv
