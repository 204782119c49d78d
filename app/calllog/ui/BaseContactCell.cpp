/*
 * Builds a contact row's views once, refills them for each record and turns a sideways pan into a
 * call or message action. The skin step stores the text colours that the refill step later puts
 * into the labels, so a new skin shows in the text at the next refill. A pan passes through the
 * touch and begin checks to one handler, which lays a coloured strip with an icon under the
 * sliding content, animates both around the threshold and clears them away at the end. The
 * strategy object supplies the icons and runs the action; with none set, swiping and clicking run
 * nothing.
 */
#include "app/calllog/ui/BaseContactCell.h"

#include <cmath>
#include <numbers>

#include "app/callerid/ui/CallerTypeSticker.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/uikit/controls/ZVRichLabelUtils.h"
#include "app/calllog/ui/FaceSticker.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/Animator.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Label.h"

using platform::Color;
using platform::Rect;

namespace {

ZVDialerResourceManager& resources() { return ZVDialerResourceManager::sharedManager(); }
Color skinColor(const char* name) { return resources().getUIColorFromNumberString(std::string(name)); }

platform::Font helveticaLight(double size) {
    // A missing font falls back to the system font of the same size, so callers always get a
    // usable one.
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}

// Swipe actions of the list settings.
constexpr int kActionCall = 0;
constexpr int kActionMessage = 1;

}  // namespace

void BaseContactCell::registerCellClass() { ZVCreateCell::registerCellClass<BaseContactCell>("BaseContactCell"); }

double BaseContactCell::faceXForScreenHeight(double height) {
    // Both limits belong to the middle step: 600 and 700 give 11, 599 gives 9 and 701 gives 13.
    if (height < 600) return 9;
    if (height <= 700) return 11;
    return 13;
}

void BaseContactCell::setUp(bool useDefaultSelectedBackgroundColor) {
    BaseCommonCell::setUp(useDefaultSelectedBackgroundColor);
    const double W = screenWidth();
    const double faceX = faceXForScreenHeight(screenHeight());
    const int version = systemMajorVersion();

    // The row's whole width and height, whatever frame the cell starts with (a new cell is
    // 320 x 44 until its table places it).
    userContentView_ = std::make_shared<platform::View>(Rect{0, 0, W, kRowHeight});
    contentView()->addSubview(userContentView_);

    // Starts at 64 and is W - 124 wide, so it ends 60 points short of the right edge; the number
    // label below uses the same span.
    nameLabel_ = std::make_shared<ZVRichLabel>(Rect{64, version < 8 ? 9.0 : 12.0, W - 124, 25});
    nameLabel_->setFont(helveticaLight(17));
    userContentView_->addSubview(nameLabel_);

    // The number line sits where a line 4 points short of the font's line height would
    // (from version 8 on), but the label keeps the full line height so descenders show.
    platform::Font numberFont = helveticaLight(13);
    const double h = numberFont.lineHeight();
    // With a line height of 15, version 8 and later give 56 - 11 - 10 = 35, and earlier ones 56 -
    // 15 - 8 = 33. The mark sticker is placed from the same y, so it follows the number line.
    const double y = kRowHeight - (h - (version >= 8 ? 4 : 0)) - (version < 8 ? 8 : 10);
    numberLabel_ = std::make_shared<ZVRichLabel>(Rect{64, y, W - 124, h});
    numberLabel_->setFont(numberFont);
    userContentView_->addSubview(numberLabel_);

    faceSticker_ = FaceSticker::initFaceStickerForCell({faceX, 8, 40, 40});
    userContentView_->addSubview(faceSticker_);

    markSticker_ = CallerTypeSticker::initWithFrame({12, y - 1.5, 55, h});
    markSticker_->setBackgroundColor(Color::clearColor());
    markSticker_->setHidden(true);
    userContentView_->addSubview(markSticker_);

    Color separator = skinColor("baseContactCell_downSeparateLine_color");
    bottomLine_ = std::make_shared<platform::Label>(Rect{15, 55.5, 2 * W, 0.5});
    bottomLine_->setBackgroundColor(separator);
    bottomLine_->setHidden(true);
    // The separators go on the cell itself, not on the content view, so they stay in place while a
    // swipe moves the content. At 55.5 with a height of 0.5 they end exactly at the row's 56
    // points.
    addSubview(bottomLine_);
    partBottomLine_ = std::make_shared<platform::Label>(Rect{faceX, 55.5, W - 24 - faceX, 0.5});
    partBottomLine_->setBackgroundColor(separator);
    partBottomLine_->setHidden(true);
    addSubview(partBottomLine_);

    operView_ = std::make_shared<platform::View>(Rect{0, kRowHeight, W, kOperationHeight});
    operView_->setHidden(true);
    // Folded means one hundredth of the height, not zero: unfolding multiplies the scale by 100,
    // and a scale of 0 could never be multiplied back to 1.
    operView_->setTransform(platform::AffineTransform::scale(1, 0.01));
    addSubview(operView_);

    ifFennickUserView_ = std::make_shared<platform::Label>(Rect{W - 84, 18, 60, 20});
    // Text and border share this colour. A skin without it makes both clear, so the label draws
    // nothing even when shown.
    Color userColor =
        ZVDialerResourceManager::getColorForStyle("voip_fennickUser_label_color").value_or(Color::clearColor());
    ifFennickUserView_->setTextColor(userColor);
    ifFennickUserView_->setBorderColor(userColor);
    ifFennickUserView_->setBorderWidth(0.5);
    ifFennickUserView_->setClipsToBounds(true);
    ifFennickUserView_->setCornerRadius(2);
    ifFennickUserView_->setFont(platform::Font::systemFont(12));
    ifFennickUserView_->setTextAlignment(platform::TextAlignment::Center);
    ifFennickUserView_->setBackgroundColor(Color::clearColor());
    ifFennickUserView_->setText(platform::L("voip_fennick_user_label"));
    ifFennickUserView_->setHidden(true);
    userContentView_->addSubview(ifFennickUserView_);
}

