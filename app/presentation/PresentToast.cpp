/*
 * Reads a toast's common attributes from its element's dictionary, and turns the pages' reports of
 * showing, clicking and clearing into history changes, statistics and a re-sorted presentation
 * list. What must outlive the object sits in the history record, looked up by toast id through the
 * system singleton, so setFeatureAndId() has to run before anything that touches history. Without
 * a record the history steps are skipped, while statistics and hooks still run. The rules parsed
 * here as bit masks are tested later by the reports and by the system's event handling.
 */
#include "app/presentation/PresentToast.h"

#include <cmath>
#include <vector>

#include "app/presentation/DownloadUtil.h"
#include "app/presentation/PelhamLog.h"
#include "app/presentation/PelhamText.h"
#include "app/presentation/PresentEventCodes.h"
#include "app/presentation/PresentStatisticUploader.h"
#include "app/presentation/Presentations.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"

#include "app/presentation/PresentAction.h"
#include "app/presentation/PresentFeature.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/PresentationSystem.h"

void PresentToast::setFeatureAndId(std::shared_ptr<PresentFeature> owner) {
    feature = std::move(owner);
    toastId = feature ? feature->featureId : std::string();
}

bool PresentToast::canShow() const { return action && action->meetCondition(); }

bool PresentToast::isShowing() const {
    auto history = PresentationSystem::sharedInstance()->getHistoryManager()->getHistoryWithFeatureId(toastId);
    return history && history->getIsShown();
}

namespace {

// A value that is not a string counts as absent, so the attribute's member keeps its default.
std::optional<std::string> toastText(const platform::Value& d, const char* key) {
    if (d[key].isString()) return d[key].stringValue();
    return std::nullopt;
}

// The text of a child element (its "content").
std::optional<std::string> childText(const platform::Value& d, const char* key) {
    const platform::Value& child = d[key];
    if (child.isDictionary() && child["content"].isString()) return child["content"].stringValue();
    return std::nullopt;
}

// Splits at '|' and lowercases each piece; i runs one past the end so that the last piece is
// pushed too. "afterClick|afterClean" gives "afterclick" and "afterclean", and an empty string
// gives one empty word. Spaces are kept, so a padded word matches no keyword.
std::vector<std::string> words(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= list.size(); ++i) {
        if (i == list.size() || list[i] == '|') {
            out.push_back(pelham_text::lowercase(list.substr(start, i - start)));
            start = i + 1;
        }
    }
    return out;
}

int64_t toastNowSeconds() { return static_cast<int64_t>(std::floor(platform::Clock::now())); }

std::shared_ptr<PresentHistory> historyOf(const std::string& toastId) {
    return PresentationSystem::sharedInstance()->getHistoryManager()->getHistoryWithFeatureId(toastId);
}

void statistic(const std::string& featureId, const std::optional<std::string>& type,
               const std::optional<std::string>& subType) {
    PresentStatisticUploader::saveFeatureTimestampTypeSubType(featureId, toastNowSeconds(), type, subType);
}

// Off the main thread getPresentations() answers null, so nothing is sorted there.
void resortPresentations() {
    auto system = PresentationSystem::sharedInstance();
    if (auto presents = system->getPresentations()) {
        presents->sort();
        system->setNewPresentations(presents);
    }
}

}  // namespace

