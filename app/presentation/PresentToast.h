#pragma once
// One configured presentation: what a page shows, tied to one feature (whether it may
// show now) and one action (what a tap does). Its state across launches lives in the
// history record under its toast id.
// A new toast has the values of an element without attributes; the kinds read their own
// keys after the common ones and may hook into the reports.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class PresentAction;
class PresentFeature;

// The kinds of toast, named by their elements; a kind answers for itself and its bases.
enum class PresentToastKind { Toolbar, Dummy, ExtensionStatic, GuidePoints, BackgroundImage, FreecallHangup };

class PresentToast : public std::enable_shared_from_this<PresentToast> {
public:
    virtual ~PresentToast() = default;
    virtual bool isKindOf(PresentToastKind) const { return false; }

    // Reads the toast element's dictionary (the common keys; kinds add theirs).
    virtual void generateWithDictonary(const platform::Value& dictionary);
    // Stores the feature and takes its id as the toast id.
    void setFeatureAndId(std::shared_ptr<PresentFeature> owner);
    void setAction(std::shared_ptr<PresentAction> a) { action = std::move(a); }

    // It has an action and that action may be offered.
    bool canShow() const;
    // Whether a resource is still missing; with start, its download starts too.
    virtual bool needRunBackgroundTask(bool start);
    void tryRunBackgroundTask() { needRunBackgroundTask(true); }
    bool notShowAgain(int bit) const { return (notShowAgainRule & bit) != 0; }
    bool clearRuleSupported(int bit) const { return (clearRule & bit) != 0; }
    // The history record says it is showing.
    bool isShowing() const;

    // Relative paths (to the storage folder) of the downloaded picture and package.
    std::optional<std::string> getImagePathInner() const;
    std::optional<std::string> getDownloadFilePathInner() const;
    void setImagePath(const std::string& path);
    void setDownloadFilePath(const std::string& path);

    // The pages' reports, through the facade.
    virtual void onToastShown();
    virtual void onToastClicked();
    virtual void onToastCleared(int cleanType);
    // The statistics item of an action event.
    virtual void addStatisticItem(int eventCode);

    bool allowClean = true;
    bool clickClean = false;
    int32_t clearRule = 1;         // bit 1 after an acknowledged action, bit 2 on a close event
    int32_t notShowAgainRule = 0;  // the configuration's `notShowAgain`
    int32_t ensureNetwork = 4;     // 1 Wi-Fi, 2 mobile, 3 any, 4 none needed, 0 never met
    int32_t downloadStrategy = 0;  // 0 afterparse, 1 aftermatch
    std::optional<std::string> display;
    std::optional<std::string> summary;
    std::optional<std::string> actionConfirm;
    std::optional<std::string> imageUrl;
    std::optional<std::string> autoDownloadUrl;
    std::optional<std::string> tag;
    std::string toastId;
    std::shared_ptr<PresentFeature> feature;
    std::shared_ptr<PresentAction> action;

protected:
    // Hooks of the kinds, run by the reports.
    virtual void onShown() {}
    virtual void onClicked() {}
    virtual void onCleared() {}
};
