#pragma once
// Reads the rule file of the storage folder into the global strategy and the list of
// toasts, each toast tied to its feature and action. One reader serves one load.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class GlobalStrategy;
class PresentToast;

class PresentationXMLParser : public std::enable_shared_from_this<PresentationXMLParser> {
public:
    using ToastList = std::vector<std::shared_ptr<PresentToast>>;
    // (strategy, toasts); both nothing when the file could not be read or parsed. A
    // parsed file without (or with two) `strategy` elements gives a null strategy.
    using Completion = std::function<void(std::shared_ptr<GlobalStrategy>, std::optional<ToastList>)>;

    static std::shared_ptr<PresentationXMLParser> create() {
        return std::shared_ptr<PresentationXMLParser>(new PresentationXMLParser());
    }

    // The file is read on the calling thread: a missing one completes at once, there.
    // Otherwise it is parsed on a background queue and completes on the main queue.
    void parserFileToDictionary(Completion completion);
    // The same for a file of the caller's choosing (a download before it is installed).
    void parserFileAtPathToDictionary(const std::string& path, Completion completion);
    // Fills `strategy` and `listPresentToasts` from the converter's tree.
    void getObjectWithDictionary(const platform::Value& root);
    // One feature element and its toasts.
    void generateToastsWithKeyNameAndDictionary(const std::string& name, const platform::Value& element);

    std::shared_ptr<GlobalStrategy> strategy;
    ToastList listPresentToasts;

private:
    PresentationXMLParser() = default;
    int featureCount_ = 0;
};
