/*
 * Parses the strategy XML into process-wide tables and answers lookups from them. On first use
 * getCurrent runs generate, which goes through parseFile to parseXML; that walks the element tree
 * depth-first and turns it into start and end calls. didStartElement fills a pending item, and
 * didEndElement moves it into its table. The pending items belong to the parsing controller, while
 * the tables are shared by all controllers behind one mutex. That mutex is taken step by step, not
 * for the whole parse, so a lookup made meanwhile can see partly filled tables.
 */
#include "app/foundation/usage/UsageStrategyController.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include "platform/base/Mutex.h"

#include "app/foundation/usage/UsageLog.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/UsageSettings.h"
#include "platform/foundation/Files.h"

namespace {

struct Tables {
    platform::Mutex mutex;
    std::map<std::string, Strategy> strategies GUARDED_BY(mutex);
    std::map<std::string, UploadControlItem> control GUARDED_BY(mutex);
    std::vector<std::string> controlledPaths GUARDED_BY(mutex);
    std::shared_ptr<UsageStrategyController> current GUARDED_BY(mutex);
};

Tables& tables() {
    // Allocated once and never freed, so a thread still running at process exit finds the tables
    // intact.
    static Tables* t = new Tables;
    return *t;
}

// Decimal text as a 32-bit integer; absent or non-numeric text reads as 0.
int32_t decimal(const char* text) {
    if (!text) return 0;
    // Parsing stops at the first character that is not a digit, so "15min" gives 15 and "abc"
    // gives 0. Values outside 32 bits are clamped below: where long has 64 bits, 3000000000
    // becomes 2147483647.
    long v = std::strtol(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The pools keep their files under these names, so a strategy with one of them would share a
// pool's files.
bool isPoolName(const std::string& name) { return name == "mobile" || name == "wifi" || name == "extra"; }

}  // namespace

std::shared_ptr<UsageStrategyController> UsageStrategyController::getCurrent() {
    static auto* creation = new platform::Mutex;  // never destroyed: used by the save queue at exit
    // Held through the parse, so a second caller waits here and then gets a controller whose parse
    // has finished. It is separate from the tables' mutex, which the parse itself takes.
    platform::MutexLock guard(*creation);
    if (auto c = sController()) return c;
    auto controller = std::make_shared<UsageStrategyController>();
    {
        platform::MutexLock lock(tables().mutex);
        tables().current = controller;
    }
    if (!controller->generate()) {
        if (auto assist = UsageRecorder::sAssist()) assist->updateStrategyResult(false);
    }
    return controller;
}

std::shared_ptr<UsageStrategyController> UsageStrategyController::sController() {
    platform::MutexLock lock(tables().mutex);
    return tables().current;
}

void UsageStrategyController::reset() {
    Tables& t = tables();
    platform::MutexLock lock(t.mutex);
    t.strategies.clear();
    t.control.clear();
    t.controlledPaths.clear();
    t.current.reset();
}

bool UsageStrategyController::generate() { return parseFile(); }

bool UsageStrategyController::parseFile() {
    auto assist = UsageRecorder::sAssist();
    std::string fileName = assist ? assist->strategyFileName() : "usage_strategy.xml";
    std::string content;
    if (auto path = platform::Files::pathInside(platform::Files::resourcesDirectory(), fileName))
        content = platform::Files::readTextFile(*path).value_or("");
    // A missing file reads as empty text, which parseXML refuses, so it ends in the built-in
    // strategy just as malformed XML does.
    bool parsed = parseXML(content);
    Tables& t = tables();
    platform::MutexLock lock(t.mutex);
    // Well-formed XML is not enough: storageFor falls back on "default", so the table must hold
    // it.
    bool good = parsed && t.strategies.count("default");
    if (!good) {
        usageLog("strategy file " + fileName + " unusable; the built-in strategy applies");
        // Replaces the whole strategy table but leaves the control table alone. Paths listed there
        // keep their sampling, while storageFor puts them all under "default".
        t.strategies = {{"default", builtInStrategy()}};
    }
    return good;
}

bool UsageStrategyController::parseXML(const std::string& data) {
    tinyxml2::XMLDocument doc;
    // The whole text is parsed before any element is visited, so malformed XML returns here with
    // the tables unchanged.
    if (data.empty() || doc.Parse(data.data(), data.size()) != tinyxml2::XML_SUCCESS) return false;
    std::function<void(const tinyxml2::XMLElement*)> visit = [&](const tinyxml2::XMLElement* e) {
        std::map<std::string, std::string> attributes;
        for (auto* a = e->FirstAttribute(); a; a = a->Next()) attributes[a->Name()] = a->Value();
        didStartElement(e->Name(), attributes);
        for (auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) visit(child);
        didEndElement(e->Name());
    };
    for (auto* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) visit(e);
    return true;
}

void UsageStrategyController::didStartElement(const std::string& name,
                                              const std::map<std::string, std::string>& attributes) {
    auto attribute = [&](const char* key) -> const char* {
        auto it = attributes.find(key);
        return it == attributes.end() ? nullptr : it->second.c_str();
    };
    Tables& t = tables();
    if (name == "UploadStrategy") {
        platform::MutexLock lock(t.mutex);
        // Clearing at the opening tag lets a new file's strategies replace the earlier ones
        // instead of mixing with them.
        t.strategies.clear();
    } else if (name == "Strategy") {
        // Emptied first, so that a Strategy refused below leaves nothing for didEndElement to
        // store.
        mStrategy.reset();
        const char* strategyName = attribute("name");
        if (!strategyName) return;
        if (isPoolName(strategyName)) {
            usageLog(std::string("strategy name reserved for a pool: ") + strategyName);
            return;
        }
        mStrategy = Strategy{strategyName, decimal(attribute("wifi")), decimal(attribute("mobile"))};
        auto settings = UsageSettings::getInst();
        // Starts the clock of a strategy that has no upload time yet; otherwise its quiet time
        // would count from 1970. A time already on file is kept when the strategy file is parsed
        // again.
        if (settings->getLastSuccess(strategyName) == 0) settings->updateLastSuccess(strategyName);
    } else if (name == "UploadControl") {
        platform::MutexLock lock(t.mutex);
        t.control.clear();
        t.controlledPaths.clear();
    } else if (name == "data") {
        mUploadControlItem.reset();
        const char* path = attribute("path");
        if (!path) return;
        UploadControlItem item;
        item.path = path;
        // An absent attribute means 100, but one that is present and not numeric goes through
        // decimal and means 0.
        item.sampling = attribute("sampling") ? decimal(attribute("sampling")) : 100;
        if (const char* s = attribute("strategy")) item.strategyName = s;
        mUploadControlItem = item;
        platform::MutexLock lock(t.mutex);
        t.controlledPaths.push_back(path);
    }
}

void UsageStrategyController::didEndElement(const std::string& name) {
    Tables& t = tables();
    platform::MutexLock lock(t.mutex);
    if (name == "Strategy" && mStrategy) {
        t.strategies[mStrategy->name] = *mStrategy;
        mStrategy.reset();
    } else if (name == "data" && mUploadControlItem) {
        // When several data elements name one path, the last one wins here, though controlledPaths
        // lists the path once for each.
        t.control[mUploadControlItem->path] = *mUploadControlItem;
        mUploadControlItem.reset();
    }
}

bool UsageStrategyController::isPathExist(const std::string& path) const {
    Tables& t = tables();
    platform::MutexLock lock(t.mutex);
    for (const auto& p : t.controlledPaths)
        if (p == path) return true;
    return false;
}

int32_t UsageStrategyController::getSampling(const std::string& path) const {
    Tables& t = tables();
    platform::MutexLock lock(t.mutex);
    auto it = t.control.find(path);
    // An unlisted path gives 0 here; storageFor tests isPathExist first and so answers 100 for it.
    return it == t.control.end() ? 0 : it->second.sampling;
}

std::optional<std::string> UsageStrategyController::getStrategy(const std::string& path) const {
    Tables& t = tables();
    platform::MutexLock lock(t.mutex);
    auto it = t.control.find(path);
    if (it == t.control.end()) return std::nullopt;
    return it->second.strategyName;
}

int32_t UsageStrategyController::getWifi(const std::string& name) const {
    Tables& t = tables();
    platform::MutexLock lock(t.mutex);
    auto it = t.strategies.find(name);
    // An unknown strategy gives 0, the same as one that never uploads.
    return it == t.strategies.end() ? 0 : it->second.wifi;
}

int32_t UsageStrategyController::getMobile(const std::string& name) const {
    Tables& t = tables();
    platform::MutexLock lock(t.mutex);
    auto it = t.strategies.find(name);
    return it == t.strategies.end() ? 0 : it->second.mobile;
}

std::map<std::string, Strategy> UsageStrategyController::mUploadStrategy() const {
    platform::MutexLock lock(tables().mutex);
    // The copy is made while the lock is held, so the caller can go through it without locking.
    return tables().strategies;
}

std::map<std::string, UploadControlItem> UsageStrategyController::mUploadControl() const {
    platform::MutexLock lock(tables().mutex);
    return tables().control;
}

std::pair<std::string, int32_t> UsageStrategyController::storageFor(const std::string& path) const {
    // The lookups called here lock the tables themselves, so they stay outside the locked block
    // below.
    if (!isPathExist(path)) return {"default", 100};
    std::string strategy = getStrategy(path).value_or("default");
    {
        platform::MutexLock lock(tables().mutex);
        // A strategy that no Strategy element defines would never be uploaded.
        if (!tables().strategies.count(strategy)) strategy = "default";
    }
    // The fallback changes only the strategy: a path set to sampling 10 and an undefined "daily"
    // gives {"default", 10}.
    return {strategy, getSampling(path)};
}
