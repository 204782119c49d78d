/*
 * Turns the rule file's bytes into live objects in two stages. The bytes are read at once and
 * handed to XMLParser, and the tree it reports back is then walked from "Rules" down through
 * features to their toasts. The walk collects its results in the reader's own strategy and toast
 * list, which the success callback passes on, so the walk has to finish before the completion
 * runs.
 */
#include "app/presentation/PresentationXMLParser.h"

#include "app/presentation/GlobalStrategy.h"
#include "app/presentation/PelhamLog.h"
#include "app/presentation/PresentActionFactory.h"
#include "app/presentation/PresentFeature.h"
#include "app/presentation/PresentFeatureFactory.h"
#include "app/presentation/PresentToast.h"
#include "app/presentation/PresentToastFactory.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/XMLParser.h"
#include "platform/foundation/Files.h"

namespace {
bool parserEndsWith(const std::string& s, const std::string& suffix) {
    // The size test must come first: with a shorter string the subtraction would wrap around and
    // compare would throw out_of_range.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

void PresentationXMLParser::parserFileToDictionary(Completion completion) {
    auto system = PresentationSystem::sharedInstance();
    const std::string folder = system->storagePath();
    if (folder.empty()) {
        pelham_log::write("Can't find the config file");
        completion(nullptr, std::nullopt);
        return;
    }
    const std::string path = folder + "/" + system->configFileName();
    pelham_log::write("The config file path is: " + path);
    parserFileAtPathToDictionary(path, std::move(completion));
}

void PresentationXMLParser::parserFileAtPathToDictionary(const std::string& path, Completion completion) {
    std::optional<platform::Value::Bytes> bytes = platform::Files::readFile(path);
    if (!bytes) {
        completion(nullptr, std::nullopt);
        return;
    }
    // Holding self keeps the reader, and the members the walk fills, alive until the parse reports
    // back, even if the caller has dropped it. This needs a reader owned by a shared_ptr, which
    // create() ensures.
    auto self = shared_from_this();
    XMLParser::create()->parseDataSuccessFailure(
        std::move(*bytes),
        [self, completion](const platform::Value& root) {
            self->getObjectWithDictionary(root);
            completion(self->strategy, self->listPresentToasts);
        },
        [completion](const std::string& error) {
            pelham_log::write("解析失败");
            pelham_log::write(error);
            completion(nullptr, std::nullopt);
        });
}

void PresentationXMLParser::getObjectWithDictionary(const platform::Value& root) {
    const platform::Value& rules = root["Rules"];
    featureCount_ = 0;
    for (const auto& [key, value] : rules.dictionaryValue()) {
        if (key == "strategy") {
            // Two `strategy` elements become "strategysArray", which names no feature: the
            // load then has no strategy and fails, as the rule file's authors know it.
            strategy = std::make_shared<GlobalStrategy>(value);
        } else if (parserEndsWith(key, "sArray")) {
            // Drops the six characters of "sArray" to get back the element name: "FoosArray" has
            // nine characters, so "Foo" remains. Each dictionary in the array then counts as a
            // feature of that name.
            const std::string name = key.substr(0, key.size() - 6);
            for (const auto& element : value.arrayValue())
                if (element.isDictionary()) generateToastsWithKeyNameAndDictionary(name, element);
        } else if (value.isDictionary()) {
            generateToastsWithKeyNameAndDictionary(key, value);
        }
    }
    // Counts only: the tree may carry links and texts not meant for the log.
    pelham_log::write("features = " + std::to_string(featureCount_) +
                      ", toasts = " + std::to_string(listPresentToasts.size()));
}

void PresentationXMLParser::generateToastsWithKeyNameAndDictionary(const std::string& name,
                                                                   const platform::Value& element) {
    auto feature = PresentFeatureFactory::generateWithNameAndDictionary(name, element);
    // Without a feature the whole element is dropped, its toasts included, and it is not counted.
    if (!feature) return;
    ++featureCount_;
    for (const auto& [key, value] : element.dictionaryValue()) {
        if (!parserEndsWith(key, "Toast") || !value.isDictionary()) continue;
        auto toast = PresentToastFactory::generateWithNameAndDictionary(key, value);
        if (!toast) continue;
        const platform::Value& actionElement = value["action"];
        std::shared_ptr<PresentAction> action;
        // The nested "action" string selects which action is built, while the whole element
        // supplies its data. If either is missing the action stays null and the toast is still
        // listed.
        if (actionElement.isDictionary() && actionElement["action"].isString())
            action = PresentActionFactory::generateWithNameAndDictionary(actionElement["action"].stringValue(),
                                                                         actionElement);
        // Every toast of the element shares this one feature object; the lookups in Presentations
        // pass over a toast that has none.
        toast->setFeatureAndId(feature);
        toast->setAction(action);
        listPresentToasts.push_back(toast);
    }
}
