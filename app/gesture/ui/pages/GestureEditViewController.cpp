/*
 * Lets the user draw a stroke and store it as the gesture for a contact's number. Two things must
 * come together before Save is enabled, in either order: a stroke that didFinishDraw accepts, and
 * a gesture name that says whom it is for, given at creation or received by notification.
 * hasAddedGesture_ and hasAddedContact_ remember which half is there, and gestureKey_ holds the
 * name under which the stroke is stored. The person panel is rebuilt from this state when the
 * contact changes, while the drawing board stays. Until a first gesture has been saved, the page
 * may also play an animated demo, which ends as soon as the user draws.
 */
#include "app/gesture/ui/pages/GestureEditViewController.h"

#include <numbers>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/dialer/PhonePadModel.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/gesture/GestureModel.h"
#include "app/gesture/GestureRecognizer.h"
#include "app/gesture/GestureUtility.h"
#include "app/gesture/ui/pages/GesturePageNotifications.h"
#include "app/gesture/ui/pages/GesturePersonPickerViewController.h"
#include "app/gesture/recognizer/GLGestureRecognizer.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShapeLayer.h"

using platform::NotificationCenter;

namespace {

platform::Color skinColor(const char* style, platform::Color fallback) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(fallback);
}

// The colour argument is the name of a skin style, not a colour value; dark grey is used when the
// skin does not define it.
std::shared_ptr<platform::Label> label(const platform::Rect& frame, double size, const char* colour) {
    auto l = std::make_shared<platform::Label>(frame);
    l->setFont(platform::Font::systemFont(size));
    l->setTextAlignment(platform::TextAlignment::Center);
    l->setBackgroundColor(platform::Color::clearColor());
    l->setTextColor(skinColor(colour, platform::Color::darkGrayColor()));
    return l;
}

// The person's photo, or the default picture without the name's character.
std::shared_ptr<platform::Image> personImage(int32_t personID) {
    auto image = Person::getImageByRecordID(personID);
    return image ? image : PersonDBA::getDefaultImageWithoutNameByPersonID(personID);
}

// Whether the stroke can be told from others: enough points, and not all on one spot.
bool isDrawnSlowly(const GesturePoints& points) {
    // The count is tested first, so Normalise runs only on strokes with at least kMinimumPoints
    // points. A finger held still may gather enough points to pass the count, but then Normalise
    // has no value to give.
    return points.size() >= GestureEditViewController::kMinimumPoints && glgesture::Normalise(points).has_value();
}

}  // namespace

GestureEditViewController::GestureEditViewController() {
    // The nameless gesture lets didFinishDraw test a stroke before a contact is chosen; without it
    // mGesture_ would be null there.
    mGesture_ = Gesture::initWithGesture("");
    iconImage_ = ZVDialerResourceManager::getImage("add_normal@2x.png");
}

GestureEditViewController::~GestureEditViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<GestureEditViewController> GestureEditViewController::init() {
    return std::make_shared<GestureEditViewController>();
}

std::shared_ptr<GestureEditViewController> GestureEditViewController::initWithGesturePic() {
    auto page = init();
    page->isFromKeyboard_ = true;
    // With the clear flag off, loadGestureInputView puts the points held by the gesture model on
    // the board, so the page opens with that stroke already drawn.
    page->shouldClearGesture_ = false;
    return page;
}

std::shared_ptr<GestureEditViewController> GestureEditViewController::initWithGestureName(const std::string& name) {
    auto page = init();
    // The name already carries person and number, so the contact half counts as done and an
    // accepted stroke enables Save at once. The board starts empty, because the clear flag keeps
    // the model's points off it.
    page->hasAddedContact_ = true;
    page->gestureKey_ = name;
    page->mGesture_ = Gesture::initWithGesture(name);
    page->shouldClearGesture_ = true;
    page->setIconForName(name);
    return page;
}

