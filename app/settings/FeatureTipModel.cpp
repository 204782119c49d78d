/*
 * Decides at construction whether a feature tip shows, and retires it by writing the expected
 * value under its key. A later model built with the same key and value then finds that value
 * stored and starts hidden.
 */
#include "app/settings/FeatureTipModel.h"

#include "app/foundation/BasicUtil.h"
#include "app/foundation/UserDefaultsCatalogue.h"

std::shared_ptr<FeatureTipModel> FeatureTipModel::featureTipModelWithKeyExpectedValue(
    const std::string& key, const platform::Value& expectedValue) {
    return std::make_shared<FeatureTipModel>(key, expectedValue);
}

FeatureTipModel::FeatureTipModel(const std::string& key, const platform::Value& expected)
    : tipKey(key), expectedValue(expected) {
    // The tip's key is a catalogue entry named at run time.
    const auto entry = UserDefaultsCatalogue::find(key);
    // A key outside the catalogue, or one with nothing stored, leaves showTip at its default of
    // true.
    if (entry && UserDefaultsCatalogue::isStored(key.c_str()) &&
        BasicUtil::objectEqualTo(expectedValue, UserDefaultsCatalogue::readValue(*entry)))
        showTip = false;
}

void FeatureTipModel::removeTip() {
    if (!showTip) return;
    if (auto entry = UserDefaultsCatalogue::find(tipKey))
        (void)UserDefaultsCatalogue::writeValue(*entry, expectedValue);  // the value read from the same entry
    // The tip is hidden in this object whether or not the write succeeded.
    showTip = false;
}
