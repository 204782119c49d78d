#pragma once
// Feature element name -> feature kind, compared exactly; an unknown name gives nothing.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

class PresentFeature;

class PresentFeatureFactory {
public:
    // "pushEvent", "extensionPointFeature".
    static std::shared_ptr<PresentFeature> generateWithNameAndDictionary(const std::string& name,
                                                                         const platform::Value& dictionary);
};