void GestureEditViewController::setIconForName(const std::string& name) {
    // Only the stored image changes here; the avatar on screen follows when loadPersonView next
    // builds the panel.
    iconImage_ = personImage(GestureUtility::getPersonIDWithAction(name, actionKey_));
}

double GestureEditViewController::boardTop() const { return headerBarTopOffset() + heightAdaptedToScreen(244); }

void GestureEditViewController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    // No demo is running yet. With the flag true, stopDemo does nothing, so beginDraw and
    // gestureActionPick can call it without asking; demo() sets it to false.
    hasFinishedDemo_ = true;
    view()->setBackgroundColor(skinColor("defaultBackground_color", platform::Color::whiteColor()));
    // The title is chosen once, so setIsEditGesture has to be called before the view loads.
    setHeaderTitle(platform::L(isEditGesture_ ? "Edit gesture" : "Add gesture"));
    titleLabel()->setFont(platform::Font::systemFont(19));

    std::weak_ptr<GestureEditViewController> weak =
        std::static_pointer_cast<GestureEditViewController>(shared_from_this());
    saveBtn_ = PageHeader::button(SkinHost(this), {.frame = {screenWidth() - 50, 0, 50, 45},
                                                   .title = platform::L("Save"),
                                                   .action =
                                                       [weak] {
                                                           if (auto self = weak.lock()) self->saveButtonClicked();
                                                       },
                                                   .fontSize = 15});
    // Save starts disabled even when the contact is known; didFinishDraw or reloadPerson enables
    // it once both halves are there.
    setSaveEnabled(false);
    platform::ReviewExemptions::exempt(
        saveBtn_->titleLabel(), platform::kReviewContrast,
        "the header's Save is disabled, drawn at half alpha, until a stroke is accepted and a contact assigned");
    headerBar()->addSubview(saveBtn_);

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver<GestureEditViewController>(
        weak.lock(), N_GESTURE_ITEM_SELECTED, nullptr,
        [](GestureEditViewController& page, const platform::Notification& n) {
            // The payload is a list of [x, y] pairs, and entries of any other form are skipped:
            // [[10, 20], [30]] gives the single point (10, 20). A payload that is no array becomes
            // nullopt, which reloadGesture ignores.
            if (!n.userInfo.isArray()) return page.reloadGesture(std::nullopt);
            GesturePoints points;
            for (const auto& p : n.userInfo.arrayValue())
                if (p.isArray() && p.arrayValue().size() == 2)
                    points.push_back({float(p.arrayValue()[0].doubleValue()), float(p.arrayValue()[1].doubleValue())});
            page.reloadGesture(points);
        });
    // The string is a complete gesture name, not a person's name. demo() posts this notification
    // too, so the observer has to be registered before demo() runs.
    center.addObserver<GestureEditViewController>(weak.lock(), N_GESTURE_PERSON_SELECTED, nullptr,
                                                  [](GestureEditViewController& page, const platform::Notification& n) {
                                                      if (n.userInfo.isString())
                                                          page.reloadPerson(n.userInfo.stringValue());
                                                  });

    // The order matters: the panel creates the labels that the drawing callbacks write to, the
    // board comes next, and the demo puts its views on top of both.
    loadPersonView();
    loadGestureInputView();
    // The flag is written only after a gesture has been stored, so the demo comes back each time
    // the page loads this way until then. A page opened with a drawn stroke or a fixed contact
    // never plays it.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsFirstDifineGesture) && !isFromKeyboard_ &&
        !signedContact_)
        demo();
}

void GestureEditViewController::viewWillAppear(bool animated) {
    FennickViewController::viewWillAppear(animated);
    const auto style = ZVDialerResourceManager::sharedManager().getResourceNameByStyle("statusBar_isDefaultStyle");
    // Only the string "1" selects the default style; a missing value or one of another type gives
    // light content.
    platform::Application::sharedApplication().setStatusBarStyle(style.isString() && style.stringValue() == "1"
                                                                     ? platform::StatusBarStyle::Default
                                                                     : platform::StatusBarStyle::LightContent);
}

