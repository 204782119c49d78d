#pragma once
// Action kind name -> action, compared exactly; an unknown name gives nothing.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

class PresentAction;

class PresentActionFactory {
public:
    // "launchWebView", "changeLocalSettings", "dummy" (made without the dictionary),
    // "launchLocalApp".
    static std::shared_ptr<PresentAction> generateWithNameAndDictionary(const std::string& name,
                                                                        const platform::Value& dictionary);
};
