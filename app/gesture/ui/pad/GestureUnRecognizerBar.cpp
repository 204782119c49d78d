/*
 * Offers a way on from a missed stroke: a view with two buttons that lies hidden until a
 * notification brings it the name of the nearest gesture. reloadGestureBtn turns that name into a
 * title and picture, shows the view and starts a timer. Button taps, the timer and the hide
 * notification lead to one of two hiding methods, and both post the exit notification that lets
 * the drawing layer drop its stroke. keyName_ carries the choice from the moment of showing to the
 * tap. initWithFrame is the way to make one, since the plain constructor adds no buttons or
 * observers.
 */
#include "app/gesture/ui/pad/GestureUnRecognizerBar.h"

#include "app/gesture/GestureClient.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/gesture/GestureModel.h"
#include "app/gesture/GestureNotifications.h"
#include "app/gesture/GestureRecognizer.h"
#include "app/gesture/GestureUtility.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/controls/ZVLabelUIButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using platform::NotificationCenter;

namespace {

constexpr double kGestureImageSide = 40;

}  // namespace

GestureUnRecognizerBar::GestureUnRecognizerBar(const platform::Rect& frame) : platform::View(frame) {}

// The notification handlers capture a raw this, so they must be gone before the object is.
GestureUnRecognizerBar::~GestureUnRecognizerBar() {
    cancelTimer();
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<GestureUnRecognizerBar> GestureUnRecognizerBar::initWithFrame(const platform::Rect& frame) {
    auto bar = std::make_shared<GestureUnRecognizerBar>(frame);
    bar->build();
    return bar;
}

// Runs after make_shared, not in the constructor, because shared_from_this needs an owning
// shared_ptr to exist already.
void GestureUnRecognizerBar::build() {
    const double w = bounds().size.width, h = bounds().size.height;
    leftBtn_ = std::make_shared<ZVLabelUIButton>(platform::Rect{0, 0, w / 2, h});
    gestureBtn_ = std::make_shared<ZVLabelUIButton>(platform::Rect{w / 2, 0, w / 2, h});
    gestureBtn_->setCustomImageSize({kGestureImageSide, kGestureImageSide});
    // The bar owns the buttons and they hold these actions, so a strong pointer here would form a
    // cycle and keep the bar alive for good.
    std::weak_ptr<GestureUnRecognizerBar> weak = std::static_pointer_cast<GestureUnRecognizerBar>(shared_from_this());
    leftBtn_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto bar = weak.lock()) bar->ceateNewGesture();
        },
        platform::ControlEvents::TouchUpInside);
    gestureBtn_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto bar = weak.lock()) bar->excuteAction();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(leftBtn_);
    addSubview(gestureBtn_);
    leftBtn_->resetButtonWithTitileWithModel(nullptr, platform::L("Add a gesture"), 0);
    setHidden(true);
    auto& center = NotificationCenter::defaultCenter();
    // A payload that is not a string counts as an empty name, which leads to "Cancel".
    center.addObserver(this, N_GESTURE_UN_RECOGNIZER, nullptr, [this](const platform::Notification& n) {
        reloadGestureBtn(n.userInfo.isString() ? n.userInfo.stringValue() : "");
    });
    center.addObserver(this, N_GESTURE_HIDE_UNREGN_BAR, nullptr,
                       [this](const platform::Notification&) { disAppearBar(); });
}

