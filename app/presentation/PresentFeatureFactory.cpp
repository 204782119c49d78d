/*
 * Picks the feature class by element name and passes the dictionary to its constructor; a new kind
 * needs a line here, and callers must check for null.
 */
#include "app/presentation/PresentFeatureFactory.h"

#include "app/presentation/ExtensionPointFeature.h"
#include "app/presentation/PushEventFeature.h"

std::shared_ptr<PresentFeature> PresentFeatureFactory::generateWithNameAndDictionary(const std::string& name,
                                                                                     const platform::Value& d) {
    if (name == "pushEvent") return std::make_shared<PushEventFeature>(d);
    if (name == "extensionPointFeature") return std::make_shared<ExtensionPointFeature>(d);
    return nullptr;
}
