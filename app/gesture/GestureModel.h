#pragma once
// The shared gesture model every page reaches the gesture library through. It also holds
// the switch of gesture dialling (a user default) and the raw points of the last stroke
// the dial pad could not recognise, which the gesture editor offers to store.
//
// Used on the main thread; the shared instance may be asked for from any thread.
#include <memory>

#include "app/gesture/recognizer/GesturePoint.h"
#include "app/foundation/UserDefaultsCatalogue.h"

class GestureRecognizer;

// User-defaults key: gesture dialling switched on; absent means off.
inline constexpr const UserDefaultsKeyBool& IS_OPEN_GESTURE_RECOGNIZER =
    UserDefaultsCatalogue::kIsOpenGestureRecognizer;
// Posted whenever the switch is set; userInfo: the new value as a boolean number.
inline constexpr const char* N_GESTURE_SETTING_CHNAGE = "N_GESTURE_SETTING_CHNAGE";

class GestureModel {
public:
    // Created on first use; creating it loads the library and announces the stored switch
    // once (N_GESTURE_SETTING_CHNAGE), writing it back.
    static std::shared_ptr<GestureModel> getShareInstance();
    // Forgets the shared instance, so that the next use reads the device's files anew.
    static void resetForTesting();

    GestureModel();

    // Reads the stored setting, whoever wrote it; NO when unset.
    bool isOpenSwitchGesture() const;
    // Announces the value, then stores it and writes the user defaults out at once.
    void setIsOpenSwitchGesture(bool on);

    // The gesture library, loaded when the model was made.
    const std::shared_ptr<GestureRecognizer>& mGestureRecognier() const { return recognizer_; }

    const GesturePoints& pointArray() const { return pointArray_; }
    void setPointArray(GesturePoints points) { pointArray_ = std::move(points); }

private:
    std::shared_ptr<GestureRecognizer> recognizer_;
    GesturePoints pointArray_;
};