void PresentToast::generateWithDictonary(const platform::Value& d) {
    using namespace pelham_text;
    if (auto v = toastText(d, "allowClean")) allowClean = boolValue(*v);
    if (auto v = toastText(d, "clickClean")) clickClean = boolValue(*v);
    if (auto v = toastText(d, "clearRule")) {
        // Starts from 0 so that the attribute replaces the default 1 instead of adding to it.
        // "none" assigns while the other words add bits, so order counts: "afterClose|none" gives
        // 4, "none|afterClose" gives 6. An empty attribute holds one empty word and gives 1.
        clearRule = 0;
        for (const auto& w : words(*v)) {
            if (w == "none")
                clearRule = 4;
            else if (w == "afterclose")
                clearRule |= 2;
            else
                clearRule |= 1;  // "afteraction" and any unknown word
        }
    }
    if (auto v = toastText(d, "downloadStrategy")) {
        std::string w = lowercase(*v);
        downloadStrategy = w == "aftermatch" ? 1 : 0;
    }
    if (auto v = toastText(d, "tag")) tag = *v;
    if (auto v = toastText(d, "notShowAgain")) {
        // Unknown words add no bit here, unlike in clearRule. "afterClick|afterAction" gives 1 | 4
        // = 5.
        notShowAgainRule = 0;
        for (const auto& w : words(*v)) {
            if (w == "afterclick") notShowAgainRule |= 1;
            if (w == "afterclean") notShowAgainRule |= 2;
            if (w == "afteraction") notShowAgainRule |= 4;
        }
    }
    if (auto v = toastText(d, "ensureNetwork")) {
        std::string w = lowercase(*v);
        // An unknown word gives 0, a requirement no network meets, whereas a missing attribute
        // leaves the default 4, which asks for none.
        ensureNetwork = w == "wifi" ? 1 : w == "mobile" ? 2 : w == "any" ? 3 : w == "none" ? 4 : 0;
    }
    // Unlike the attributes above, these are assigned even when the child is missing, which resets
    // the member to nothing.
    imageUrl = childText(d, "imageUrl");
    autoDownloadUrl = childText(d, "autoDownloadUrl");
    display = childText(d, "display");
    summary = childText(d, "description");
    actionConfirm = childText(d, "actionConfirm");
}

std::optional<std::string> PresentToast::getImagePathInner() const {
    return PresentationSystem::sharedInstance()->getPresentImagePath(toastId);
}

std::optional<std::string> PresentToast::getDownloadFilePathInner() const {
    return PresentationSystem::sharedInstance()->getDownloadFilePath(toastId);
}

// The path is kept in the history record alone; without a record it is dropped and
// needRunBackgroundTask() goes on reporting the image as missing.
void PresentToast::setImagePath(const std::string& path) {
    if (auto history = historyOf(toastId)) history->setImagePathAndSave(path);
}

void PresentToast::setDownloadFilePath(const std::string& path) {
    if (auto history = historyOf(toastId)) history->setFilePathAndSave(path);
}

// Checks the recorded paths against the disk, so a record whose file has been deleted counts as
// missing and is fetched again.
bool PresentToast::needRunBackgroundTask(bool start) {
    const std::string folder = PresentationSystem::sharedInstance()->storagePath();
    // A recorded path counts only when it names something inside the storage folder.
    auto present = [&](const std::optional<std::string>& relative) {
        // Without a storage folder no path can be resolved, so a configured resource is reported
        // missing.
        if (!relative || folder.empty()) return false;
        auto path = platform::Files::pathInside(folder, *relative);
        return path && platform::Files::exists(*path);
    };
    bool imageMissing = false, fileMissing = false;
    const bool hasImage = imageUrl && !imageUrl->empty();
    const bool hasFile = autoDownloadUrl && !autoDownloadUrl->empty();
    auto self = weak_from_this().lock();  // downloads report back to a shared toast only
    if (hasImage) {
        auto path = getImagePathInner();
        if (path) pelham_log::write("image path = " + *path);
        imageMissing = !present(path);
        if (imageMissing && start && self) DownloadUtil::prepareMessageContentForImage(self);
    }
    if (hasFile) {
        auto path = getDownloadFilePathInner();
        if (path) pelham_log::write("file path = " + *path);
        fileMissing = !present(path);
        if (fileMissing && start && self) DownloadUtil::prepareMessageContentForFile(self);
    }
    // With both resources configured the file alone decides the answer; a missing image has been
    // requested above but does not show in the result.
    if (hasFile) return fileMissing;
    if (hasImage) return imageMissing;
    return false;
}