// ---- filling

void BaseContactCell::refreshCellView(const std::shared_ptr<platform::Image>& face,
                                      const std::optional<std::string>& number, platform::text::Range numberHitRange,
                                      const std::optional<std::string>& name,
                                      const std::vector<int32_t>& nameHitArray) {
    faceSticker_->headImageView()->setImage(face);
    // A reused row would otherwise keep the type text of its last record. Callers that have a type
    // text must set it after this call, as refill does.
    faceSticker_->typeLabel()->setText("");
    refreshCellView(number, numberHitRange, name, nameHitArray);
}

void BaseContactCell::refreshCellView(const std::optional<std::string>& number, platform::text::Range numberHitRange,
                                      const std::optional<std::string>& name,
                                      const std::vector<int32_t>& nameHitArray) {
    // The elements carry their own font and colours, so the 16 points here apply to the name
    // rather than the 17 given to the label in setUp. Colours still unset are passed on as empty
    // optionals.
    platform::Font nameFont = helveticaLight(16);
    nameLabel_->setElements(
        isHighlightedName_
            ? ZVRichLabelUtils::createHighlightElements(name, textNameColor_, htNameTextColor_, nameFont, nameHitArray)
            : ZVRichLabelUtils::createDefaultElements(name, textNameColor_, nameFont));
    platform::Font numberFont = helveticaLight(13);
    numberLabel_->setElements(isHighlightedNumber_
                                  ? ZVRichLabelUtils::createNumberHighlightElements(
                                        number, textNumberColor_, htNumberColor_, numberFont, numberHitRange)
                                  : ZVRichLabelUtils::createDefaultElements(number, textNumberColor_, numberFont));
}

void BaseContactCell::refill(std::any data, const std::shared_ptr<platform::Image>& face,
                             const std::optional<std::string>& typeText, const std::optional<std::string>& number,
                             platform::text::Range numberHitRange, const std::optional<std::string>& name,
                             const std::vector<int32_t>& nameHitArray) {
    setCurrentData(std::move(data));
    refreshCellView(face, number, numberHitRange, name, nameHitArray);
    // Has to come last, because the refresh above blanks the type label. A missing text leaves it
    // blank.
    faceSticker_->typeLabel()->setText(typeText.value_or(""));
}

// ---- skin

bool BaseContactCell::selfSkinChange(const std::string& style) {
    auto dict = resources().getPropertyDicByStyle(style);
    // An unknown style, a missing key and a value that is not a string all come out as no colour.
    auto color = [&](const char* key) -> std::optional<Color> {
        if (!dict) return std::nullopt;
        auto it = dict->find(key);
        if (it == dict->end() || !it->second.isString()) return std::nullopt;
        return resources().getUIColorFromNumberString(it->second.stringValue());
    };
    // These are plain assignments, so a style that lacks a key also wipes the colour an earlier
    // style had set. The dot label and the selected background differ: they keep what they had.
    textNameColor_ = color("nameLabel_textColor");
    htNameTextColor_ = color("nameLabel_highlightColor");
    nameLabel_->setBackgroundColor(Color::clearColor());
    textNumberColor_ = color("numberLabel_textColor");
    htNumberColor_ = color("numberLabel_highlightColor");
    numberLabel_->setBackgroundColor(Color::clearColor());
    if (textNumberColor_) markSticker_->dotLabel()->setTextColor(*textNumberColor_);
    if (auto selected = color("selectedBackgroundColor")) {
        auto view = std::make_shared<platform::View>(frame());
        view->setBackgroundColor(*selected);
        setSelectedBackgroundView(view);
    }
    userContentView_->setBackgroundColor(skinColor("defaultCellBackground_color"));
    return true;
}

