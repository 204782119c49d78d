/*
 * Covers the choice of language, the lookup of texts with their fallbacks, and the parser for
 * string tables. Lookups depend on process-wide state: the preferred languages and resources
 * folder held by Device, and whatever Localization has loaded. The fixture therefore resets and
 * reloads around each lookup test, while the parser tests work on text handed to them and need no
 * fixture.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"

using platform::Device;
using platform::Localization;

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::resetToDefaults();
        Device::setResourcesDirectory(std::string(DIALER_TEST_DATA_DIR) + "/resources");
        // Reloading comes after the folder is set, so that tables are read from the test data and
        // not from a folder used earlier.
        Localization::reload();
    }
    void TearDown() override {
        Device::resetToDefaults();
        Localization::reload();
    }
};

TEST_F(LocalizationTest, LooksUpThePreferredLanguageAndShowsMissingKeys) {
    Device::setPreferredLanguages({"zh-Hans-CN", "en"});
    // The region is dropped to find a match: "zh-Hans-CN" is served by "zh-Hans".
    EXPECT_EQ("zh-Hans", Localization::currentLanguage());
    EXPECT_EQ(platform::L("Today"), "今天");
    EXPECT_EQ(platform::L("Missing key"), "Missing key");
    EXPECT_EQ(Localization::localizedString("Missing key", "fallback"), "fallback");
    // No French is found, so the second preference decides, and "en_GB" with an underscore still
    // leads to "en".
    Device::setPreferredLanguages({"fr", "en_GB"});
    EXPECT_EQ("en", Localization::currentLanguage());
    EXPECT_EQ(platform::L("Hello"), "Hello, \"%@\"");
    Device::setPreferredLanguages({"ja"});
    // With no preferred language available, English is used.
    EXPECT_EQ("en", Localization::currentLanguage());
}

// A text asked for again answers for the language, package and fallback in force then.
TEST_F(LocalizationTest, TextsAskedAgainFollowTheSettings) {
    Device::setPreferredLanguages({"zh-Hans"});
    EXPECT_EQ(platform::L("Today"), "今天");
    // The repeat matters: a remembered answer must equal the first one.
    EXPECT_EQ(platform::L("Today"), "今天");
    EXPECT_EQ(Localization::localizedString("Hello", "fallback"), "fallback");
    // The same key was just answered with "fallback"; that answer must not be remembered for a
    // call that gives none, which gets the key.
    EXPECT_EQ(Localization::localizedString("Hello"), "Hello");
    Device::setPreferredLanguages({"en"});
    EXPECT_EQ(platform::L("Today"), "Today");
    EXPECT_EQ(Localization::localizedString("Hello", "fallback"), "Hello, \"%@\"");
    Device::setResourcesDirectory(std::string(DIALER_TEST_DATA_DIR) + "/no-such-package");
    // The reload follows the change of folder, so the English text found above must now give way
    // to the fallback.
    Localization::reload();
    EXPECT_EQ(Localization::localizedString("Hello", "fallback"), "fallback");
}

TEST_F(LocalizationTest, BrokenTableShowsKeys) {
    EXPECT_EQ(Localization::localizedString("Today", "", "Broken"), "Today");
}

TEST(StringsTable, Parses) {
    // One input mixes a byte-order mark, both comment styles, escaped quote, newline and \U4e2d
    // (中), and an entry without a value, which stands for its own key.
    auto t = Localization::parseStringsTable(
        "\xEF\xBB\xBF/* c */ \"a\" = \"1\"; // x\n\"b\"=\"q\\\"\\n\\U4e2d\";\n\"self\";");
    ASSERT_TRUE(t);
    EXPECT_EQ("1", t->at("a"));
    EXPECT_EQ("q\"\n中", t->at("b"));
    EXPECT_EQ("self", t->at("self"));
    std::string error;
    EXPECT_FALSE(Localization::parseStringsTable("\"a\" = \"1\"\n\"b\" = \"2\";", &error));
    EXPECT_EQ("line 2: expected ';'", error);
    EXPECT_FALSE(Localization::parseStringsTable("/* open", &error));
}

// The application package's own tables parse.
TEST(StringsTable, PackageTablesParse) {
    for (const char* lang : {"en", "zh-Hans"}) {
        std::string path = std::string(DIALER_SOURCE_DIR) + "/resources/" + lang + ".lproj/Localizable.strings";
        auto text = platform::Files::readTextFile(path);
        ASSERT_TRUE(text) << path;
        std::string error;
        EXPECT_TRUE(Localization::parseStringsTable(*text, &error)) << path << ": " << error;
    }
}
