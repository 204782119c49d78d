/*
 * Translates one feature's record to and from its stored dictionary and offers setters that change
 * a field and then have everything saved. Reading and writing must use the same keys, or a value
 * is lost at the next launch; note that isClicked is stored as `is_read`.
 */
#include "app/presentation/PresentHistory.h"

#include "app/presentation/PresentationSystem.h"

void PresentHistory::generateWithDictionaryAndFeatureId(const platform::Value& e, const std::string& id) {
    featureId = id;
    alreadyPresentTimes = e["apt"].intValue();
    lastPresentTimtStamp = e["lpt"].intValue();
    isShown = e["is_shown"].boolValue();
    isClicked = e["is_read"].boolValue();
    isClear = e["is_clear"].boolValue();
    clearType = e["clear_type"].intValue();
    if (e["file_path"].isString()) filePath = e["file_path"].stringValue();
    if (e["image_path"].isString()) imagePath = e["image_path"].stringValue();
}

// The id is left out because the store uses it as the key of this entry.
platform::Value::Dictionary PresentHistory::historyToDictionary() const {
    platform::Value::Dictionary d{
        {"apt", alreadyPresentTimes}, {"lpt", lastPresentTimtStamp}, {"is_shown", isShown},
        {"is_read", isClicked},       {"is_clear", isClear},         {"clear_type", clearType},
    };
    // An unset path gets no key, so it reads back as unset and not as an empty text.
    if (filePath) d["file_path"] = *filePath;
    if (imagePath) d["image_path"] = *imagePath;
    return d;
}

// Changes memory only; a caller that wants the reset on disk has to save afterwards.
void PresentHistory::reset() {
    alreadyPresentTimes = 0;
    isShown = isClicked = isClear = false;
}

// Static, as the facade saves the whole set and needs no hint about which record changed.
void PresentHistory::save() { PresentationSystem::sharedInstance()->saveData(); }

void PresentHistory::setFeatureIdAndSave(const std::string& v) {
    featureId = v;
    save();
}
void PresentHistory::setAlreadyPresentTimesAndSave(int32_t v) {
    alreadyPresentTimes = v;
    save();
}
void PresentHistory::setLastPresentTimtStampAndSave(int32_t v) {
    lastPresentTimtStamp = v;
    save();
}
void PresentHistory::setIsShownAndSave(bool v) {
    isShown = v;
    save();
}
void PresentHistory::setIsClearAndSave(bool v) {
    isClear = v;
    save();
}
void PresentHistory::setIsClickedAndSave(bool v) {
    isClicked = v;
    save();
}
void PresentHistory::setClearTypeAndSave(int32_t v) {
    clearType = v;
    save();
}
void PresentHistory::setFilePathAndSave(const std::string& v) {
    filePath = v;
    save();
}
void PresentHistory::setImagePathAndSave(const std::string& v) {
    imagePath = v;
    save();
}
