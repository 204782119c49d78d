/*
 * Parses a feature tied to one extension point and decides whether it matches a requested key. The
 * base class reads the common keys first and also has the first say in matching; the host's
 * condition check comes last.
 */
#include "app/presentation/ExtensionPointFeature.h"

#include "app/presentation/PelhamText.h"
#include "app/presentation/PresentationDelegates.h"
#include "app/presentation/PresentationSystem.h"

ExtensionPointFeature::ExtensionPointFeature(const platform::Value& d) {
    generateWithDictonary(d);
    if (d["packageName"].isString()) packageName = d["packageName"].stringValue();
    // The version arrives as text; a value of another type leaves the default 0.
    if (d["packageOldVersion"].isString())
        packageOldVersion = pelham_text::intValue(d["packageOldVersion"].stringValue());
    if (d["extensionPoint"].isString()) extensionPoint = d["extensionPoint"].stringValue();
    if (d["extensionConditions"].isString()) extensionConditions = d["extensionConditions"].stringValue();
}

bool ExtensionPointFeature::matchSpecial(const std::string* key) const {
    if (!PresentFeature::matchSpecial(key)) return false;
    if (!key || !extensionPoint || *key != *extensionPoint) return false;
    // Without a condition text the key alone decides, so no host is needed; with one, a missing
    // host means no match.
    if (!extensionConditions) return true;
    auto info = PresentationSystem::sharedInstance()->nativeAppInfoDelegate();
    return info && info->canExtendAnd(*extensionPoint, *extensionConditions);
}
