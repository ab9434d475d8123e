// The limits of a user's schemes: names valid UTF-8 and at most 20 bytes of the user's code
// page, value texts of a bounded size, and selections larger than a frame delivered in packets,
// once in-process and once through the daemon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ProviderRows.h"
#include "platform/ui/DBClient.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/ReportCounter.h"
#include "tests/suite/appserver/AppServerFixture.h"

namespace kv {
namespace {

TEST(SchemeNames, AreValidUtf8AndMeasuredInBytesOfTheCodePage) {
    TTempDir dir;
    TAppStore store(dir.File("company.db"), false);
    const auto insert = [&](const std::string& name) {
        return store.InsertScheme({name, "796", "KPQX07", "c", "v", "20240305"}, false);
    };
    const std::string ten = "一二三四五六七八九十";  // 30 bytes of UTF-8, 20 of GBK
    const std::vector<std::pair<std::string, std::string>> cases = {
        {ten, ""},
        {std::string(20, 'a'), ""},
        {"月报é", ""},
        {ten + "a", "长度不可大于20"},
        {std::string(21, 'a'), "长度不可大于20"},
        {std::string(100001, '\x80'), "UTF-8"},  // continuation bytes, no character
        {"ab\xff", "UTF-8"},
        {"\xe4\xb8", "UTF-8"},            // a cut-off character
        {"\xed\xa0\x80", "UTF-8"},        // a surrogate
        {"报表\xf0\x9f\x98\x80", "936"},  // an emoji, which GBK cannot write
    };
    for (const auto& [name, refusal] : cases) {
        SCOPED_TRACE(name.substr(0, 40));
        const std::string answer = insert(name);
        if (refusal.empty())
            EXPECT_EQ(answer, "");
        else
            EXPECT_NE(answer.find(refusal), std::string::npos) << answer;
    }
    EXPECT_EQ(store.LoadSchemes("796", "KPQX07").size(), 3u);  // the refused ones left nothing
    EXPECT_NE(store.RenameScheme(ten, std::string(3, '\x80'), "796", "KPQX07").find("UTF-8"),
              std::string::npos);
    EXPECT_NE(store.RenameScheme(ten, ten + "b", "796", "KPQX07").find("20"), std::string::npos);
    EXPECT_EQ(SchemeNameBytes(ten, 936), 20u);
    EXPECT_EQ(SchemeNameBytes(ten, 65001), 30u);
}

TEST(SchemeTexts, AreRefusedPastTheirLimitWithTheReason) {
    TTempDir dir;
    TAppStore store(dir.File("company.db"), false);
    const std::string largest(kMaxSchemeTextBytes, 'v');
    EXPECT_EQ(store.InsertScheme({"big", "796", "KPQX07", "c", largest, "20240305"}, false), "");
    for (const TSchemeRecord& scheme :
         {TSchemeRecord{"over", "796", "KPQX07", "c", largest + "v", "20240305"},
          TSchemeRecord{"over", "796", "KPQX07", largest + "c", "v", "20240305"},
          TSchemeRecord{"big", "796", "KPQX07", "c", largest + "v", "20240305"}}) {
        const std::string answer = store.InsertScheme(scheme, true);
        EXPECT_NE(answer.find("不可大于" + std::to_string(kMaxSchemeTextBytes)), std::string::npos)
            << answer;
    }
    const auto schemes = store.LoadSchemes("796", "KPQX07");
    ASSERT_EQ(schemes.size(), 1u);
    EXPECT_EQ(schemes[0].values, largest);  // the refused replacement changed nothing
}

TEST(RowProvider, HandsOutPacketsByCountAndBySizeAndStartsAgainOnReset) {
    TRowProvider provider;
    TProviderRows rows{{"N", "T"}, {}};
    for (int i = 0; i < 7; ++i)
        rows.rows.push_back({Variant(i), Variant(std::string(kMaxPacketBytes / 3, 'x'))});
    provider.SetRows(rows);
    int recsOut = -1;
    bool more = false;
    EXPECT_EQ(ReadProviderPacket(provider.NextPacket(1, grReset, recsOut), &more).rows.size(), 1u);
    EXPECT_TRUE(more);
    // Two rows of a third of the budget fit, the third would pass it.
    const auto second = ReadProviderPacket(provider.NextPacket(kAllRecords, 0, recsOut), &more);
    EXPECT_EQ(recsOut, 2);
    EXPECT_EQ(second.rows[0][0], Variant(1));
    EXPECT_TRUE(more);
    EXPECT_EQ(ReadProviderPacket(provider.NextPacket(1, grReset, recsOut)).rows[0][0], Variant(0));
    // A row larger than the budget still travels, alone.
    provider.SetRows({{"T"}, {{Variant(std::string(kMaxPacketBytes + 1, 'y'))}, {Variant("z")}}});
    EXPECT_EQ(ReadProviderPacket(provider.NextPacket(kAllRecords, 0, recsOut), &more).rows.size(),
              1u);
    EXPECT_TRUE(more);
    ReadProviderPacket(provider.NextPacket(kAllRecords, 0, recsOut), &more);
    EXPECT_EQ(recsOut, 1);
    EXPECT_FALSE(more);
}

enum class Transport { InProcess, Daemon };

class SchemePackets : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override {
        if (GetParam() == Transport::InProcess) {
            RegisterReportCounterClass({database_, false, nullptr});
            server_ = CreateOleObject(kReportCounterProgId);
        } else {
            daemon_ = std::make_unique<TDaemonProcess>(database_, dir_.File("server.log"),
                                                       dir_.File("port"));
            remote_ = ConnectRemote(daemon_->Port());
            server_ = remote_.server;
        }
    }
    void TearDown() override { UnregisterOleClass(kReportCounterProgId); }