// Picks title and picture from the name, shows the bar and restarts its time. It can be called
// while the bar is already up: the new name then replaces the old one.
void GestureUnRecognizerBar::reloadGestureBtn(const std::string& name) {
    if (!name.empty()) {
        keyName_ = name;
        std::string title;
        // Type 2 names carry a person, so the title comes from the contact cache: with contact 7
        // stored as "Ann Lee", "Call_7_0123456789" shows "Ann Lee". If the contact is not found or
        // has no full name, the phone number in the name is shown instead.
        if (GestureUtility::getGestureItemType(name) == 2) {
            const int action = GestureUtility::getActionType(name);
            auto person = ContactCacheDataManager::instance()->contactCacheItem(
                GestureUtility::getPersonIDWithAction(name, action));
            title = person ? person->fullName.value_or("") : "";
            if (title.empty()) title = GestureUtility::getPhoneNumber(name);
        } else {
            title = GestureUtility::getDisplayName(name);
        }
        // Stays null when the recognizer has no gesture of that name; the button then gets a title
        // without a picture.
        std::shared_ptr<platform::Image> image;
        if (auto gesture = GestureModel::getShareInstance()->mGestureRecognier()->getGesture(name))
            image = gesture->convertToImage();
        gestureBtn_->setCustomImageSize({kGestureImageSide, kGestureImageSide});
        gestureBtn_->resetButtonWithTitileWithModel(image, title, 4);
    } else {
        // An empty keyName_ is the mark of the "Cancel" state, which excuteAction tests on a tap.
        keyName_.clear();
        gestureBtn_->resetButtonWithTitileWithModel(nullptr, platform::L("Cancel"), 4);
    }
    setHidden(false);
    // Without this, a bar shown at second 0 and again at second 2 would go at second 3, by the
    // first timer, and not at second 5.
    cancelTimer();
    std::weak_ptr<GestureUnRecognizerBar> weak = std::static_pointer_cast<GestureUnRecognizerBar>(shared_from_this());
    timer_ = platform::Timer::scheduled(platform::Duration(kShowSeconds), false, [weak](platform::Timer&) {
        if (auto bar = weak.lock()) bar->disAppearBar_auto();
    });
}

void GestureUnRecognizerBar::excuteAction() {
    if (keyName_.empty()) {
        disAppearBar_auto();
        return;
    }
    // A local copy, so the name passed on does not change if the run leads back to
    // reloadGestureBtn, which rewrites keyName_.
    const std::string name = keyName_;
    platform::Client<GestureClient>::get().runGestureAction(name);
    disAppearBar();
}

void GestureUnRecognizerBar::ceateNewGesture() {
    auto editor = Navigator::make(route::GestureEditor{});
    // With no navigation controller or no editor nothing is pushed, but the bar still hides. The
    // editor's points are kept by the gesture model, so the exit post below, which clears the
    // layer's stroke, does not take them away.
    if (auto navigation = AppContext::get().navigationController(); navigation && editor)
        navigation->pushViewController(editor, true);
    disAppearBar();
}

void GestureUnRecognizerBar::cancelTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// Works on a hidden bar too: the exit post goes out again, and a layer that is not in gesture mode
// ignores it.
void GestureUnRecognizerBar::disAppearBar() {
    setHidden(true);
    cancelTimer();
    NotificationCenter::defaultCenter().post(N_UN_RECOGNIZER_EXIT_BAR);
}

void GestureUnRecognizerBar::disAppearBar_auto() {
    setHidden(true);
    timer_.reset();
    NotificationCenter::defaultCenter().post(N_UN_RECOGNIZER_EXIT_BAR);
}

// An unknown style is read as an empty dictionary. The right button gets only its text colour
// here, because reloadGestureBtn sets its picture and title at each miss.
bool GestureUnRecognizerBar::selfSkinChange(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    const auto dict = skin.getPropertyDicByStyle(style).value_or(platform::Value::Dictionary{});
    if (auto image = ZVDialerResourceManager::styleString(dict, "backgroundImage")) {
        if (auto picture = skin.getCachedImageByName(*image))
            setBackgroundColor(platform::Color::colorWithPatternImage(picture));
    } else if (auto color = ZVDialerResourceManager::styleString(dict, "backgroundColor_color")) {
        // A skin without the picture gives the bar a plain colour, so that it never shows
        // through to the page.
        setBackgroundColor(skin.getUIColorFromNumberString(color));
    }
    const platform::Color text =
        skin.getUIColorFromNumberString(ZVDialerResourceManager::styleString(dict, "GestureUnRecognizerBarText_color"));
    leftBtn_->iconString()->setTextColor(text);
    gestureBtn_->iconString()->setTextColor(text);
    std::shared_ptr<platform::Image> left;
    if (auto name = ZVDialerResourceManager::styleString(dict, "leftButtonImage"))
        left = skin.getCachedImageByName(*name);
    // The title is given again because one call sets picture and title together.
    leftBtn_->resetButtonWithTitileWithModel(left, platform::L("Add a gesture"), 0);
    return true;
}
