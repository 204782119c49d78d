#pragma once
// What happened to one feature's toast, kept across launches in histories.plist: how
// often and when it was shown, whether it is showing, tapped or retired, why it was last
// taken away, and where its downloads lie (relative to the storage folder).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class PresentHistory {
public:
    PresentHistory() = default;
    // From a stored entry; missing numbers read as 0 and missing flags as NO.
    void generateWithDictionaryAndFeatureId(const platform::Value& entry, const std::string& featureId);
    // The stored entry; the paths only when set.
    platform::Value::Dictionary historyToDictionary() const;
    // Shown count 0 and the three flags NO; the time stamp, clean type and paths stay.
    void reset();

    bool getIsClear() const { return isClear; }
    int32_t getAlreadyPresentTimes() const { return alreadyPresentTimes; }
    int32_t getLastPresentTimeStamp() const { return lastPresentTimtStamp; }
    bool getIsShown() const { return isShown; }
    bool getisCLicked() const { return isClicked; }

    // Each sets its field and then saves every history at once (the facade's saveData):
    // a report that changes several fields rewrites the file once per field, as the
    // stored format's readers have always seen it.
    void setFeatureIdAndSave(const std::string& value);
    void setAlreadyPresentTimesAndSave(int32_t value);
    void setLastPresentTimtStampAndSave(int32_t value);
    void setIsShownAndSave(bool value);
    void setIsClearAndSave(bool value);
    void setIsClickedAndSave(bool value);
    void setClearTypeAndSave(int32_t value);
    void setFilePathAndSave(const std::string& value);
    void setImagePathAndSave(const std::string& value);

    bool isShown = false;
    bool isClicked = false;
    bool isClear = false;
    std::string featureId;
    int32_t alreadyPresentTimes = 0;
    int32_t lastPresentTimtStamp = 0;
    int32_t clearType = 0;
    std::optional<std::string> filePath;
    std::optional<std::string> imagePath;

private:
    static void save();
};
