/*
 * Checks how rules XML becomes a tree of values, how strategy words become codes, and how a rules
 * file ends up as a strategy and a toast list. The first tests call the tree converter and
 * GlobalStrategy directly. The fixture tests write a file into the driver's folder, start load()
 * and usually pump the main queue until the callback has filled the shared Result. The file has to
 * exist before load(), because a missing one completes on the spot.
 */
#include "app/presentation/PresentationXMLParser.h"

#include <thread>

#include "PresentationFixture.h"
#include "app/presentation/BackgroundImageToast.h"
#include "app/presentation/DummyToast.h"
#include "app/presentation/ExtensionStaticToast.h"
#include "app/presentation/GlobalStrategy.h"
#include "app/presentation/LaunchLocalPageAction.h"
#include "app/presentation/PresentFeature.h"
#include "app/presentation/ToolbarToast.h"
#include "app/presentation/XMLParser.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/RunLoop.h"

using platform::Value;

namespace {

// Uses EXPECT because ASSERT cannot return a Value. After a refusal the caller gets an empty Value
// and the parser's reason is already in the test output.
Value treeOf(const std::string& xml) {
    std::string error;
    auto tree = XMLParser::convert(xml.data(), xml.size(), &error);
    EXPECT_TRUE(tree.has_value()) << error;
    return tree ? *tree : Value();
}

// An unreadable fixture gives empty text, which the converter refuses, so the tests fail there
// with a reason.
std::string fixtureText() {
    auto bytes = platform::Files::readFile(std::string(DIALER_TEST_DATA_DIR) + "/rules.xml");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

TEST(XMLParserTree, RepeatedElementsBecomeAnArrayInDocumentOrderAndNullAttributesAreDropped) {
    // Copied out into a Value, since the tree returned by treeOf lives just until the end of this
    // statement.
    Value rules = treeOf(fixtureText())["Rules"];
    // A repeated element loses its plain key: three pushEvent elements are found under
    // pushEventsArray. An element that occurs once, such as extensionPointFeature, keeps its own
    // name.
    EXPECT_FALSE(rules.contains("pushEvent"));
    const Value& events = rules["pushEventsArray"];
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("1001", events.at(0)["fid"].stringValue());
    EXPECT_EQ("1002", events.at(1)["fid"].stringValue());
    EXPECT_EQ("1003", events.at(2)["fid"].stringValue());
    EXPECT_FALSE(events.at(0).contains("priority"));  // priority="null"
    EXPECT_EQ("high", events.at(1)["priority"].stringValue());
    EXPECT_EQ("Free minutes", events.at(0)["toolbarToast"]["display"]["content"].stringValue());
    EXPECT_EQ(2u, events.at(1)["toolbarToastsArray"].size());
    EXPECT_EQ("extension_market", rules["extensionPointFeature"]["extensionPoint"].stringValue());
}

// Text collects in one buffer that an ending element takes. In the first document "a" finds
// exactly "null", sets nothing and leaves it there; "b" then adds "x" and gets "nullx". With an
// empty "b" the buffer still reads "null", so "b" gets nothing either.
TEST(XMLParserTree, OneSharedTextBufferServesTheNextElementThatEnds) {
    struct Case {
        const char* xml;
        const char* path;  // element under Rules, "/"-separated
        std::optional<std::string> content;
    } cases[] = {
        // Exactly "null" sets nothing and stays in the buffer for the next element.
        {"<Rules><a>null</a><b>x</b></Rules>", "a", std::nullopt},
        {"<Rules><a>null</a><b>x</b></Rules>", "b", "nullx"},
        {"<Rules><a>null</a><b/></Rules>", "b", std::nullopt},
        // Text before a child goes to the child, which ends first.
        {"<Rules><a>hi<b/></a></Rules>", "a/b", "hi"},
        {"<Rules><a>hi<b/></a></Rules>", "a", std::nullopt},
        // White space between elements counts: trimmed to an empty content.
        {"<Rules>\n  <a/>\n</Rules>", "a", ""},
        // White space around "null" makes it ordinary text.
        {"<Rules><a> null </a></Rules>", "a", "null"},
        // CDATA is not collected.
        {"<Rules><a><![CDATA[skip]]>kept</a></Rules>", "a", "kept"},
        {"<Rules><a>x &amp; y</a></Rules>", "a", "x & y"},
    };
    for (const auto& c : cases) {
        Value node = treeOf(c.xml)["Rules"];
        std::string path = c.path;
        // Walks the path one name at a time. For "a/b" the first pass takes "a" and moves start to
        // 2, the second takes "b" and moves it to 4, past the size of 3, which ends the loop.
        for (size_t start = 0; start <= path.size();) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            // The child is part of node, so it is copied to a temporary before node is
            // overwritten.
            node = Value(node[path.substr(start, end - start)]);
            start = end + 1;
        }
        // Makes sure the element was found, so that a missing "content" below cannot be confused
        // with a missing element.
        ASSERT_TRUE(node.isDictionary()) << c.xml << " " << c.path;
        if (c.content)
            EXPECT_EQ(*c.content, node["content"].stringValue()) << c.xml << " " << c.path;
        else
            EXPECT_FALSE(node.contains("content")) << c.xml << " " << c.path;
    }
}

TEST(XMLParserTree, MalformedAndOverDeepDocumentsAreRefusedWithAReason) {
    for (std::string xml :
         {std::string(), std::string("<Rules><a></Rules>"), std::string("<Rules/><Rules/>"), std::string(300, '<')}) {
        // Fresh in each pass, so an earlier reason cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(XMLParser::convert(xml.data(), xml.size(), &error)) << xml;
        EXPECT_FALSE(error.empty());
    }
    // This document is well formed, so its 300 levels are the sole reason for refusal. The test
    // fixes no exact limit, just that 300 is too deep.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<a>";
    for (int i = 0; i < 300; ++i) deep += "</a>";
    std::string error;
    EXPECT_FALSE(XMLParser::convert(deep.data(), deep.size(), &error));
    EXPECT_NE(std::string::npos, error.find("deeper")) << error;
}

// Words are matched without regard to case: wifi is 1, mobile 2, any 3 and wifi_first 4. An
// unknown or missing connection becomes 4, while a missing upload connection becomes 0, the same
// as "SameAsCheck".
TEST(GlobalStrategyTest, ConnectionWordsAndDefaults) {
    struct Case {
        std::optional<std::string> connection, upload;
        int expectedConnection, expectedUpload;
    } cases[] = {
        {"WiFi_First", "SameAsCheck", 4, 0}, {"cellular", "WIFI", 4, 1},
        {std::nullopt, std::nullopt, 4, 0},  {"ANY", "mobile", 3, 2},
        {"wifi", "wifi_first", 1, 4},        {"Mobile", "sameascheck", 2, 0},
    };
    for (const auto& c : cases) {
        Value::Dictionary d;
        // A missing word is left out of the dictionary, not stored as empty text, so the default
        // is what gets tested.
        if (c.connection) d["connection"] = *c.connection;
        if (c.upload) d["uploadConnection"] = *c.upload;
        // Braces are needed: with parentheses this line would declare a function named s.
        GlobalStrategy s{Value(d)};
        EXPECT_EQ(c.expectedConnection, s.connection) << c.connection.value_or("(none)");
        EXPECT_EQ(c.expectedUpload, s.uploadConnection) << c.upload.value_or("(none)");
    }
    GlobalStrategy none{Value(Value::Dictionary{})};
    EXPECT_FLOAT_EQ(1.0f, none.checkInterval);
    EXPECT_EQ(0, none.toolbarQuietDays);
    // The number is read from the front of the text, so "2.5days" gives 2.5.
    GlobalStrategy read{Value(Value::Dictionary{{"checkInterval", "2.5days"}, {"toolbarQuietDays", "-1"}})};
    EXPECT_FLOAT_EQ(2.5f, read.checkInterval);
    EXPECT_EQ(-1, read.toolbarQuietDays);
}

class PresentationXMLParserTest : public PresentationTest {
protected:
    // Writes under the default name, so it takes effect while the driver's fileName is unset. A
    // second call replaces the first text.
    void writeRules(const std::string& text) {
        EXPECT_TRUE(platform::Files::writeFileAtomically(driver_->folder + "/presentation_ios.xml", text));
    }
    // An empty optional in toasts means that no list was delivered, which differs from a list
    // without toasts.
    struct Result {
        bool done = false;
        bool onMain = false;
        std::shared_ptr<GlobalStrategy> strategy;
        std::optional<PresentationXMLParser::ToastList> toasts;
    };
    // The callback may run before or after this returns. It therefore shares ownership of the
    // Result, and callers check done before they read the other fields.
    std::shared_ptr<Result> load() {
        auto result = std::make_shared<Result>();
        PresentationXMLParser::create()->parserFileToDictionary(
            [result](std::shared_ptr<GlobalStrategy> s, std::optional<PresentationXMLParser::ToastList> t) {
                result->done = true;
                result->onMain = platform::isMainThread();
                result->strategy = std::move(s);
                result->toasts = std::move(t);
            });
        return result;
    }
};

TEST_F(PresentationXMLParserTest, FixtureGivesOneToastPerKnownKindAndFeature) {
    writeRules(fixtureText());
    auto result = load();
    ASSERT_TRUE(platform::pumpUntil([&] { return result->done; }));
    ASSERT_TRUE(result->strategy);
    EXPECT_EQ(4, result->strategy->connection);
    EXPECT_EQ(-1, result->strategy->toolbarQuietDays);
    ASSERT_TRUE(result->toasts);

    // Equal ids would collapse into one map entry, so checking both sizes for 4 also proves that
    // the ids differ.
    std::map<std::string, std::shared_ptr<PresentToast>> byId;
    for (const auto& t : *result->toasts) byId[t->toastId] = t;
    // 1001: its tool-bar toast; 1002: the two tool-bar toasts give none, the dummy toast
    // has an unknown action; 1003: only the known kind; 2001: the extension toast;
    // the unknown feature element gives nothing.
    ASSERT_EQ(4u, result->toasts->size());
    ASSERT_EQ(4u, byId.size());
    EXPECT_TRUE(std::dynamic_pointer_cast<ToolbarToast>(byId["1001"]));
    EXPECT_TRUE(byId["1001"]->canShow());
    EXPECT_EQ(PresentFeature::Normal, byId["1001"]->feature->priority);
    EXPECT_TRUE(std::dynamic_pointer_cast<DummyToast>(byId["1002"]));
    // An unknown action does not remove the toast from the list; it stays with a null action and
    // cannot be shown.
    EXPECT_FALSE(byId["1002"]->action);
    EXPECT_FALSE(byId["1002"]->canShow());
    EXPECT_EQ(PresentFeature::High, byId["1002"]->feature->priority);
    EXPECT_TRUE(std::dynamic_pointer_cast<BackgroundImageToast>(byId["1003"]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ExtensionStaticToast>(byId["2001"]));
    EXPECT_TRUE(std::dynamic_pointer_cast<LaunchLocalPageAction>(byId["2001"]->action));
    EXPECT_TRUE(result->onMain);
    // The log names the counts, not the tree.
    EXPECT_NE(log_.end(), std::find(log_.begin(), log_.end(), "pelham : features = 4, toasts = 4"));
    // "Free minutes" is display text from the fixture, so finding it in a line would mean that
    // file content reached the log.
    for (const auto& line : log_) EXPECT_EQ(std::string::npos, line.find("Free minutes")) << line;
}

TEST_F(PresentationXMLParserTest, MissingFileCompletesAtOnceOnTheCallingThread) {
    auto result = load();
    // Nothing has been pumped, so the callback ran inside load(). Code that starts a parse must be
    // ready for its callback before the call returns.
    EXPECT_TRUE(result->done);  // before any queue ran
    EXPECT_FALSE(result->strategy);
    EXPECT_FALSE(result->toasts);
}

TEST_F(PresentationXMLParserTest, MalformedFileCompletesWithNothingOnTheMainQueue) {
    writeRules("<Rules><strategy/>");
    auto result = load();
    // Unlike a missing file, a file that exists but cannot be parsed reports later, through the
    // main queue.
    EXPECT_FALSE(result->done);
    ASSERT_TRUE(platform::pumpUntil([&] { return result->done; }));
    EXPECT_TRUE(result->onMain);
    EXPECT_FALSE(result->strategy);
    EXPECT_FALSE(result->toasts);
}

// Two strategy elements turn into an array, so the single one is no longer found; under another
// root there is none to find. A toast list is still delivered in both cases, which tells them from
// a malformed file.
TEST_F(PresentationXMLParserTest, TwoStrategiesOrAWrongRootGiveNoStrategy) {
    for (std::string text :
         {std::string("<Rules><strategy/><strategy/></Rules>"), std::string("<Other><strategy/></Other>")}) {
        writeRules(text);
        auto result = load();
        ASSERT_TRUE(platform::pumpUntil([&] { return result->done; }));
        EXPECT_FALSE(result->strategy) << text;
        ASSERT_TRUE(result->toasts) << text;
    }
}

// The default file is not written here, so a parser that ignored the host's name would find no
// file and deliver no strategy.
TEST_F(PresentationXMLParserTest, HostFileNameIsRead) {
    driver_->fileName = "custom.xml";
    EXPECT_TRUE(platform::Files::writeFileAtomically(driver_->folder + "/custom.xml",
                                                     std::string("<Rules><strategy/></Rules>")));
    auto result = load();
    ASSERT_TRUE(platform::pumpUntil([&] { return result->done; }));
    EXPECT_TRUE(result->strategy);
}
