/*
 * Checks how the session token is cut out of the stored cookie, and that the executor hands out
 * one and the same queue on repeated calls.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/net/CalderFeatureExecutor.h"
#include "calder/Feature.h"
#include "calder/HostInterfaces.h"
#include "calder/Request.h"

namespace {

class MapSetting : public calder::ISetting {
public:
    void set(const std::string& key, const std::string& value) override { values[key] = value; }
    std::string get(const std::string& key) override { return values.count(key) ? values[key] : ""; }
    std::map<std::string, std::string> values;
};

}  // namespace

TEST(CalderFeatureExecutor, TokenFromTheSessionCookie) {
    // Static because the library goes on reading this object after initialize; the loop below
    // changes the map directly and getToken sees each new cookie.
    static MapSetting setting;
    calder::FeatureExecutor::initialize(nullptr, &setting, nullptr, "");
    struct Case {
        const char* cookie;
        std::optional<std::string> token;
    } cases[] = {
        {"", std::nullopt},
        {"auth_token=abc-1;path=/", "abc-1"},
        {"auth_token=abc-2", "auth_token=abc-2"},  // no ";": the whole cookie
        {"plain-cookie", "plain-cookie"},
    };
    for (const auto& c : cases) {
        // An empty cookie gives no token at all, not an empty one.
        setting.values[calder::kCookieKey] = c.cookie;
        EXPECT_EQ(c.token, CalderFeatureExecutor::getToken()) << c.cookie;
    }
    EXPECT_EQ(CalderFeatureExecutor::getQueue(), CalderFeatureExecutor::getQueue());
}
