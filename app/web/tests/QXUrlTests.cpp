/*
 * Pins down the exact text of the addresses that QXUrl builds: the wrapped address with its
 * parameters, the added city and token, and the percent escapes. The tests fill LocalStorage and
 * the token setting first, since QXUrl draws parameter values from there, and compare whole
 * strings, so the order of parameters counts too.
 */
#include "PageTestSupport.h"
#include "app/net/CalderSetting.h"
#include "app/web/LocalStorage.h"
#include "app/web/QXUrl.h"
#include "calder/Request.h"
#include "platform/foundation/Json.h"

using platform::Value;

namespace {

const std::string U = "https://svc.test/page/x.html";

class QXUrlTest : public webtest::PageTest {
protected:
    // The token "T" is set after the base SetUp and cleared before the base TearDown, so no other
    // test finds it.
    void SetUp() override {
        PageTest::SetUp();
        CalderSetting().set(calder::kCookieKey, "T");
    }
    void TearDown() override {
        CalderSetting().set(calder::kCookieKey, "");
        PageTest::TearDown();
    }
    static QXUrl json(const std::string& text) { return QXUrl::initWithJson(platform::Json::parse(text).value()); }
    // "(none)" stands for a link that yields no address at all, which an empty string could not
    // show.
    static std::string wrapped(const QXUrl& link) { return link.urlWrapper().value_or("(none)"); }
    // Whole seconds. The fake clock stands still between building the expected text and wrapping
    // the link, so the two times agree.
    std::string now() { return std::to_string(static_cast<long long>(platform::Clock::now())); }
};

}  // namespace