void GestureEditViewController::viewDidUnload() {
    NotificationCenter::defaultCenter().removeObserver(this);
    FennickViewController::viewDidUnload();
}

void GestureEditViewController::setSaveEnabled(bool enabled) {
    // The button exists only once viewDidLoad has made it; before that the call has no effect.
    if (!saveBtn_) return;
    saveBtn_->setEnabled(enabled);
    saveBtn_->setAlpha(enabled ? 1 : 0.5);
}

// Builds the whole panel anew from iconImage_, gestureKey_ and signedContact_, then swaps it for
// the old one. Those fields must be up to date before the call, as the views are not updated
// afterwards.
void GestureEditViewController::loadPersonView() {
    const double width = screenWidth();
    const double h = heightAdaptedToScreen(199);
    const bool tall = screenHeight() > 500;
    auto panel = std::make_shared<platform::View>(platform::Rect{0, headerBarHeight(), width, h});
    panel->setBackgroundColor(skinColor("defaultBackground_color", platform::Color::whiteColor()));

    const double side = tall ? 98 : 73;
    auto avatar =
        std::make_shared<platform::ImageView>(platform::Rect{(width - side) / 2, h / 2 - (tall ? 94 : 69), side, side});
    avatar->setImage(iconImage_);
    avatar->setCornerRadius(side / 2);
    avatar->setClipsToBounds(true);
    panel->addSubview(avatar);

    // The button is 2 points wider than the avatar and starts 1 point higher, so it surrounds the
    // picture evenly: 100 against 98 on tall screens, 75 against 73 on others. It is added after
    // the avatar and thus takes the taps on it.
    const double button = tall ? 100 : 75;
    addContactBtn_ = std::make_shared<platform::Button>(
        platform::Rect{(width - button) / 2, h / 2 - (tall ? 95 : 70), button, button});
    addContactBtn_->setBackgroundImage(ZVDialerResourceManager::getImage("btn-gesture-chooseContact@2x.png"),
                                       platform::ControlState::Normal);
    addContactBtn_->setBackgroundImage(ZVDialerResourceManager::getImage("btn-gesture-chooseContact-h@2x.png"),
                                       platform::ControlState::Highlighted);
    addContactBtn_->setBackgroundColor(platform::Color::clearColor());
    addContactBtn_->setTitleEdgeInsets({tall ? 67.0 : 50.0, 0, 0, 0});
    addContactBtn_->titleLabel()->setFont(platform::Font::systemFont(14));
    addContactBtn_->setTitleColor(skinColor("GestureChangePersonLabel_text_color", platform::Color::grayColor()),
                                  platform::ControlState::Normal);
    // An id of 0 stands for no contact. It decides the button's title here and whether a name is
    // shown below.
    const int32_t personID = gestureKey_ ? GestureUtility::getPersonIDWithAction(*gestureKey_, actionKey_) : 0;
    addContactBtn_->setTitle(platform::L(personID != 0 ? "Change contact" : "Choose a contact"),
                             platform::ControlState::Normal);
    addContactBtn_->setHidden(signedContact_);
    std::weak_ptr<GestureEditViewController> weak =
        std::static_pointer_cast<GestureEditViewController>(shared_from_this());
    addContactBtn_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->gestureActionPick();
        },
        platform::ControlEvents::TouchUpInside);
    panel->addSubview(addContactBtn_);

    // This hint shares its place with the name label and starts hidden; didFinishDraw shows it
    // only while no contact has been added.
    noContactView_ = std::make_shared<platform::View>(platform::Rect{0, h / 2 + 8, width, 40});
    noContactView_->setHidden(true);
    auto noneIcon = std::make_shared<platform::ImageView>(platform::Rect{(width - 15) / 2, 0, 15, 20});
    noneIcon->setImage(ZVDialerResourceManager::getImage("btn-gesture-chooseContact_none@2x.png"));
    noContactView_->addSubview(noneIcon);
    auto noneText = label({0, 20, width, 20}, 13, "GestureEditViewValidateLabel_text_color");
    noneText->setText(platform::L("Choose a contact first"));
    noContactView_->addSubview(noneText);
    panel->addSubview(noContactView_);

    nameLabel_ = label({0, h / 2 + 8, width, 20}, 16, "GestureEditViewController_addGestureButtonText_color");
    nameLabel_->setText(personID != 0 && gestureKey_ ? GestureUtility::getName(*gestureKey_) : "");
    panel->addSubview(nameLabel_);
    numberLabel_ = label({0, h / 2 + 30, width, 20}, 13, "GestureEditViewController_gestureNameButtonText_color");
    // The number depends on the key alone, so it is shown even when the name resolves to no
    // person.
    numberLabel_->setText(gestureKey_ ? GestureUtility::getPhoneNumber(*gestureKey_) : "");
    panel->addSubview(numberLabel_);

    // The old label's text is carried over, so that a message about the last stroke survives a
    // change of contact.
    const std::string message = validateLabel_ ? validateLabel_->text() : "";
    validateLabel_ = label({0, heightAdaptedToScreen(148), width, 30}, 13, "GestureEditViewValidateLabel_text_color");
    validateLabel_->setText(message);
    panel->addSubview(validateLabel_);

    // A fresh panel in the old one's place, under the demo's labels.
    if (personPanel_) {
        view()->insertSubviewBelowSubview(panel, personPanel_.get());
        personPanel_->removeFromSuperview();
    } else {
        view()->addSubview(panel);
    }
    personPanel_ = panel;
    view()->bringSubviewToFront(headerBar().get());
}

