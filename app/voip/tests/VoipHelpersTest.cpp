/*
 * Checks the helpers behind free calls without placing one: whether the surroundings allow a call,
 * which registrar group a number gets, and how settings, headers and error codes are read or
 * turned into text. Most tests run a table of inputs through one function. Those that depend on
 * the device write settings and inject a network first, on a temporary device. The log tests share
 * a single buffer inside PJSIPManager, which has to be opened before anything is stored and is
 * emptied by being taken.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <set>

#include "app/voip/PJSIPManager.h"
#include "app/voip/VoipUtils.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"

using platform::NetworkState;
using platform::Value;

namespace {

// In mainland China by the device's zone; abroad by the roaming setting.
void setInChina(bool china) {
    // The zone is the same in both cases, so the roaming setting alone decides. It is the inverse
    // of the argument: setInChina(true) stores false.
    platform::Device::setTimeZoneName("Asia/Shanghai");
    platform::UserDefaults::standard()->setObjectForKey(Value(!china), "inter_roaming");
}

using FreeCallEnvironmentTest = TempDeviceTest;

// Login and the free-call switch are needed on every network. Wi-Fi needs no more; mobile data
// also needs the permission for where the user is, and 2G fails even with it.
TEST_F(FreeCallEnvironmentTest, NetworkAndSwitchesDecide) {
    struct Row {
        const char* name;
        // cell is the permission that counts at home and intlCell the one abroad. The two rows
        // with only intlCell on 3G differ just in the place, and only the one abroad passes.
        bool login, voipOn, cell, intlCell, inChina;
        int network;
        bool met;
    } rows[] = {
        {"2G with mobile data allowed", true, true, true, false, true, platform::DataNetwork2G, false},
        {"3G with mobile data allowed", true, true, true, false, true, platform::DataNetwork3G, true},
        {"abroad, international data, 3G", true, true, false, true, false, platform::DataNetwork3G, true},
        {"in China, international data, 3G", true, true, false, true, true, platform::DataNetwork3G, false},
        {"Wi-Fi without data settings", true, true, false, false, true, platform::DataNetworkWiFi, true},
        {"LTE without data settings", true, true, false, false, true, platform::DataNetworkLTE, false},
        {"logged out on Wi-Fi", false, true, true, true, true, platform::DataNetworkWiFi, false},
        {"free calls off on Wi-Fi", true, false, true, true, true, platform::DataNetworkWiFi, false},
    };
    auto defaults = platform::UserDefaults::standard();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row writes all the settings it depends on, since nothing is reset between rows.
        defaults->setObjectForKey(Value(r.login), "ZUVI_USER_HAS_LOGIN");
        defaults->setObjectForKey(Value(r.voipOn), "IS_VOIP_ON");
        defaults->setObjectForKey(Value(r.cell), "VOIP_ENABLE_CELL_DATA");
        defaults->setObjectForKey(Value(r.intlCell), "VOIP_INTERNATIONAL_ENABLE_CELL_DATA");
        setInChina(r.inChina);
        platform::ReachabilitySource::inject(r.network == platform::DataNetworkWiFi ? NetworkState::wifi()
                                                                                    : NetworkState::mobile(r.network));
        EXPECT_EQ(PJSIPManager::meetc2cEnvironment(), r.met);
    }
}

// For a +86 number the group is the last four digits modulo 64, plus one, in two digits: 5678 = 88
// * 64 + 46 gives reg47, 0063 gives reg64, and 0064 wraps round to reg01. Another country code, or
// a number without the plus sign, gives "phone".
TEST(RegistrarGroupTest, LastFourDigitsPickTheGroup) {
    struct Row {
        const char* number;
        const char* group;
    } rows[] = {
        {"+8613800005678", "reg47"}, {"+8613800000063", "reg64"}, {"+8613800000064", "reg01"},
        {"+8613800000000", "reg01"}, {"+14155550100", "phone"},   {"13800005678", "phone"},
    };
    for (const auto& r : rows) EXPECT_EQ(PJSIPManager::getGroup(r.number), r.group) << r.number;
}

// Blanks and line breaks around the parts are dropped, and a fourth part is ignored. One bad value
// discards all three: "1$12$5" gives 1, 7, 5 rather than a 12 cut down to 10. The third value has
// to be above zero and below the second.
TEST(FecSettingsTest, ThreePartsOrTheDefaults) {
    struct Row {
        const char* config;
        int a, b, c;
        bool fromConfig;
    } rows[] = {
        {"1$6", 1, 7, 5, false},
        {"", 1, 7, 5, false},
        {"2$9$4", 2, 9, 4, true},
        {" 2 $ 9\r\n$4\n", 2, 9, 4, true},
        {"3$8$6$x", 3, 8, 6, true},
        // Values no stream could encode with fall back as a whole.
        {"1$7$0", 1, 7, 5, false},
        {"1$5$5", 1, 7, 5, false},
        {"1$4$6", 1, 7, 5, false},
        {"1$257$5", 1, 7, 5, false},
        // No decoder takes groups of more than ten packets: such a flow is not announced.
        {"1$12$5", 1, 7, 5, false},
        {"1$256$255", 1, 7, 5, false},
        {"1$10$8", 1, 10, 8, true},
        {"0$10$9", 0, 10, 9, true},
        {"x$y$z", 1, 7, 5, false},
    };
    for (const auto& r : rows) {
        auto s = PJSIPManager::fecSettingsFrom(r.config);
        EXPECT_EQ(s.first, r.a) << r.config;
        EXPECT_EQ(s.second, r.b) << r.config;
        EXPECT_EQ(s.third, r.c) << r.config;
        // Tells the caller whether the numbers were configured or are the defaults, which the
        // numbers alone would not show if someone configured 1, 7 and 5.
        EXPECT_EQ(s.fromConfig, r.fromConfig) << r.config;
    }
}

TEST(EngineLogTest, WithoutABufferNothingIsKept) {
    // Drops a buffer that an earlier test in the same process may have left open; storing would
    // succeed with it.
    PJSIPManager::takeCallLog();
    PJSIPManager::storeLog("going to init pjsip");
    EXPECT_FALSE(PJSIPManager::hasCallLog());
    PJSIPManager::beginCallLog();
    PJSIPManager::storeLog("going to init pjsip");
    std::string log = PJSIPManager::takeCallLog();
    EXPECT_NE(log.find("\tVOIPENGINE\tgoing to init pjsip\n"), std::string::npos);
    // Exactly 19 characters of prefix stand before the first tab, so any other addition to the
    // line would show here.
    EXPECT_EQ(log.size(), 19 + std::string("\tVOIPENGINE\tgoing to init pjsip\n").size());
}

TEST(EngineLogTest, CapStopsAppendingAndMarksOnce) {
    PJSIPManager::beginCallLog();
    std::string line(100000, 'a');
    // Offers 1,200,000 characters in twelve lines, enough to pass the cap with lines left over
    // that must add neither text nor a second marker.
    for (int i = 0; i < 12; ++i) PJSIPManager::storeLog(line);
    std::string log = PJSIPManager::takeCallLog();
    size_t marker = log.find(PJSIPManager::kLogCapMarker);
    ASSERT_NE(marker, std::string::npos);
    EXPECT_EQ(log.find(PJSIPManager::kLogCapMarker, marker + 1), std::string::npos);
    EXPECT_EQ(marker + std::string(PJSIPManager::kLogCapMarker).size(), log.size());  // nothing after it
    // The log may overshoot the cap by one whole line; the 200 characters leave room for line
    // prefixes and the marker.
    EXPECT_LT(log.size(), PJSIPManager::kLogCap + line.size() + 200);
}

TEST(EngineLogTest, DigestResponsesAreNeverStored) {
    PJSIPManager::beginCallLog();
    // Two spellings of the header in one message, so the match must not depend on case or on the
    // "proxy-" prefix.
    PJSIPManager::storeLog(
        "REGISTER sip:reg47.example.test SIP/2.0\r\n"
        "Authorization: Digest username=\"+8613800005678\", realm=\"x\", nonce=\"n\", "
        "response=\"6629fae49393a05397450978507c4ef1\"\r\n"
        "proxy-authorization: Digest response=\"0123456789abcdef0123456789abcdef\"\r\n"
        "Expires: 900\r\n");
    std::string log = PJSIPManager::takeCallLog();
    EXPECT_EQ(log.find("response="), std::string::npos);
    EXPECT_EQ(log.find("6629fae4"), std::string::npos);
    // The header name stays and its value goes. The next header has to survive, so the cut ends
    // with the line.
    EXPECT_NE(log.find("Authorization: <redacted>"), std::string::npos);
    EXPECT_NE(log.find("Expires: 900"), std::string::npos);
}

TEST(UserAgentTest, Text) {
    EXPECT_EQ(PJSIPManager::sip_user_agent(false),
              "org.example.dialer/" + std::string(BuildInfo::kBuildNumber) + "/iOS");
    // A prefix check: the text after ";pjsip" is left open.
    EXPECT_EQ(PJSIPManager::sip_user_agent(true).rfind(
                  "org.example.dialer/" + std::string(BuildInfo::kBuildNumber) + "/iOS;pjsip", 0),
              0u);
}

// Encodes like the header's reason field: base64 with '+', '/' and '=' written as '-', '_' and
// '.'. The header itself uses '=' between a field's name and its value.
std::string reasonOf(const std::string& text) {
    std::string b = platform::text::base64Encode(text);
    for (char& c : b) c = c == '+' ? '-' : c == '=' ? '.' : c == '/' ? '_' : c;
    return b;
}

TEST(TimeBonusTest, HeaderFields) {
    EXPECT_FALSE(VoipUtils::extractCallInfo("SIP/2.0 200 OK\r\nCall-ID: a\r\n\r\n").has_value());

    // A template: X is replaced by the whole minutes of the balance and {n} by a line break. A
    // balance of 125 seconds gives 2 minutes; no balance gives 0.
    std::string promo = reasonOf("剩余X分钟{n}好");
    struct Row {
        const char* name;
        std::string header;
        std::string balance, promotion, ratio;
    } rows[] = {
        {"balance 125", "type=1;balance=125;registered=1;reason=" + promo + ";activity=1;ratio=0.5", "125",
         "剩余2分钟\n好", "0.5"},
        {"no balance", "type=1;reason=" + promo + ";activity=1", "", "剩余0分钟\n好", ""},
        {"activity 0", "type=1;balance=125;reason=" + promo + ";activity=0", "125", "", ""},
        {"last field ends at its line", "type=2;balance=60;ratio=0.8", "60", "", "0.8"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The header stands between others, and a body with a field-like text follows. The last
        // field, such as ratio=0.8, must stop at its line break and not run on into Contact.
        std::string msg =
            "SIP/2.0 200 OK\r\nX-Time-Bonus: " + r.header + "\r\nContact: <sip:a@b>\r\nContent-Length: 4\r\n\r\nv=0;";
        auto info = VoipUtils::extractCallInfo(msg);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->at("balance"), r.balance);
        EXPECT_EQ(info->at("promotion"), r.promotion);
        EXPECT_EQ(info->at("ratio"), r.ratio);
        // The map has its five keys whatever the header contains; a missing field is an empty
        // string, so at() is usable without a check.
        EXPECT_EQ(info->size(), 5u);
    }
}

TEST(EnvironmentTextTest, OptionalPartsInOrder) {
    VoipEnvironment e{"iPhone7,2", "WIFI", false, true, "", ""};
    EXPECT_EQ(VoipUtils::environmentString(e),
              "manufacturer=apple;model=iPhone7,2;network=WIFI;roaming=0;intl-roaming=1");
    e.roaming = true;
    e.bssid = "aa:bb:cc:dd:ee:ff";
    e.simMnc = "00";
    EXPECT_EQ(
        VoipUtils::environmentString(e),
        "manufacturer=apple;model=iPhone7,2;network=WIFI;roaming=1;intl-roaming=1;bssid=aa:bb:cc:dd:ee:ff;simmnc=00");
    // An empty value takes its whole field away, separator included, and the field after it moves
    // up.
    e.bssid.clear();
    EXPECT_EQ(VoipUtils::environmentString(e),
              "manufacturer=apple;model=iPhone7,2;network=WIFI;roaming=1;intl-roaming=1;simmnc=00");
}

TEST_F(FreeCallEnvironmentTest, DeviceTextReadsTheDevice) {
    setInChina(false);
    platform::ReachabilitySource::inject(NetworkState::wifi());
    std::string text = VoipUtils::getVoipEnvironmentString();
    // Only the start is compared, as the model depends on the device.
    EXPECT_EQ(text.rfind("manufacturer=apple;model=", 0), 0u) << text;
    EXPECT_NE(text.find(";intl-roaming=1"), std::string::npos) << text;
    setInChina(true);
    EXPECT_NE(VoipUtils::getVoipEnvironmentString().find(";intl-roaming=0"), std::string::npos);
}

TEST(ErrorTextTest, CodesShareTheirRows) {
    // A missing text and an empty one are different values here, so comparing two codes also
    // compares which texts they lack.
    struct Texts {
        std::optional<std::string> title, message, hint;
        bool operator==(const Texts& o) const { return title == o.title && message == o.message && hint == o.hint; }
    };
    auto texts = [](int code) {
        Texts t;
        int calls = 0;
        // The block has to run before translateErrorCode returns, since t is handed back right
        // after, and exactly once for any code.
        VoipUtils::translateErrorCode(code, [&](const auto& a, const auto& b, const auto& c) {
            t = {a, b, c};
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return t;
    };
    // Each group gives one set of texts; groups differ from each other.
    const std::vector<std::vector<int>> groups = {{1001, 1002, 1003, 1007, 1008},
                                                  {1004, 1005, 1006},
                                                  {1009},
                                                  {1010, 1011, 2001, 2002, 2004, 2005, 2006, 9999},
                                                  {2003, 4004},
                                                  {3001, 3002, 3003, 3004},
                                                  {4005},
                                                  {4006},
                                                  {4009}};
    std::vector<Texts> seen;
    for (const auto& g : groups) {
        Texts first = texts(g.front());
        EXPECT_TRUE(first.title.has_value()) << g.front();
        for (int code : g) EXPECT_TRUE(texts(code) == first) << code;
        // Each new group is compared with all earlier ones, so merging two groups by mistake fails
        // here.
        for (const auto& s : seen) EXPECT_FALSE(s == first) << g.front();
        seen.push_back(first);
    }
    EXPECT_EQ(texts(3002).message, std::optional<std::string>("这是一个棘手的问题\n也许重启下就好了。"));
    EXPECT_FALSE(texts(3002).hint.has_value());
    EXPECT_EQ(texts(1006).hint, std::optional<std::string>("专家说，重拨一下就好了"));
    // Codes without texts of their own still call the block, with all three left out.
    for (int code : {4001, 4002, 4003, 4007, 4008, 1012, 0}) {
        Texts t = texts(code);
        EXPECT_FALSE(t.title || t.message || t.hint) << code;
    }
}

}  // namespace
