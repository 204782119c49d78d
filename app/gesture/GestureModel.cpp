/*
 * Makes the shared gesture model on first use and passes its switch through to the user defaults.
 * The switch has no copy in memory, so a value written elsewhere is seen at the next read.
 */
#include "app/gesture/GestureModel.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/gesture/GestureRecognizer.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

platform::Mutex gModelMutex;
std::shared_ptr<GestureModel> gModel GUARDED_BY(gModelMutex);

}  // namespace

std::shared_ptr<GestureModel> GestureModel::getShareInstance() {
    std::shared_ptr<GestureModel> created;
    {
        platform::MutexLock lock(gModelMutex);
        if (gModel) return gModel;
        // Built under the lock, so that two threads asking at once cannot each load a library.
        created = std::make_shared<GestureModel>();
        gModel = created;
    }
    // Announced outside the lock, so that an observer may ask for the model again.
    created->setIsOpenSwitchGesture(created->isOpenSwitchGesture());
    return created;
}

void GestureModel::resetForTesting() {
    platform::MutexLock lock(gModelMutex);
    gModel.reset();
}

GestureModel::GestureModel() : recognizer_(GestureRecognizer::initGestureRecognizer()) {}

bool GestureModel::isOpenSwitchGesture() const {
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsOpenGestureRecognizer);
}

void GestureModel::setIsOpenSwitchGesture(bool on) {
    // The post comes before the write: an observer must take the new value from the payload, not
    // from the stored setting.
    platform::NotificationCenter::defaultCenter().post(N_GESTURE_SETTING_CHNAGE, nullptr, platform::Value(on));
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsOpenGestureRecognizer, on);
    UserDefaultsCatalogue::synchronize();
}