void GestureEditViewController::loadGestureInputView() {
    const platform::Rect frame{0, boardTop(), screenWidth(), kBoardHeight};
    auto panel = std::make_shared<platform::ImageView>(frame);
    panel->setImage(ZVDialerResourceManager::getImage("gesture_draw_panel@2x.png"));
    platform::ReviewExemptions::exempt(panel, platform::kReviewBounds,
                                       "the design puts the 220-point drawing board 244 adapted points below the "
                                       "header offset: its last 4 points run past the bottom edge");
    view()->addSubview(panel);
    // The board has the same frame as the background picture and is added after it, so it lies on
    // top and the strokes appear over the picture.
    board_ = GestureInputView::initWithFrame(frame);
    board_->setDelegate(std::static_pointer_cast<GestureEditViewController>(shared_from_this()));
    view()->addSubview(board_);
    // didFinishDraw and saveButtonClicked use this pointer without a check, so it must be set
    // before the user can draw.
    gestureModel_ = GestureModel::getShareInstance();
    if (!shouldClearGesture_) {
        board_->stroke().setPointsArray(gestureModel_->pointArray());
        board_->refreshDraw();
    }
    // The request to start empty holds for one load only. If the view is loaded again, the board
    // takes the model's points.
    shouldClearGesture_ = false;
}