void PresentToast::onToastShown() {
    auto history = historyOf(toastId);
    if (history) {
        history->setLastPresentTimtStampAndSave(static_cast<int32_t>(toastNowSeconds()));
        // onToastCleared() compares this count with the feature's promptTimes.
        history->setAlreadyPresentTimesAndSave(history->getAlreadyPresentTimes() + 1);
    }
    statistic(toastId, "SHOW", std::nullopt);
    onShown();
    // Set after the hook, so during onShown() isShowing() still gives the earlier state.
    if (history) history->setIsShownAndSave(true);
}

void PresentToast::onToastClicked() {
    auto history = historyOf(toastId);
    if (history) {
        history->setIsClickedAndSave(true);
        if (notShowAgain(1)) history->setIsClearAndSave(true);
    }
    statistic(toastId, "CLICK", std::nullopt);
    onClicked();
    resortPresentations();
}

// Ends a showing: decides whether the toast may come back, drops its files if it may not, and then
// reports.
void PresentToast::onToastCleared(int cleanType) {
    auto history = historyOf(toastId);
    if (history) {
        // A record already marked clear ends the report here: no DISMISS statistic, hook or
        // re-sort follows.
        if (history->getIsClear()) return;
        history->setIsClearAndSave(false);
        // A clean is tested against "afterclean", and any other code except kClose against
        // "afteraction"; kClose alone never marks the record clear.
        if (cleanType == present_event::kToastCleaned) {
            if (notShowAgain(2)) history->setIsClearAndSave(true);
        } else if (cleanType != present_event::kClose) {
            if (notShowAgain(4)) history->setIsClearAndSave(true);
        }
        // -1 stands for no limit and is also used without a feature. The comparison is strict:
        // with promptTimes 3 the files stay at a count of 3 and go at 4.
        const int limit = feature ? feature->promptTimes : -1;
        const bool drop = history->getIsClear() || (limit != -1 && limit < history->getAlreadyPresentTimes());
        const std::string folder = PresentationSystem::sharedInstance()->storagePath();
        // The test against folder keeps a recorded path that resolves to the storage folder itself
        // from being handed to clearResource().
        if (drop && !folder.empty()) {
            // Only what lies inside the storage folder is ever deleted.
            for (const auto& relative : {history->imagePath, history->filePath})
                if (relative)
                    if (auto path = platform::Files::pathInside(folder, *relative); path && *path != folder)
                        DownloadUtil::clearResource(*path);
        }
        history->setClearTypeAndSave(cleanType);
    }
    // The system is told one of two codes only; the history record and the statistic keep the
    // exact one.
    PresentationSystem::sharedInstance()->setNewCleanType(
        cleanType == present_event::kToastCleaned ? present_event::kToastCleaned : present_event::kToastClosed);
    statistic(toastId, "DISMISS", PresentStatisticUploader::getSubType(cleanType));
    onCleared();
    // Cleared after the hook and before the re-sort, so the sort already sees the toast as no
    // longer showing.
    if (history) history->setIsShownAndSave(false);
    resortPresentations();
}

// A code outside this table returns before the statistic, so it files no record.
void PresentToast::addStatisticItem(int code) {
    std::optional<std::string> type, sub;
    switch (code) {
    case 1: type = "INSTALL", sub = "FINISH"; break;
    case 2: type = "DOWNLOAD", sub = "FINISH"; break;
    case 4: type = "LOCALPAGE", sub = "LAUNCHED"; break;
    case 6: type = "WEBPAGE", sub = "LOADED"; break;
    case 7: type = "WEBPAGE", sub = "OPENED"; break;
    case 12: type = "INSTALL", sub = "START"; break;
    case 14: type = "DOWNLOAD", sub = "HANDLED"; break;
    default: return;
    }
    statistic(toastId, type, sub);
}
