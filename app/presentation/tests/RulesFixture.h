/*
 * Puts a recording host behind the presentation system so that a test can feed in rule XML and
 * check what the rules asked for. SetUp joins the host to the base fixture's system_, so it has to
 * run before load. A test then loads rules, drives the system, and compares the host's string
 * lists or the statistics records with literals.
 */
#pragma once
// Rule files read in memory and installed into the facade, and a host that records the
// actions' requests.
#include "PresentationFixture.h"
#include "app/presentation/GlobalStrategy.h"
#include "app/presentation/PresentationXMLParser.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/XMLParser.h"

class ActionHost : public RecordingDriver {
public:
    void showActionConfirmDialogAnd(const std::string& id, const std::string& text) override {
        confirms.push_back(id + ":" + text);
    }
    bool openUrlWebTitleRequestToken(const std::string& url, const std::string& title, bool token) override {
        // The third field tells the token flag, so a request without one reads "url|title|-".
        // lauchLocalController adds the bare page to the same list, which keeps both kinds in call
        // order.
        opened.push_back(url + "|" + title + "|" + (token ? "token" : "-"));
        return canOpen;
    }
    bool lauchLocalController(const std::string& page) override {
        opened.push_back(page);
        return canOpen;
    }
    bool changeBoolSettingValueOnlyDefault(const std::string& n, bool v, bool d) override {
        return note("bool", n, v ? "YES" : "NO", d);
    }
    bool changeLongSettingValueOnlyDefault(const std::string& n, int64_t v, bool d) override {
        return note("long", n, std::to_string(v), d);
    }
    bool changeIntSettingValueOnlyDefault(const std::string& n, int32_t v, bool d) override {
        return note("int", n, std::to_string(v), d);
    }
    bool changeStringSettingValueOnlyDefault(const std::string& n, const std::string& v, bool d) override {
        return note("string", n, v, d);
    }
    bool receiveNewUpdateNotification() override { return skipGates; }

    // Flattens a call into one comparable string: type "int", name "n", value "3" and a true flag
    // store "int n=3 default", while a false flag drops the last word. It reports success whatever
    // canOpen holds.
    bool note(const char* type, const std::string& n, const std::string& v, bool d) {
        settings.push_back(std::string(type) + " " + n + "=" + v + (d ? " default" : ""));
        return true;
    }
    // The result of both open calls; the request is recorded even when this is false.
    bool canOpen = true;
    bool skipGates = false;
    std::vector<std::string> confirms, opened, settings;
};

class RulesTest : public PresentationTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because driver_ and its folder are read right after it.
        PresentationTest::SetUp();
        host_->folder = driver_->folder;
        system_->setActionDriverDelegate(host_);
    }
    // Reads the rules and installs them, sorted.
    std::shared_ptr<Presentations> load(const std::string& xml) {
        auto tree = XMLParser::convert(xml.data(), xml.size());
        EXPECT_TRUE(tree.has_value());
        auto reader = PresentationXMLParser::create();
        // EXPECT_TRUE does not leave the function, so the tree is tested again before it is
        // dereferenced. After a failed parse the set is built from a reader that was given no
        // rules.
        if (tree) reader->getObjectWithDictionary(*tree);
        auto set = std::make_shared<Presentations>(reader->strategy, reader->listPresentToasts);
        set->sort();
        system_->setNewPresentations(set);
        return set;
    }
    std::shared_ptr<PresentHistory> history(const std::string& id) {
        return system_->getHistoryManager()->getHistoryWithFeatureId(id);
    }
    std::vector<std::string> statisticTypes() const {
        std::vector<std::string> out;
        for (const auto& r : statistics_->records) {
            // Fields that are not strings are left out: feature_id "a" with type "show" and no
            // sub_type gives "a show".
            std::string s = r["feature_id"].isString() ? r["feature_id"].stringValue() : "";
            if (r["type"].isString()) s += " " + r["type"].stringValue();
            if (r["sub_type"].isString()) s += " " + r["sub_type"].stringValue();
            out.push_back(s);
        }
        return out;
    }

    std::shared_ptr<ActionHost> host_ = std::make_shared<ActionHost>();
};