void GestureEditViewController::gestureActionPick() {
    // A contact fixed by the opening page cannot be changed; the button is hidden in that case as
    // well. Otherwise the demo is stopped before the picker covers the page.
    if (signedContact_) return;
    stopDemo();
    auto picker = GesturePersonPickerViewController::initWithPopToRoot(false);
    if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

// Takes over a new contact while leaving the drawing alone. The icon is set before loadPersonView
// because the new panel reads it. If a stroke was accepted earlier, this was the missing half and
// Save is enabled straight away.
void GestureEditViewController::reloadPerson(const std::string& name) {
    hasAddedContact_ = true;
    gestureKey_ = name;
    mGesture_ = Gesture::initWithGesture(name);
    shouldClearGesture_ = false;
    setIconForName(name);
    if (isViewLoaded()) loadPersonView();
    if (hasAddedGesture_) {
        if (noContactView_) noContactView_->setHidden(true);
        setSaveEnabled(true);
    }
}

void GestureEditViewController::reloadGesture(const std::optional<GesturePoints>& points) {
    // No points means leave the board as it is, whereas an empty list replaces the stroke with
    // nothing.
    if (!points || !board_) return;
    validateLabel_->setText("");
    board_->stroke().setPointsArray(*points);
    board_->refreshDraw();
}

void GestureEditViewController::beginDraw() {
    validateLabel_->setText("");
    // The two demo labels exist only if demo() has run, hence the checks; the validation label and
    // the contact hint come with the person panel.
    if (gestureLabel_) gestureLabel_->setText("");
    if (promptLabel_) promptLabel_->setText("");
    noContactView_->setHidden(true);
    stopDemo();
}

void GestureEditViewController::rejectStroke(const std::string& message) {
    setSaveEnabled(false);
    if (promptLabel_) promptLabel_->setText("");
    validateLabel_->setText(message);
    // Forgetting the earlier stroke matters for reloadPerson, which would otherwise enable Save
    // for a rejected drawing when a contact is chosen next.
    hasAddedGesture_ = false;
}

void GestureEditViewController::didFinishDraw() {
    // The message goes below the contact's name and number, or into their place when there are
    // none. With an unscaled panel height of 199, the name starts at 99.5 + 8 = 107.5 and the
    // number ends at 149.5, which matches the offsets 108 and 148.
    validateLabel_->setFrame({0, heightAdaptedToScreen(hasAddedContact_ ? 148 : 108), screenWidth(), 30});
    const GesturePoints& points = board_->stroke().pointsArray();
    // A stroke on one spot cannot be told from any other: it counts as drawn too fast.
    if (!isDrawnSlowly(points)) return rejectStroke(platform::L("Oops, too fast. Please draw slowly."));
    auto stroke = std::make_shared<Strokie>();
    stroke->setPointsArray(points);
    // The stroke is put into mGesture_ only for the comparison and removed right after it. If it
    // stayed, the next attempt would be compared together with this one.
    mGesture_->addStrokieToGesture(stroke);
    result_ = gestureModel_->mGestureRecognier()->recognizerGesture(mGesture_);
    mGesture_->removeAllStrokies();
    // A higher score means less likeness to the stored gestures: above kUsedScore the stroke
    // counts as new, while a score equal to the limit still counts as used.
    if (result_.score > kUsedScore) {
        hasAddedGesture_ = true;
    } else if (!gestureKey_ || result_.name != gestureKey_) {
        return rejectStroke(platform::L("The gesture has been used."));
    }
    // The edited gesture's own shape again leaves everything as it was.
    if (!hasAddedGesture_) return;
    if (hasAddedContact_) {
        noContactView_->setHidden(true);
        setSaveEnabled(true);
    } else {
        // The stroke is good but has no owner yet. hasAddedGesture_ stays true, so choosing a
        // contact enables Save without drawing again.
        noContactView_->setHidden(false);
    }
}

void GestureEditViewController::saveButtonClicked() {
    // The key is dereferenced below, so nothing is saved without one, whatever state the button is
    // in.
    if (!saveBtn_->isEnabled() || !gestureKey_) return;
    auto stroke = std::make_shared<Strokie>();
    // The points are read from the board again, because didFinishDraw emptied mGesture_ after its
    // test.
    stroke->setPointsArray(board_->stroke().pointsArray());
    mGesture_ = Gesture::initWithGesture(*gestureKey_);
    mGesture_->addStrokieToGesture(stroke);
    auto recognizer = gestureModel_->mGestureRecognier();
    const bool stored = recognizer->addGesture(mGesture_);
    // The count is taken from the recognizer's list instead of being raised by one, so it is also
    // right when storing failed.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kHowMuchGestures, int32_t(recognizer->getGestureList().size()));
    mGesture_->removeAllStrokies();
    if (!stored) {
        // The page stays, with the drawing, so the person can try again.
        DefaultUIAlertViewHandler::showAlertView(platform::L("Failed to save the gesture"), std::nullopt);
        return;
    }
    checkFirstGestureUsage();
}

void GestureEditViewController::checkFirstGestureUsage() {
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsFirstDifineGesture)) {
        gotoBack();
        return;
    }
    // The flag is written before the alert appears, so the message is shown once even if the user
    // never answers it.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsFirstDifineGesture, true);
    std::weak_ptr<GestureEditViewController> weak =
        std::static_pointer_cast<GestureEditViewController>(shared_from_this());
    // "Ok" is the cancel button, "Try later" the other one.
    DefaultUIAlertViewHandler::showAlertView(
        platform::L("You can call your contact with the new gesture now."), std::nullopt, platform::L("Ok"),
        platform::L("Try later"),
        [weak] {
            if (auto self = weak.lock()) self->gotoBack();
        },
        [weak] {
            if (auto self = weak.lock()) self->firstSaveOk();
        });
}