    TTempDir dir_;
    std::string database_ = dir_.File("company.db");
    std::unique_ptr<TDaemonProcess> daemon_;
    TRemoteSession remote_;
    Variant server_;
};

TEST_P(SchemePackets, ASelectionLargerThanAFrameIsReadCompletely) {
    // Twelve schemes of the largest value text: 12 MiB, more than one 8 MiB frame holds.
    constexpr int kSchemes = 12;
    for (int i = 0; i < kSchemes; ++i) {
        Variant scheme =
            VarArrayOf({Variant("s" + std::to_string(10 + i)), Variant("796"), Variant("20240305"),
                        Variant("KPQX07"), Variant("c;"),
                        Variant(std::string(kMaxSchemeTextBytes, static_cast<char>('a' + i))),
                        Variant(false)});
        ASSERT_EQ(VarToStr(OleCall(server_, "InsertConTable", {VarRef(scheme)})), "");
    }
    OleCall(server_, "LoadTable", {VarArrayOf({Variant("796"), Variant("KPQX07")})});
    for (int packetRecords : {kAllRecords, 5}) {
        SCOPED_TRACE(packetRecords);
        const auto rows = FetchProviderRows(server_, kSchemeProvider, packetRecords);
        ASSERT_EQ(rows.rows.size(), static_cast<std::size_t>(kSchemes));
        for (int i = 0; i < kSchemes; ++i) {
            const auto row = static_cast<std::size_t>(i);
            EXPECT_EQ(VarToStr(rows.Value(row, "NCONDITION")), "s" + std::to_string(10 + i));
            // Compared as a whole, not printed: the text is a mebibyte.
            EXPECT_TRUE(VarToStr(rows.Value(row, "VCONDITION")) ==
                        std::string(kMaxSchemeTextBytes, static_cast<char>('a' + i)))
                << i;
        }
    }
    // The call of old, the provider's name alone, starts at the first row and says more follow.
    bool more = false;
    ReadProviderPacket(OleCall(server_, "AS_GetRecords", {Variant(kSchemeProvider)}), &more);
    EXPECT_TRUE(more);
}

INSTANTIATE_TEST_SUITE_P(Transports, SchemePackets,
                         ::testing::Values(Transport::InProcess, Transport::Daemon),
                         [](const auto& param) {
                             return param.param == Transport::InProcess ? "InProcess" : "Daemon";
                         });

}  // namespace
}  // namespace kv