// ---- swipe

void BaseContactCell::openSlideItem() {
    if (!actionStrategy_) return;
    // The cell owns the strategy, and the strategy is handed this handler; a strong reference in
    // it could keep both alive for good. shared_from_this also requires that the cell is already
    // held by a shared_ptr.
    std::weak_ptr<BaseContactCell> weak = std::static_pointer_cast<BaseContactCell>(shared_from_this());
    actionStrategy_->createPanGestureFor(std::static_pointer_cast<platform::TableViewCell>(shared_from_this()),
                                         [weak](platform::GestureRecognizer& r) {
                                             if (auto self = weak.lock()) self->panMoveHandler(r);
                                         });
}

void BaseContactCell::closeSlideItem() {
    // The removal goes to the strategy set at this moment, so close the swipe before giving the
    // row another strategy.
    if (actionStrategy_)
        actionStrategy_->removePanGestureFor(std::static_pointer_cast<platform::TableViewCell>(shared_from_this()));
}

bool BaseContactCell::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch& touch) {
    // Remembered for gestureRecognizerShouldBegin, which measures the finger's movement from this
    // point. Every touch is accepted here; the refusal comes there.
    startPoint_ = touch.locationInView(this);
    return true;
}

bool BaseContactCell::gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) {
    // A row without the callback counts as not allowed, so a list has to set one before its rows
    // can be swiped or clicked.
    if (!isExcuteAction_ || !isExcuteAction_()) return false;
    platform::Point p = recognizer.locationInView(this);
    // Sideways movement must be strictly larger. From (100, 20) to (112, 25) it is 12 against 5
    // and the pan begins; 8 against 8 is refused, which leaves the touch to vertical scrolling.
    return std::fabs(p.x - startPoint_.x) > std::fabs(p.y - startPoint_.y);
}

void BaseContactCell::onClick() {
    if (isExcuteAction_ && isExcuteAction_() && actionStrategy_) actionStrategy_->onClick(currentData());
}

int BaseContactCell::swipeSetting(int direction) const {
    auto settings = AppSettingsModel::appSettings();
    // -1 matches neither action, so without settings the strip keeps its default colour and the
    // icon does not turn.
    if (!settings) return -1;
    return direction == kOrientationRight ? settings->listSwipeRight() : settings->listSwipeLeft();
}

void BaseContactCell::panMoveHandler(platform::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<platform::PanGestureRecognizer*>(&recognizer);
    if (!pan) return;
    const double W = screenWidth();
    const double dx = pan->translationInView(this).x;
    switch (recognizer.state()) {
    case platform::GestureRecognizerState::Began:
        orientation_ = kOrientationNone;
        createImageView();
        break;
    case platform::GestureRecognizerState::Changed:
        if (orientation_ == kOrientationNone) {
            // A first move with dx of exactly 0 counts as left. The direction then holds until the
            // next Began, even if the finger crosses back over the start.
            orientation_ = dx > 0 ? kOrientationRight : kOrientationLeft;
            createIconView();
        }
        if (std::fabs(dx) < kSwipeEdge && orientation_ != kOrientationNone) {
            // Runs on every move below the edge; backAnimations itself ignores the call unless the
            // icon has been lit before.
            backAnimations();
            setBackColor();
        } else if (std::fabs(dx) > kSwipeEdge) {
            setColor();
            animations();
        }
        userContentView_->setFrame({dx, 0, W, kRowHeight});
        break;
    case platform::GestureRecognizerState::Ended: {
        // The row is put back and the strip removed before the action runs, so whatever the action
        // opens finds the row at rest.
        removeImageView();
        int direction = orientation_;
        // The sign has to fit the starting direction. A swipe that began to the right and ends at
        // -90 is past the edge but runs nothing; one that ends at exactly 70 does run.
        bool act = (dx >= kSwipeEdge && direction == kOrientationRight) ||
                   (dx <= -kSwipeEdge && direction == kOrientationLeft);
        if (act && actionStrategy_) actionStrategy_->onPanClick(currentData(), direction);
        break;
    }
    case platform::GestureRecognizerState::Cancelled:
    case platform::GestureRecognizerState::Failed: removeImageView(); break;
    default: break;
    }
}