void GestureEditViewController::firstSaveOk() {
    // Popping to the root takes this page off the stack. The shared pointer locked in the alert's
    // callback keeps the page alive until this method returns.
    if (auto navigation = AppContext::get().navigationController()) navigation->popToRootViewController(true);
    NotificationCenter::defaultCenter().post(kJumpToIndexPageNotice, nullptr, platform::Value("1"));
    PhonePadModel::getSharedPhonePadModel()->setPhonePadShowingState(true);
}

// ---- the first-use demo

void GestureEditViewController::demo() {
    // This comes first so that a stroke or a tap on the contact button can end the demo through
    // stopDemo.
    hasFinishedDemo_ = false;
    for (const auto& contact : Person::queryAllContacts()) {
        if (!contact || contact->phones.empty() || !contact->phones.front()) continue;
        contactItem_ = contact;
        const std::string number = contact->phones.front()->number().value_or("");
        NotificationCenter::defaultCenter().post(N_GESTURE_PERSON_SELECTED, nullptr,
                                                 platform::Value(GestureUtility::serializerNameWithPersonIDWithAction(
                                                     number, contact->personID, actionKey_)));
        break;
    }
    const double width = screenWidth();
    promptLabel_ = std::make_shared<platform::Label>(
        platform::Rect{5, headerBarTopOffset() + heightAdaptedToScreen(220), width - 5, 24});
    promptLabel_->setTextAlignment(platform::TextAlignment::Left);
    promptLabel_->setFont(platform::Font::systemFont(16));
    promptLabel_->setTextColor(
        skinColor("GestureEditViewController_gestureNameButtonText_color", platform::Color::grayColor()));
    promptLabel_->setAdjustsFontSizeToFitWidth(true);
    promptLabel_->setText(platform::L("demo prompt1"));
    view()->addSubview(promptLabel_);
    drawCircle();
    gestureLabel_ = label({10, boardTop() + 90, width - 20, 40}, 22, "gestureDrawBoard_LabelText_color");
    gestureLabel_->setText(platform::L("Add in dialpad area"));
    view()->addSubview(gestureLabel_);
    // The hand is added last so that it moves above both the circle and the text.
    drawHand();
}