TEST_F(QXUrlTest, Wrapping) {
    LocalStorage::setItemForKey("k", Value("v"));
    LocalStorage::setItemForKey("odd", Value("a&b=c"));
    QXUrl params = QXUrl::initWithUrl(U);
    params.params = "P=1";
    QXUrl trailing = QXUrl::initWithUrl(U + "?");
    trailing.params = "P=1";
    // "missing" has no stored item, and the expected address leaves it out instead of adding an
    // empty value.
    QXUrl signedLink = json(R"({"url":")" + U + R"(","params":"P=1","nativeParams":["k","missing"],"needSign":1})");

    // Parameters come in a fixed order: own params, stored items, version, token, then time and
    // signature. An address that already contains "?" is continued with "&", which is why a bare
    // trailing "?" gives "?&P=1".
    struct Case {
        QXUrl link;
        std::string expected;
    } cases[] = {
        {QXUrl::initWithUrl(U), U},
        {params, U + "?P=1"},
        {json(R"({"url":")" + U + R"("})"), U + "?_v=3&_token=T"},
        {json(R"({"url":")" + U + R"(","params":"P=1"})"), U + "?P=1&_v=3&_token=T"},
        {signedLink, U + "?P=1&k=v&_v=3&_token=T&_ts=" + now() + "&_sign="},
        {trailing, U + "?&P=1"},
        {json(R"({"url":")" + U + R"(","needWrap":false})"), U},
        {json(R"({"url":")" + U + R"(","needWrap":0})"), U},
        {json(R"({"url":")" + U + R"(","needWrap":"1","params":"","nativeParams":[]})"), U + "?_v=3&_token=T"},
        {json(R"({"url":")" + U + R"(","nativeParams":["odd"],"needWrap":false})"), U + "?odd=a%26b%3Dc"},
        // The token goes only to https links of the service hosts.
        {json(R"({"url":"https://ads.test/x"})"), "https://ads.test/x?_v=3&_token="},
        {json(R"({"url":"http://svc.test/x"})"), "http://svc.test/x?_v=3&_token="},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, wrapped(c.link)) << c.expected;
    // Without an address there is no result, even though links from JSON are wrapped by default.
    EXPECT_FALSE(json("{}").urlWrapper());
}

TEST_F(QXUrlTest, JsonDefaultsValidityAndCopies) {
    QXUrl fromJson = json(R"({"url":")" + U + R"(","titleBar":"t","external":true})");
    QXUrl plain = QXUrl::initWithUrl(U);
    // The two ways of making a link differ here: JSON turns wrapping on unless told otherwise, a
    // plain address leaves it off.
    EXPECT_TRUE(fromJson.needWrap);
    EXPECT_FALSE(plain.needWrap);
    EXPECT_FALSE(fromJson.needSign || fromJson.needLogin || plain.external || fromJson.navigateBar);
    EXPECT_TRUE(fromJson.external);
    EXPECT_EQ(std::optional<std::string>("t"), fromJson.titleBar);
    EXPECT_TRUE(plain.isValid());
    EXPECT_FALSE(QXUrl::initWithUrl("").isValid());
    EXPECT_FALSE(json("{}").isValid());

    // Changed after parsing, so the copies must take the current state and not the parsed one.
    fromJson.navigateBar = true;
    EXPECT_TRUE(fromJson.copy().navigateBar);
    EXPECT_TRUE(fromJson.mutableCopy().navigateBar);
    EXPECT_EQ(fromJson.copy().titleBar, fromJson.titleBar);
}

TEST_F(QXUrlTest, CityAndToken) {
    LocalStorage::setItemForKey("native_param_city", Value("上海"));
    const long long t = static_cast<long long>(platform::Clock::now());
    // A stored city counts for 259200 seconds (3 days) inclusive: one second more and it is left
    // out, while a time in the future is accepted. An address without a query first gets "?_=1",
    // so that what follows can start with "&". An address that already carries _token gets no
    // auth_token.
    struct Case {
        std::string url;
        long long storedAt;
        std::string expected;
    } cases[] = {
        {"https://svc.test/p", t - 259200, "https://svc.test/p?_=1&city=%E4%B8%8A%E6%B5%B7&auth_token=T"},
        {"https://svc.test/p?a=1", t + 1000, "https://svc.test/p?a=1&city=%E4%B8%8A%E6%B5%B7&auth_token=T"},
        {"https://svc.test/p?_token=X", t - 259201, "https://svc.test/p?_token=X"},
        {"https://ads.test/p", t, "https://ads.test/p?_=1&city=%E4%B8%8A%E6%B5%B7&auth_token="},
    };
    for (const auto& c : cases) {
        // The time is stored as text in milliseconds, hence the factor of 1000.
        LocalStorage::setItemForKey("native_param_city_cache_time", Value(std::to_string(c.storedAt * 1000)));
        QXUrl link = QXUrl::initWithUrl(c.url);
        link.addOtherParams();
        EXPECT_EQ(c.expected, link.url.value_or("")) << c.url;
    }
    // The last case left a current time in storage, so this city is still used. Unescaped, its
    // "&b=c" would become a parameter of its own.
    LocalStorage::setItemForKey("native_param_city", Value("a&b=c"));
    QXUrl link = QXUrl::initWithUrl("https://svc.test/p");
    link.addOtherParams();
    EXPECT_EQ("https://svc.test/p?_=1&city=a%26b%3Dc&auth_token=T", link.url.value_or(""));

    QXUrl none;
    none.addOtherParams();
    EXPECT_FALSE(none.url);
}

TEST_F(QXUrlTest, Escaping) {
    EXPECT_EQ("%20%2F%E4%B8%8A%E6%B5%B7", QXUrl::encodeUrl(" /上海"));
    // Letters and "-._~" stay as they are; the reserved characters, "%" included, are escaped.
    EXPECT_EQ("a-b.c_d~e%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%3F%25%23%5B%5D",
              QXUrl::encodeUrl("a-b.c_d~e!*'();:@&=+$,?%#[]"));
    // A whole address keeps its separators and its valid escapes such as %E4; the "%" of "%zz"
    // starts no valid escape and becomes %25.
    EXPECT_EQ("https://h/p?q=a%20b&c=%E4%B8x%25zz&d=%22%3C%3E",
              QXUrl::escapeAddress("https://h/p?q=a b&c=%E4%B8x%zz&d=\"<>"));
}
