/*
 * Builds the two message views of the online tab and repaints them when the skin changes. Both are
 * made by initWithFrame, which constructs the view and then calls build() to add the children and
 * subscribe to N_SKIN_DID_CHANGE. The notification leads to changeSkin(), which fetches icon and
 * text colour again through the same helpers that build() used. Each destructor ends the
 * subscription. The reload view also sends taps to its delegate.
 */
#include "app/uikit/skinpage/RemoteSkinReloadView.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kReloadIcon = "remote_skin_reload_icon@2x.png";
constexpr const char* kEmptyIcon = "remote_skin_empty_icon@2x.png";
constexpr const char* kReminderColor = "RankEmptyReminderView_reminderLabelText_color";

// Looked up at each call and not cached, so changeSkin() gets the colour that is valid after the
// change.
platform::Color reminderColor() {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(kReminderColor));
}

// The icon centred across the width at y 70, in the image's own size.
void placeCentredIcon(platform::ImageView& icon, double width, const char* name) {
    auto image = ZVDialerResourceManager::sharedManager().getImageByName(name);
    const platform::Size size = image ? image->size() : platform::Size{};
    icon.setImage(image);
    // With a width of 320 and an image 100 wide, x is (320 - 100) / 2 = 110.
    icon.setFrame({(width - size.width) / 2, 70, size.width, size.height});
}

std::shared_ptr<platform::Label> reminderLabel(const platform::Rect& frame, const std::string& key) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(platform::L(key));
    label->setFont(platform::Font::systemFont(16));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(reminderColor());
    label->setBackgroundColor(platform::Color::clearColor());
    return label;
}

}  // namespace

RemoteSkinReloadView::RemoteSkinReloadView(const platform::Rect& frame) : View(frame) {}

// Leaves no entry for this address in the notification centre once the view is gone.
RemoteSkinReloadView::~RemoteSkinReloadView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<RemoteSkinReloadView> RemoteSkinReloadView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<RemoteSkinReloadView>(frame);
    // build() uses shared_from_this(), so a shared_ptr must own the view first.
    view->build();
    return view;
}

void RemoteSkinReloadView::build() {
    setBackgroundColor(platform::Color::clearColor());
    // The labels keep the width read here. The icon alone is centred again with the current width,
    // in changeSkin().
    const double w = frame().size.width;
    iconView_ = std::make_shared<platform::ImageView>();
    placeCentredIcon(*iconView_, w, kReloadIcon);
    addSubview(iconView_);
    connectionFailLabel_ = reminderLabel({0, 240, w, 30}, "Failed to load");
    addSubview(connectionFailLabel_);
    // Starts at 270, right where the line above ends (240 + 30).
    connectionRetryLabel_ = reminderLabel({0, 270, w, 25}, "remote_skin_list_retry");
    addSubview(connectionRetryLabel_);

    auto self = std::static_pointer_cast<RemoteSkinReloadView>(shared_from_this());
    // The view owns the recognizer and its closure, so the closure holds the view weakly to avoid
    // a cycle.
    std::weak_ptr<RemoteSkinReloadView> weak = self;
    addGestureRecognizer(std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
        if (auto view = weak.lock()) view->viewTapped();
    }));
    // The callback captures nothing and gets the view as an argument, so the closure itself holds
    // no reference to it.
    platform::NotificationCenter::defaultCenter().addObserver<RemoteSkinReloadView>(
        self, N_SKIN_DID_CHANGE, nullptr,
        [](RemoteSkinReloadView& view, const platform::Notification&) { view.changeSkin(); });
}

void RemoteSkinReloadView::viewTapped() {
    // Loading again is up to the delegate; the tap changes nothing in this view and is dropped if
    // the delegate is gone.
    if (auto d = delegate()) d->remoteSkinReloadViewClicked(*this);
}

void RemoteSkinReloadView::changeSkin() {
    // The frame is worked out again along with the image, because another skin's picture may have
    // another size. Texts and fonts do not depend on the skin and stay.
    placeCentredIcon(*iconView_, frame().size.width, kReloadIcon);
    connectionFailLabel_->setTextColor(reminderColor());
    connectionRetryLabel_->setTextColor(reminderColor());
}

RemoteSkinEmptyView::RemoteSkinEmptyView(const platform::Rect& frame) : View(frame) {}

RemoteSkinEmptyView::~RemoteSkinEmptyView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<RemoteSkinEmptyView> RemoteSkinEmptyView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<RemoteSkinEmptyView>(frame);
    view->build();
    return view;
}

// The same layout as the reload view, but with one label 40 high and neither a tap recognizer nor
// a delegate.
void RemoteSkinEmptyView::build() {
    setBackgroundColor(platform::Color::clearColor());
    const double w = frame().size.width;
    iconView_ = std::make_shared<platform::ImageView>();
    placeCentredIcon(*iconView_, w, kEmptyIcon);
    addSubview(iconView_);
    label_ = reminderLabel({0, 240, w, 40}, "more_themes_are_coming_soon");
    addSubview(label_);
    platform::NotificationCenter::defaultCenter().addObserver<RemoteSkinEmptyView>(
        std::static_pointer_cast<RemoteSkinEmptyView>(shared_from_this()), N_SKIN_DID_CHANGE, nullptr,
        [](RemoteSkinEmptyView& view, const platform::Notification&) { view.changeSkin(); });
}

void RemoteSkinEmptyView::changeSkin() {
    placeCentredIcon(*iconView_, frame().size.width, kEmptyIcon);
    label_->setTextColor(reminderColor());
}