void GestureEditViewController::drawCircle() {
    const auto bounds = view()->bounds();
    circle_ = std::make_shared<platform::ShapeLayer>(bounds);
    circle_->setOpaque(false);
    circle_->setBackgroundColor(platform::Color::clearColor());
    // The layer covers the whole view, so it must let touches through; otherwise the user could
    // not draw on the board or press a button during the demo.
    circle_->setUserInteractionEnabled(false);
    auto path = std::make_shared<platform::ShapePath>();
    const platform::Point centre{screenWidth() / 2, boardTop() + kBoardHeight / 2};
    // A 160-point square with a corner radius of 80 is a circle, centred on the board.
    path->addRoundedRect({centre.x - 80, centre.y - 80, 160, 160}, 80);
    circle_->setPath(path);
    circle_->setStrokeColor(skinColor("gestureDrawBoard_stroke_color", platform::Color::blackColor()));
    circle_->setLineWidth(5);
    view()->addSubview(circle_);
    platform::LayerAnimation draw;
    draw.keyPath = "strokeEnd";
    // Moving strokeEnd from 0 to 1 makes the line grow along the path as if it were being drawn.
    draw.values = {0, 1};
    draw.timing = platform::MediaTiming::Linear;
    draw.duration = kCircleSeconds;
    // The animation is not dropped at its end; stopDemo removes it together with the layer.
    draw.removedOnCompletion = false;
    std::weak_ptr<GestureEditViewController> weak =
        std::static_pointer_cast<GestureEditViewController>(shared_from_this());
    draw.didStop = [weak](bool finished) {
        if (auto self = weak.lock()) self->animationDidStop(finished);
    };
    circle_->addAnimation(draw, "drawCircleAnimation");
}

void GestureEditViewController::drawHand() {
    circleHandView_ = std::make_shared<platform::View>(platform::Rect{0, 0, 86, 76});
    circleHandView_->setBackgroundColor(platform::Color::clearColor());
    circleHandView_->setOpaque(false);
    circleHandView_->setUserInteractionEnabled(false);
    auto hand = std::make_shared<platform::ImageView>(platform::Rect{43, headerBarTopOffset() + 33, 43, 43});
    hand->setImage(ZVDialerResourceManager::getImage("gesture-hand@2x.png"));
    circleHandView_->addSubview(hand);
    view()->addSubview(circleHandView_);
    auto path = std::make_shared<platform::ShapePath>();
    // This centre leaves out the header offset that the circle's centre has, because the hand
    // picture is shifted by it inside its view. The view's middle is at y 38 and the picture
    // starts at offset + 33, so its top lies 5 points above the matching point of the circle and
    // its left edge, at 43 of 86, exactly on it.
    const platform::Point centre{screenWidth() / 2, heightAdaptedToScreen(244) + kBoardHeight / 2};
    // The arc makes one full turn from the top, -pi/2, round to 3pi/2. The view is placed at that
    // starting point, 80 points above the centre.
    path->addArc(centre, 80, -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true);
    circleHandView_->setCenter({centre.x, centre.y - 80});
    platform::LayerAnimation move;
    move.keyPath = "position";
    move.path = path;
    move.timing = platform::MediaTiming::Linear;
    move.duration = kCircleSeconds * (screenHeight() > 600 ? 1.25 : 1.5);
    circleHandView_->addAnimation(move, "position");
}

// The circle's animation alone decides when the demo ends, as the hand has no stop handler. The
// hand's move is set to last longer and is cut off here: with the factor 1.25 it has covered 80
// percent of its time when the circle closes.
void GestureEditViewController::animationDidStop(bool finished) {
    // The second prompt appears only when the circle was drawn to its end. A demo broken off by a
    // stroke keeps the empty prompt that beginDraw set.
    if (finished && promptLabel_) promptLabel_->setText(platform::L("demo prompt2"));
    if (!hasFinishedDemo_) stopDemo();
}

void GestureEditViewController::stopDemo() {
    if (hasFinishedDemo_) return;
    // The flag is set before the animations are removed, so if that removal reports a stop,
    // animationDidStop does not come back in here. The text labels stay on screen until beginDraw
    // empties them.
    hasFinishedDemo_ = true;
    if (circle_) {
        circle_->removeFromSuperview();
        circle_->removeAllAnimations();
    }
    if (circleHandView_) {
        circleHandView_->removeFromSuperview();
        circleHandView_->removeAllAnimations();
    }
}