void BaseContactCell::createImageView() {
    userContentView_->setBackgroundColor(skinColor("defaultCellBackground_color"));
    // Drops a strip left from an earlier pan, so there is at most one.
    if (imageBgView_) imageBgView_->removeFromSuperview();
    imageBgView_ = std::make_shared<platform::ImageView>(Rect{0, 0, screenWidth(), kRowHeight});
    imageBgView_->setBackgroundColor(skinColor("common_swipe_default_color"));
    // Placed under the content view, the strip is uncovered bit by bit as panMoveHandler shifts
    // the content.
    contentView()->insertSubviewBelowSubview(imageBgView_, userContentView_.get());
}

void BaseContactCell::createIconView() {
    if (!imageBgView_) return;
    auto icon = actionStrategy_ ? actionStrategy_->imageForMove(orientation_, true) : nullptr;
    platform::Size size = icon ? icon->size() : platform::Size{0, 0};
    // The icon hugs the edge that the content uncovers: moving right puts it at 0, moving left at
    // the far side, so a 50 point icon on a 320 point screen starts at 270. Without an icon the
    // size is 0 by 0.
    double x = orientation_ == kOrientationRight ? 0 : screenWidth() - size.width;
    if (iconView_) iconView_->removeFromSuperview();
    iconView_ = std::make_shared<platform::ImageView>(icon);
    iconView_->setFrame({x, 2.5, size.width, size.height});
    imageBgView_->addSubview(iconView_);
    // A swipe released past the edge leaves this flag true, since removeImageView does not touch
    // it. Unless it is cleared for the new icon, animations() would return early and the icon
    // would never light.
    isStartAnimation_ = false;
    auto selected = selectedBackgroundView();
    // Applies when the content's background equals the name label's, which selfSkinChange makes
    // clear. The content then takes the selected colour, so the strip does not shine through it.
    if (selected && userContentView_->backgroundColor() == nameLabel_->backgroundColor())
        userContentView_->setBackgroundColor(selected->backgroundColor());
}

void BaseContactCell::removeImageView() {
    // The content returns in one step, without animation. This part also runs when no strip
    // exists, so ending a pan twice does no harm.
    userContentView_->setFrame({0, 0, screenWidth(), kRowHeight});
    userContentView_->setBackgroundColor(skinColor("defaultCellBackground_color"));
    if (imageBgView_) {
        if (iconView_) iconView_->removeAllAnimations();
        imageBgView_->removeFromSuperview();
        // With both pointers empty, the colour and icon steps return at once until the next pan
        // creates new views.
        imageBgView_.reset();
        iconView_.reset();
    }
}

void BaseContactCell::setColor() {
    if (!imageBgView_) return;
    int setting = swipeSetting(orientation_);
    const char* name = setting == kActionCall      ? "common_swipe_call_color"
                       : setting == kActionMessage ? "common_swipe_sms_color"
                                                   : nullptr;
    // Any setting other than call or message leaves the strip in its default colour.
    if (!name) return;
    Color color = skinColor(name);
    // The block holds its own reference to the strip, so it does not depend on the member, which
    // removeImageView may reset.
    auto strip = imageBgView_;
    platform::View::animateWithDuration(0.6, [strip, color] { strip->setBackgroundColor(color); });
}

void BaseContactCell::setBackColor() {
    if (!imageBgView_) return;
    Color color = skinColor("common_swipe_default_color");
    auto strip = imageBgView_;
    platform::View::animateWithDuration(0.6, [strip, color] { strip->setBackgroundColor(color); });
}

double BaseContactCell::shownIconAngle() const {
    const platform::LayerAnimation* group = iconView_ ? iconView_->animationForKey(kIconAnimationKey) : nullptr;
    double angle = 0;
    // Reads the rotation that the running group gives at this very moment, so a reversal halfway
    // starts from the angle on screen instead of jumping. Without an icon or a group the angle is
    // 0.
    if (group)
        for (const auto& e : group->effectsAt(platform::Clock::monotonic()))
            if (e.animation->keyPath == "transform.rotation.z") angle = e.value;
    return angle;
}

