/*
 * Lays out the strip's three controls and links them to the rest of the dialer. Delete requests
 * come into the bar through PhonePadKeyProtocol and go on to the bar's own delegate, while the
 * keypad button bypasses that delegate and writes to the shared PhonePadModel. Two input
 * notifications drive the bar's visibility, so it never reads the dial input itself.
 */
#include "app/dialer/ui/CallAndDeleteBar.h"

#include "app/dialer/ui/CallKey.h"
#include "app/dialer/ui/DeleteKey.h"
#include "app/dialer/DialerNotifications.h"
#include "app/dialer/PhonePadModel.h"
#include "app/uikit/controls/ImageViewUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"

CallAndDeleteBar::CallAndDeleteBar(const platform::Rect& frame) : platform::View(frame) {
    setBackgroundColor(platform::Color::whiteColor());
}

CallAndDeleteBar::~CallAndDeleteBar() {
    // The observer blocks registered in build() capture a raw this, so they have to be removed
    // before the object goes away.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    SkinHandler::removeRecursively(this);
}

std::shared_ptr<CallAndDeleteBar> CallAndDeleteBar::initCallAndDeleteBarWithFrame(const platform::Rect& frame) {
    auto bar = std::make_shared<CallAndDeleteBar>(frame);
    // build() calls shared_from_this(), which works only once a shared_ptr owns the bar, so this
    // work can't move into the constructor.
    bar->build();
    return bar;
}

void CallAndDeleteBar::build() {
    const double W = frame().size.width, S = screenWidth();
    background_ = std::make_shared<ImageViewUtility>(platform::Rect{0, 0, S, kHeight});
    addSubview(background_);
    WithSkin::setSkinStyleWithHostForStyle(*background_, this, "dialerView_callAndDeleteBarBackImage_style");

    auto self = std::static_pointer_cast<CallAndDeleteBar>(shared_from_this());
    // With a bar and screen both 320 wide, the keypad button takes 0 to 80, the call key 80 to 240
    // and the delete key 240 to 320.
    keyCall_ = std::make_shared<CallKey>(platform::Rect{W / 4, -1, W / 2, kHeight});
    keyCall_->setDelegate(self);
    addSubview(keyCall_);
    WithSkin::setSkinStyleWithHostForStyle(*keyCall_, this, "dialerView_callkey_style");

    keyDel_ = std::make_shared<DeleteKey>(platform::Rect{3 * W / 4, -1, S / 4, kHeight});
    keyDel_->setDelegate(self);
    addSubview(keyDel_);
    WithSkin::setSkinStyleWithHostForStyle(*keyDel_, this, "dialerView_deleteKey_style");

    keyPad_ = std::make_shared<platform::Button>(platform::Rect{0, 0, W / 4, kHeight});
    addSubview(keyPad_);
    WithSkin::setSkinStyleWithHostForStyle(*keyPad_, this, "dialerView_showKeypad_style");
    keyPad_->setSelected(PhonePadModel::getSharedPhonePadModel()->phonepad_show());
    // A strong pointer in the handler would make the bar own a button that owns the bar, and
    // neither would be freed.
    std::weak_ptr<CallAndDeleteBar> weak = self;
    keyPad_->addTarget(
        self,
        [weak](auto&&...) {
            if (auto bar = weak.lock()) bar->touchOnKeyPad();
        },
        platform::ControlEvents::TouchUpInside);

    setHidden(true);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, N_DIALER_INPUT_EMPTY, nullptr,
                       [this](const platform::Notification&) { doWhenInputEmpty(); });
    center.addObserver(this, N_DIALER_INPUT_NOT_EMPTY, nullptr,
                       [this](const platform::Notification&) { doWhenInput(); });
}

void CallAndDeleteBar::deleteInputNumer() {
    if (auto d = m_delegate()) d->deleteInputNumer();
}

void CallAndDeleteBar::deleteAllInputNumber() {
    if (auto d = m_delegate()) d->deleteAllInputNumber();
}

void CallAndDeleteBar::touchOnKeyPad() {
    auto model = PhonePadModel::getSharedPhonePadModel();
    // The new state is worked out once, before the model changes, so button and model get the same
    // value: a visible keypad gives show = false for both. The notification goes last, when the
    // model already holds the new state.
    const bool show = !model->phonepad_show();
    keyPad_->setSelected(show);
    model->setPhonePadShowingState(show);
    platform::NotificationCenter::defaultCenter().post(N_HINT_BUTTON_CLICK);
}