void BaseContactCell::animations() {
    // The handler calls this on every move past the edge; the flag lets the group start once per
    // crossing.
    if (isStartAnimation_ || !iconView_) return;
    int setting = swipeSetting(orientation_);
    platform::LayerAnimation group;
    group.keyPath = "group";
    group.duration = 1.0;
    // The finished group stays on the icon, which keeps its end state visible and lets
    // shownIconAngle read the angle later.
    group.removedOnCompletion = false;
    if (setting == kActionCall || setting == kActionMessage) {
        platform::LayerAnimation turn;
        turn.keyPath = "transform.rotation.z";
        turn.fromValue = shownIconAngle();
        // A call turns the icon by -135 degrees and a message by a full -360. rotateAngle_ records
        // where backAnimations has to end: 0 for the call, a full turn for the message, which
        // looks the same as 0.
        turn.toValue = setting == kActionCall ? -3 * std::numbers::pi / 4 : -2 * std::numbers::pi;
        turn.timing = platform::MediaTiming::Linear;
        turn.duration = 0.3;
        rotateAngle_ = setting == kActionCall ? 0 : 2 * std::numbers::pi;
        group.animations.push_back(turn);
    }
    platform::LayerAnimation light;
    light.keyPath = "contents";
    light.fromContents = iconView_->image();
    light.toContents = actionStrategy_ ? actionStrategy_->imageForMove(orientation_, false) : nullptr;
    light.timing = platform::MediaTiming::EaseInEaseOut;
    // Within the one-second group the turn takes 0 to 0.3 and the change of picture 0.6 to 1.0.
    // Offset plus duration must stay within the group's duration.
    light.beginOffset = 0.6;
    light.duration = 0.4;
    group.animations.push_back(light);
    iconView_->addAnimation(group, kIconAnimationKey);
    isStartAnimation_ = true;
}

void BaseContactCell::backAnimations() {
    // Runs only after animations() has lit the icon, and clears the flag at the end so that
    // crossing the edge again lights it anew.
    if (!isStartAnimation_ || !iconView_) return;
    platform::LayerAnimation group;
    group.keyPath = "group";
    group.duration = 0.5;
    group.removedOnCompletion = false;
    platform::LayerAnimation turn;
    turn.keyPath = "transform.rotation.z";
    // Must be read before the new group is added, because both groups use the same key and this
    // one takes the place of the group being read.
    turn.fromValue = shownIconAngle();
    turn.toValue = rotateAngle_;
    turn.timing = platform::MediaTiming::Linear;
    // The order is the reverse of lighting: the picture goes back during 0 to 0.2, then the icon
    // turns during 0.2 to 0.5, the end of the group.
    turn.beginOffset = 0.2;
    turn.duration = 0.3;
    platform::LayerAnimation unlight;
    unlight.keyPath = "contents";
    unlight.fromContents = iconView_->image();
    unlight.toContents = actionStrategy_ ? actionStrategy_->imageForMove(orientation_, true) : nullptr;
    unlight.timing = platform::MediaTiming::EaseInEaseOut;
    unlight.duration = 0.2;
    group.animations = {turn, unlight};
    iconView_->addAnimation(group, kIconAnimationKey);
    isStartAnimation_ = false;
}

// ---- operation panel and lines

void BaseContactCell::unfoldOperationPanel(const std::shared_ptr<platform::View>& panel) {
    const double W = screenWidth();
    platform::View::animateWithDuration(0.2, 0, platform::AnimationOption::TransitionFlipFromTop,
                                        [panel] { panel->setTransform(panel->transform().scaled(1, 100)); });
    platform::View::animateWithDuration(
        0.2, 0, platform::AnimationOption::None,
        [panel, W] {
            panel->setFrame({0, kRowHeight, W, kOperationHeight});
        },
        [](bool) {});
}

void BaseContactCell::foldOperationPanel(const std::shared_ptr<platform::View>& panel) {
    platform::View::animateWithDuration(0.2, 0, platform::AnimationOption::CurveEaseIn,
                                        [panel] { panel->setTransform(panel->transform().scaled(1, 0.01)); });
}

void BaseContactCell::showAnimation() { unfoldOperationPanel(operView_); }

void BaseContactCell::exitAnimation() { foldOperationPanel(operView_); }

void BaseContactCell::showAllBottomLine() {
    // The full and the partial line are never shown together: each show method hides the other
    // line, so a reused row needs just one call.
    bottomLine_->setHidden(false);
    partBottomLine_->setHidden(true);
}

void BaseContactCell::showPartOfBottomLine() {
    partBottomLine_->setHidden(false);
    bottomLine_->setHidden(true);
}

void BaseContactCell::hideBottomLine() {
    bottomLine_->setHidden(true);
    partBottomLine_->setHidden(true);
}
