/*
 * Runs the dial-pad page: the call log, the two keypads, the header with the typed number, and the
 * search results that replace the log while something is typed. Keys, deletions and gestures write
 * the input into the shared PhonePadModel, and the page redraws when N_CALL_LOG_LIST_CHANGED
 * arrives, in doWhenInputChanged, which picks the list to show by whether the input is empty.
 * Views are built in loadView, while viewDidLoad starts the observers and then the first search,
 * in that order. Two bars sit in the parent's view rather than in this page's, so they are
 * attached once both parent and bars exist and are removed by hand. Work that touches views
 * belongs on the main thread, and callbacks hold the page weakly.
 */
#include "app/dialer/ui/DialerViewController.h"

#include <random>

#include "app/foundation/settings/AppSettingsKeys.h"
#include "app/account/ui/centre/PersonalCenterController.h"
#include "app/callerid/CallerDBA.h"
#include "app/calllog/CallLogDBA.h"
#include "app/dialer/ui/calllog/CallLogCell.h"
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/dialer/ui/CallAndDeleteBar.h"
#include "app/dialer/DialerNotifications.h"
#include "app/gesture/ui/pad/GestureUnRecognizerBar.h"
#include "app/dialer/ui/InputNumberPasteUtility.h"
#include "app/dialer/ui/KeypadView.h"
#include "app/dialer/PhonePadModel.h"
#include "app/serviceaccounts/ui/PublicNumberCenterView.h"
#include "app/dialer/ui/UIDialerSearchHintView.h"
#include "app/contactinfo/ui/screens/ZVABPersonActionController.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/gesture/GestureUtility.h"
#include "app/jobs/schedule/ScheduleTaskManager.h"
#include "app/jobs/schedule/ServerNumberCheckScheduleTask.h"
#include "app/jobs/schedule/SkinUsageCheckScheduleTask.h"
#include "app/numbers/SearchResultModel.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/ui/DialerGuideAnimationManager.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/AppContext.h"
#include "platform/dispatch/Queue.h"
#include "platform/ui/Animator.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

platform::NotificationCenter& center() { return platform::NotificationCenter::defaultCenter(); }

// The rows of the model's answer to a typed keyword.
int model_hits(const std::shared_ptr<PhonePadModel>& model) {
    // The model keeps its rows in one list for both cases: with an empty input they are the call
    // log, so they must not be counted as hits.
    if (model->input_number().empty() || !model->calllog_list()) return 0;
    return static_cast<int>(model->calllog_list()->searchResults.size());
}

}  // namespace

// Needs the page to be owned by a shared_ptr already, so it can't be used from the constructor or
// the destructor.
std::shared_ptr<DialerViewController> DialerViewController::self() {
    return std::static_pointer_cast<DialerViewController>(Responder::shared_from_this());
}

DialerViewController::DialerViewController() : FennickViewController(PageView::Own) {}

DialerViewController::~DialerViewController() {
    // Observers registered by the page and by its number label go first, so no notice is delivered
    // to either while the rest is taken apart.
    center().removeObserver(this);
    if (phone_number_label_) center().removeObserver(phone_number_label_.get());
    if (contactlist_view_ && tapRecognizer_) contactlist_view_->removeGestureRecognizer(tapRecognizer_.get());
    if (longGestureController_) longGestureController_->tearDown();
    if (auto v = isViewLoaded() ? view() : nullptr) {
        SkinHandler::removeRecursively(v);
        ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(v.get());
    }
    for (const auto& pad : {T9_phonePad_, qwerty_phonePad_})
        if (pad) ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(pad.get());
    // Both bars are subviews of the parent's view, so dropping this page's own view would leave
    // them on screen.
    if (callAndDeleteBar_) callAndDeleteBar_->removeFromSuperview();
    if (gestureBar_) gestureBar_->removeFromSuperview();
}

// ---------------------------------------------------------------- load

platform::Rect DialerViewController::calculatePhonePadFrame() const {
    // The pad's bottom edge falls on the root view's bottom edge as sized in loadView. Say the
    // application height is 460, the tab bar 50, the top offset 20 and the pad 215: the pad height
    // becomes 220, y is 460 - 50 - 220 + 20 = 210, and the bottom is 430, the same as 460 - 50 +
    // 20.
    const double padHeight = dialPadHeight() + 5;
    return {0, applicationFrameHeight() - kRootTabBarHeight - padHeight + headerBarTopOffset(), screenWidth(),
            padHeight};
}

// The list's resting place, right under the header. showInAnimation moves the list down from here
// to make room for the tool bar, and closePelhamToolBar puts it back.
platform::Rect DialerViewController::callLogListFrame() const {
    return {0, headerBarHeight(), screenWidth(), heightAdaptedToScreen(367)};
}

// Must run before loadView adds header_title_, since it installs the header bar that the title
// goes into. Initial hidden flags match an empty input: the number label, Clear and Done are
// hidden, while the two entries on the right and Edit can be seen.
void DialerViewController::buildHeader() {
    const double w = screenWidth();
    const double top = headerBarTopOffset();
    auto me = self();

    // The header: the bar, the number being typed in its middle, the personal-centre and
    // service-account entries on the right, then the call log's edit buttons over them.
    installHeader({});

    phone_number_label_ = PhoneNumberInputView::initWithFrame({(w - 180) / 2, top, 180, 45});
    WithSkin::setSkinStyleWithHostForStyle(*phone_number_label_, this, std::string("PhoneNumberInputView_style"));
    phone_number_label_->setHidden(true);
    phone_number_label_->setDelegate(std::weak_ptr<PhoneNumberInputViewDelegate>(me));
    headerBar()->addSubview(phone_number_label_);
    headerBar()->bringSubviewToFront(phone_number_label_.get());

    personalCenterButton_ = EntranceIcon::initWithFrame({w - 50, top, 50, 45});
    personalCenterButton_->setDelegate(std::weak_ptr<EntranceIconDelegate>(me));
    headerBar()->addSubview(personalCenterButton_);

    pnCenter_ = PublicNumberCenterView::initWithFrame({w - 90, top, 40, 45});
    headerBar()->addSubview(pnCenter_);

    // The page owns the header and so its buttons; an action that held the page strongly would
    // form a cycle and keep it alive for good. Each press locks the page for the length of the
    // call and does nothing once it is gone.
    std::weak_ptr<DialerViewController> weak = me;
    auto call = [weak](void (DialerViewController::*op)()) {
        return [weak, op] {
            if (auto page = weak.lock()) ((*page).*op)();
        };
    };
    auto button = [&](platform::Rect frame, const char* titleKey, void (DialerViewController::*op)(), bool hidden) {
        auto b = PageHeader::button(
            SkinHost(this), {.frame = frame, .title = platform::L(titleKey), .action = call(op), .hidden = hidden});
        headerBar()->addSubview(b);
        return b;
    };
    clearall_button_ = button({w - 50, 0, 50, 45}, "Clear", &DialerViewController::clearAllCallLog, true);
    // Edit and Done share one frame and one handler, editCallLog, so that method has to tell from
    // its own state whether it is starting or ending the edit. They differ here in title and in
    // starting visibility.
    editButton_ = button({0, 0, 50, 45}, "Edit", &DialerViewController::editCallLog, false);
    doneButton_ = button({0, 0, 50, 45}, "Done", &DialerViewController::editCallLog, true);
}

void DialerViewController::loadView() {
    const double w = screenWidth();
    auto root = std::make_shared<platform::View>(
        platform::Rect{w, 0, w, applicationFrameHeight() - kRootTabBarHeight + headerBarTopOffset()});
    root->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);
    setView(root);
    WithSkin::setSkinStyleWithHostForStyle(*root, this, std::string("defaultBackground_color"));
    auto me = self();

    buildHeader();

    // Has to be set before loadPhonePad below, which stores the chosen keyboard in the model.
    shared_phonepadmodel_ = PhonePadModel::getSharedPhonePadModel();
    header_title_ = CallLogTitleView::createCallLogTitle(false);
    header_title_->setIsJBCallog(false);
    WithSkin::setSkinStyleWithHostForStyle(*header_title_, this, std::string("default_headtabbar_style"));
    header_title_->setDelegate(std::weak_ptr<CalllogTitleClickDelegate>(me));
    headerBar()->addSubview(header_title_);

    contactlist_view_ = std::make_shared<platform::TableView>(callLogListFrame(), platform::TableViewStyle::Plain);
    WithSkin::setSkinStyleWithHostForStyle(*contactlist_view_, this, std::string("UITableView_withBackground_style"));
    contactlist_view_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    contactlist_view_->setTableFooterView(std::make_shared<platform::View>(platform::Rect{0, 0, w, 0}));
    contactlist_view_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(me));
    contactlist_view_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(me));
    root->addSubview(contactlist_view_);

    search_result_viewcontroller_ = DialerSearchResultViewController::init();
    search_result_viewcontroller_->setDelegate(std::weak_ptr<DialerSearchResultViewControllerDelegate>(me));
    // The results start hidden behind the call log. From then on doWhenInputChanged swaps the two
    // lists, showing one and hiding the other by whether the input is empty.
    resultView()->setHidden(true);
    root->addSubview(resultView());

    phonepad_view_ = std::make_shared<platform::View>(calculatePhonePadFrame());
    phonepad_view_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
    root->addSubview(phonepad_view_);
    const auto padBounds = phonepad_view_->bounds();
    std::weak_ptr<PhonePadKeyProtocol> keys = me;
    // Both keypads fill the same bounds, type 0 for T9 and type 1 for qwerty. They are kept for
    // the page's life and switched by their hidden flags, so changing the keyboard builds nothing.
    T9_phonePad_ = KeypadView::initWithFrameAndKeyPadTypeAndDelegate(padBounds, 0, keys);
    qwerty_phonePad_ = KeypadView::initWithFrameAndKeyPadTypeAndDelegate(padBounds, 1, keys);
    phonepad_view_->addSubview(T9_phonePad_);
    phonepad_view_->addSubview(qwerty_phonePad_);

    // Puts back the keyboard last stored in the defaults. Both pads and the model must exist by
    // now, because loadPhonePad uses all three without checking.
    loadPhonePad(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kKeyboardTypeRestore));
    old_phone_pad_state_ = true;
    shared_phonepadmodel_->setPhonePadShowingState(true);

    // This frame is provisional and in the page's terms; setParent replaces it with one measured
    // from the parent's view.
    gestureBar_ = GestureUnRecognizerBar::initWithFrame(
        {0, applicationFrameHeight() - kRootTabBarHeight + headerBarTopOffset(), w, kRootTabBarHeight});
    gestureBar_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
    WithSkin::setSkinStyleWithHostForStyle(*gestureBar_, gestureBar_,
                                           std::string("dialerView_gestureUnRecognizerBar_style"));
    // A parent given before the view was loaded was only recorded, because setParent stops while
    // there is no gesture bar. Repeating the call now attaches the bar to that parent.
    if (auto p = parent()) setParent(p);
    // The call-and-delete bar shows only once something is typed, so the first frame does
    // without it: it is built on the main queue's next pass, or when input comes first.
    std::weak_ptr<DialerViewController> weak = me;
    platform::Queue::main()->async([weak] {
        if (auto page = weak.lock()) page->buildCallAndDeleteBar();
    });
}

void DialerViewController::buildCallAndDeleteBar() {
    // Two paths lead here, the queued main pass and the first input notice. Whichever comes second
    // finds the bar built and leaves it alone, so its shown or hidden state is kept.
    if (callAndDeleteBar_) return;
    callAndDeleteBar_ =
        CallAndDeleteBar::initCallAndDeleteBarWithFrame({0, 0, screenWidth(), CallAndDeleteBar::kHeight});
    callAndDeleteBar_->setHidden(true);
    // Over the tab bar on the root page's bottom edge, wherever that edge ends up.
    callAndDeleteBar_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
    callAndDeleteBar_->setM_delegate(std::weak_ptr<PhonePadKeyProtocol>(self()));
    attachCallAndDeleteBar();
}

void DialerViewController::attachCallAndDeleteBar() {
    // Called both when the parent is set and when the bar is built, as either may happen first.
    // The earlier call finds a piece missing and returns; the later one does the work.
    auto p = parent();
    if (!p || !callAndDeleteBar_ || !gestureBar_) return;
    auto host = p->view();
    callAndDeleteBar_->setFrame(
        {0, host->bounds().size.height - CallAndDeleteBar::kHeight, screenWidth(), CallAndDeleteBar::kHeight});
    // Just under the gesture bar, as when both are placed together.
    if (gestureBar_->superview() == host)
        host->insertSubviewBelowSubview(callAndDeleteBar_, gestureBar_.get());
    else
        host->addSubview(callAndDeleteBar_);
}

void DialerViewController::viewDidLoad() {
    auto me = self();
    longGestureController_ = LongGestureController::initWithViewControllerTableViewDelegateSupportedType(
        AppContext::get().navigationController(), contactlist_view_, std::weak_ptr<LongGestureStatusChangeDelegate>(me),
        0);
    std::weak_ptr<DialerViewController> weak = me;
    tapRecognizer_ = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer& r) {
        if (auto page = weak.lock()) page->tapGestureHandler(r);
    });
    tapRecognizer_->setDelegate(std::weak_ptr<platform::GestureRecognizerDelegate>(me));
    // Lets a touch reach the table as well as this recognizer. If the recognizer cancelled it,
    // taps on rows would stop selecting them.
    tapRecognizer_->setCancelsTouchesInView(false);
    contactlist_view_->addGestureRecognizer(tapRecognizer_);

    // Listening first: the first search may look up and store a caller identity before this
    // returns, and its change notice must not go unheard.
    observe();
    // Data that is already loaded is searched at once; otherwise the first search waits for the
    // load's notice. Both ways go through onInitialDataSearch, so the follow-up work in
    // onInitialDataCompleted is armed in either case.
    if (StartupState::isDataInitialized())
        onInitialDataSearch();
    else
        // Posted on the load thread: the page is reached on the main thread only, so a page
        // closing meanwhile is never destroyed on the load thread by this lock.
        center().addObserver(this, N_INITIAL_DATA_COMPLETED, nullptr, [weak](const platform::Notification&) {
            // The posting thread is held until the first search call has returned on the main
            // thread. The main thread must therefore not be waiting for that poster at the same
            // time.
            platform::runOnMainAndWait([weak] {
                if (auto page = weak.lock()) page->onInitialDataSearch();
            });
        });

    auto& skin = ZVDialerResourceManager::sharedManager();
    skin.addSkinHandlerForView(view());
    skin.addSkinHandlerForView(T9_phonePad_);
    skin.addSkinHandlerForView(qwerty_phonePad_);
    in_multiSelect_mode_ = false;
    observeClearButtonHidden(clearall_button_->isHidden());
    // Marks the next activation as the first one, which onNotiBecomeActive lets pass without
    // asking for a tool bar toast.
    firstActive_ = true;
}

void DialerViewController::observe() {
    std::weak_ptr<DialerViewController> weak = weakSelf();
    // Wraps a handler so that it runs on the posting thread with the page locked for the length of
    // the call. Handlers that need the notification itself, such as doWhenInputChanged and
    // doWhenPersonChanged, are registered this way and do their own thread change.
    auto on = [this, weak](const char* name,
                           std::function<void(DialerViewController&, const platform::Notification&)> f) {
        center().addObserver(this, name, nullptr, [weak, f](const platform::Notification& n) {
            if (auto page = weak.lock()) f(*page, n);
        });
    };
    // Handlers that touch views are delivered on the posting thread; those a worker may post
    // hop to the main thread themselves.
    auto onMain = [on](const char* name, void (DialerViewController::*op)()) {
        // On the main thread the handler runs before the post returns; from another thread it is
        // handed over and runs later. The page reference holds only during the notice, so the
        // handed-over call takes a fresh weak pointer and locks it again.
        on(name, [op](DialerViewController& page, const platform::Notification&) {
            if (platform::isMainThread()) return (page.*op)();
            std::weak_ptr<DialerViewController> weak = page.weakSelf();
            platform::runOnMain([weak, op] {
                if (auto p = weak.lock()) ((*p).*op)();
            });
        });
    };
    on(N_SETTINGS_ITEM_CHANGED, &DialerViewController::onNotiSettiingsItemChanged);
    onMain(N_APPLICATION_BECOME_ACTIVE, &DialerViewController::onNotiBecomeActive);
    onMain(N_CANCEL_CALL_CLICK, &DialerViewController::onCancelCall);
    onMain(N_PHONE_PAD_SHOW, &DialerViewController::phonepad_show);
    onMain(N_PHONE_PAD_HIDE, &DialerViewController::phonepad_hide);
    onMain(N_PUBLIC_NUMBER_UPDATE, &DialerViewController::updateYPRedHint);
    on(N_CALL_LOG_LIST_CHANGED, &DialerViewController::doWhenInputChanged);
    onMain(N_CALL_LOG_CHANGED, &DialerViewController::doWhenCallLogChanged);
    onMain(N_CARRIER_CHANGED, &DialerViewController::simMncChanged);
    onMain(N_SYSTEM_CONTACT_DATA_CHANGED, &DialerViewController::doWhenContactChanged);
    on(N_PERSON_DATA_CHANGED, &DialerViewController::doWhenPersonChanged);
    onMain(N_HIDE_PHONE_PAD, &DialerViewController::willHiddenKeyBoard);
    onMain(N_SKIN_DID_CHANGE, &DialerViewController::changeSkin);
    onMain(N_DID_CALLERIDS_CHANGED, &DialerViewController::doWhenCallerIDChanged);
    onMain(N_HINT_BUTTON_CLICK, &DialerViewController::doWhenHintButtonClick);
    onMain(N_PELHAM_LOAD_CONFIG_SUCCESS, &DialerViewController::getPelhamToast);
    onMain(N_APP_DID_ENTER_BACKGROUND, &DialerViewController::onAppEnterBackground);
    // Input before the bar's first pass: the bar is built now and shown, as its own
    // listener, added during this notice, does not hear it.
    on(N_DIALER_INPUT_NOT_EMPTY, [](DialerViewController& page, const platform::Notification&) {
        if (page.callAndDeleteBar_) return;
        page.buildCallAndDeleteBar();
        page.callAndDeleteBar_->doWhenInput();
    });
}

void DialerViewController::viewWillAppear(bool animated) {
    // Coming back to the page resets what a previous visit left: editing ends, the keypad state to
    // restore is set to shown, and a call log filter other than 0 is put back by clicking the
    // title's All entry. Edit's visibility is worked out after that, as the rows may have changed.
    platform::ViewController::viewWillAppear(animated);
    exitEditingMode();
    old_phone_pad_state_ = true;
    if (filterType_ != 0) header_title_->clickAll();
    center().post(N_DAILER_WILL_APPEAR);
    updateEditButtonVisibility();
    setSubItemsFrame();
    personalCenterButton_->refresh();
    pnCenter_->redraw();
}

void DialerViewController::viewDidUnload() {
    // After this contactlist_view_ is null; changeSkin, doWhenCallerIDChanged and the destructor
    // test it before use.
    if (contactlist_view_) contactlist_view_->removeFromSuperview();
    contactlist_view_.reset();
}

void DialerViewController::setParent(const std::shared_ptr<platform::ViewController>& parent) {
    // Recorded even when the view is not loaded yet, so that loadView can pick the parent up and
    // finish the attachment.
    parent_ = parent;
    if (!parent || !gestureBar_) return;
    auto host = parent->view();
    // Across the bottom of the root page, over the tab bar while it shows.
    gestureBar_->setFrame({0, host->bounds().size.height - kRootTabBarHeight, screenWidth(), kRootTabBarHeight});
    host->addSubview(gestureBar_);
    // Comes after the gesture bar is added, because the call-and-delete bar is placed just beneath
    // it and needs to find it in the same parent.
    attachCallAndDeleteBar();
}

// ---------------------------------------------------------------- input

void DialerViewController::exitResultLongGestureMode() {
    // Closes an operation panel left open on a result row. Key presses and deletions call this
    // before changing the input, since the rows under the panel are about to be replaced.
    if (!search_result_viewcontroller_) return;
    auto& controller = search_result_viewcontroller_->longGestureController();
    if (controller && controller->inLongGestureMode()) controller->exitLongGestureMode();
}

void DialerViewController::clickPhonePadKey(const std::string& keyText) {
    exitResultLongGestureMode();
    // The new text is built on the model's input, not on the label's. With "12" in the model, key
    // "3" offers "123"; if the model still holds "12" afterwards, the check below leaves the label
    // as it was.
    const std::string input = shared_phonepadmodel_->input_number() + keyText;
    shared_phonepadmodel_->setInputNumber(input);
    // The model refuses an input that is too long with its own alert; the field shows only
    // what the model took, so a refused key raises one alert, not two.
    if (shared_phonepadmodel_->input_number() != input) return;
    phone_number_label_->setInputStr(input);
    phone_number_label_->redrawAttr();
    offerSearchGuide();
}

// The search guide plays once per installation: at the first key typed once the
// first-launch guide is over.
void DialerViewController::offerSearchGuide() {
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kDialerSearchGuideShown)) return;
    // Checked before the flag below is written. While the first-launch guide is still pending, the
    // search guide is not used up and stays available for a later key.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFirstLaunchVersion)) return;
    // Stored before the animation starts, so a second key pressed while it plays does not start it
    // again.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kDialerSearchGuideShown, true);
    DialerGuideAnimationManager::instance()->showDialerGuideAnimation();
}

void DialerViewController::clickKeyBoardChanged(int keyboard) {
    // The model learns the new keyboard before its input is cleared, so whatever the empty input
    // sets off already runs under the new layout.
    loadPhonePad(keyboard);
    shared_phonepadmodel_->setInputNumber("");
}

void DialerViewController::loadPhonePad(int keyboard) {
    phonepad_view_->setFrame(calculatePhonePadFrame());
    // 0 shows T9 and any other value shows qwerty, so a stored value outside 0 and 1 still leaves
    // exactly one pad visible.
    T9_phonePad_->setHidden(keyboard != 0);
    qwerty_phonePad_->setHidden(keyboard == 0);
    // Keeps the pad above both lists, which share the page's root view with it.
    view()->bringSubviewToFront(phonepad_view_.get());
    shared_phonepadmodel_->setCurrentKeyBoard(keyboard);
}

void DialerViewController::deleteInputNumer() {
    exitResultLongGestureMode();
    const std::string& current = phone_number_label_->inputStr();
    if (current.empty()) return;
    // The length is counted in UTF-16 units, the measure substringTo is given here. For "123" that
    // is 3 units, so the text is cut to 2 and "12" remains. The empty check above keeps size() - 1
    // from wrapping around.
    const std::u16string units = platform::text::toUtf16(current);
    const std::string shorter = platform::text::substringTo(current, units.size() - 1);
    shared_phonepadmodel_->setInputNumber(shorter);
    phone_number_label_->setInputStr(shorter);
    // Deleting the last character returns the page to the call log, so the keypad is asked for
    // again in case it was hidden while results were scrolled. Unlike deleteAllInputNumber, this
    // path also posts the root bar notice.
    if (shorter.empty()) {
        shared_phonepadmodel_->setPhonePadShowingState(true);
        center().post(N_ROOT_BAR_DISABLE_FOR_A_WHILE);
    }
    phone_number_label_->redrawAttr();
}

void DialerViewController::deleteAllInputNumber() {
    exitResultLongGestureMode();
    // Guards the steps below: with nothing typed, a delete-all neither forces the keypad back nor
    // starts another search.
    if (phone_number_label_->inputStr().empty()) return;
    shared_phonepadmodel_->setPhonePadShowingState(true);
    phone_number_label_->setInputStr("");
    shared_phonepadmodel_->setInputNumber("");
}

void DialerViewController::clickPaste() {
    phone_number_label_->setInputStr(InputNumberPasteUtility::appendPasteboardString());
    phone_number_label_->redrawAttr();
}

void DialerViewController::pasteClickedInView(PhoneNumberInputView&) { clickPaste(); }

void DialerViewController::onWillChangeGestureRecginzer(const std::string& gestureName) {
    const int action = GestureUtility::getActionType(gestureName);
    if (action == 2) return;
    // A first-row gesture names no number of its own: it keeps the input and acts at once on
    // the rows in view (taking its empty number would clear the input and the gesture).
    if (GestureUtility::getGestureItemType(gestureName) == 0) {
        shared_phonepadmodel_->excuteGestureAction(gestureName);
        return;
    }
    const std::string number = GestureUtility::getNumberWithAction(gestureName, action);
    // The label below is filled from what the model holds after this call, not from the gesture's
    // number, so it shows no number the model did not take.
    shared_phonepadmodel_->setInputNumber(number);
    phone_number_label_->setInputStr(shared_phonepadmodel_->input_number());
    phone_number_label_->redrawAttr();
    // The gesture is not carried out here. The flag and the name wait for the model's change
    // notice, and doWhenInputChanged then runs the gesture on the newly loaded rows. The flag also
    // lets onNotiBecomeActive clear a number that a gesture, not the user, put in.
    isGestureCall_ = true;
    keyName_ = gestureName;
}

void DialerViewController::willHiddenKeyBoard() {
    // The state must be read before the pad is hidden, or restoreKeyBoard would put back "hidden".
    // Pair each call with a restore: a second hide in a row saves the hidden state over the first
    // one.
    old_phone_pad_state_ = shared_phonepadmodel_->phonepad_show();
    shared_phonepadmodel_->setPhonePadShowingState(false);
}

void DialerViewController::restoreKeyBoard() { shared_phonepadmodel_->setPhonePadShowingState(old_phone_pad_state_); }

// ---------------------------------------------------------------- result page actions

void DialerViewController::sendMessage() {
    // The typed text may contain letters from the qwerty pad, so it goes through ABC2Num first.
    // When that yields nothing, an empty number is passed on. The two contact actions below do the
    // same.
    const auto number = PhonePadModel::ABC2Num(shared_phonepadmodel_->input_number()).value_or("");
    ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(number, "",
                                                                           AppContext::get().navigationController());
}

void DialerViewController::addContact() {
    // Tested before anything is opened: without access to the contacts, neither this action nor
    // addToExistingContact presents a screen.
    if (FunctionUtility::judgeContactAccessFail()) return;
    const auto number = PhonePadModel::ABC2Num(shared_phonepadmodel_->input_number()).value_or("");
    ZVABPersonActionController::controller()->addNewPersonWithNumberPresentedBy(
        number, AppContext::get().navigationController());
}

void DialerViewController::addToExistingContact() {
    if (FunctionUtility::judgeContactAccessFail()) return;
    const auto number = PhonePadModel::ABC2Num(shared_phonepadmodel_->input_number()).value_or("");
    ZVABPersonActionController::controller()->addToExistingContactWithNewNumberPresentedBy(
        number, AppContext::get().navigationController());
}

void DialerViewController::onEntranceClick() {
    // An open operation panel is closed before the new page is pushed, so that the log is not
    // found in long-press mode on return.
    if (longGestureController_ && longGestureController_->inLongGestureMode())
        longGestureController_->exitLongGestureMode();
    DialerUsageRecord::recordpathValues("path_personal_center",
                                        platform::Value::Dictionary{{"center_entrance", platform::Value("dialer")}});
    if (auto navigation = AppContext::get().navigationController())
        navigation->pushViewController(std::make_shared<PersonalCenterController>(), true);
}

// ---------------------------------------------------------------- broadcasts

void DialerViewController::searchAgain() {
    // Giving the model its own input again makes it answer afresh from the current data. With an
    // empty input this refreshes the call log, otherwise the hits. Carrier, contact and person
    // changes all come through here.
    shared_phonepadmodel_->setInputNumber(shared_phonepadmodel_->input_number());
}

void DialerViewController::onInitialDataSearch() {
    // Set before the search, so that the first answer finds the flag even if it arrives before
    // searchAgain returns.
    hasInitialDataSearch_ = true;
    searchAgain();
}

// Table cells are reused by identifier. A new random one keeps cells made under the old
// identifier, and so under the old skin, from being handed out again.
std::string DialerViewController::newCellIdentifier() {
    static std::mt19937 random{std::random_device{}()};
    return std::to_string(static_cast<uint32_t>(random()));
}

void DialerViewController::onInitialDataCompleted() {
    if (!platform::isMainThread()) {
        std::weak_ptr<DialerViewController> weak = weakSelf();
        // Posted to the main thread and waited for, so a caller on another thread can count on the
        // hint view and the tasks being in place when this returns.
        platform::runOnMainAndWait([weak] {
            if (auto page = weak.lock()) page->onInitialDataCompleted();
        });
        return;
    }
    updateEditButtonVisibility();
    cellIdentifier_ = newCellIdentifier();
    if (!hintView_) {
        // The hint fills the part of the list that the keypad leaves free. With a list 367 high
        // and a pad 220 high it gets 147.
        const double height = contactlist_view_->frame().size.height - phonepad_view_->frame().size.height;
        hintView_ = UIDialerSearchHintView::initWithFrame({0, 0, screenWidth(), height});
        WithSkin::setSkinStyleWithHostForStyle(*hintView_, this, std::string("dailer_SearchHintView_style"));
        // Built hidden; doWhenInputChanged, which calls this, decides right afterwards whether the
        // list is empty enough to show it.
        hintView_->setHidden(true);
        contactlist_view_->addSubview(hintView_);
    }
    auto manager = ScheduleTaskManager::scheduleManager();
    manager->addScheduleTask(SkinUsageCheckScheduleTask::task());
    manager->addScheduleTask(ServerNumberCheckScheduleTask::task());
}

void DialerViewController::onNotiSettiingsItemChanged(const platform::Notification& n) {
    if (!n.userInfo.isString()) return;
    const std::string key = n.userInfo.stringValue();
    // These settings affect how existing rows look or act, so reloading the cells is enough and no
    // new search is made. The secondary language changes the keypad instead and goes to the model.
    if (key == AppSettingsKeys::kDisplayLocation.name || key == AppSettingsKeys::kSmartEye.name ||
        key == AppSettingsKeys::kSlideConfirm.name) {
        if (contactlist_view_) contactlist_view_->reloadData();
    } else if (key == AppSettingsKeys::kSecondaryLanguage.name) {
        shared_phonepadmodel_->resetPhonePadLanguage(AppSettingsModel::appSettings()->secondary_language());
    }
}

void DialerViewController::onNotiBecomeActive() {
    // Set first, because getToolbarToast below refuses to show anything while the application
    // counts as inactive.
    isAppActive_ = true;
    // A number entered by a gesture is cleared on return unless the model reports the call log as
    // committed; a number typed by hand is left alone. The gesture flag has to be read here before
    // the next line drops it.
    if (!shared_phonepadmodel_->isCommitCalllog() && isGestureCall_) shared_phonepadmodel_->setInputNumber("");
    isGestureCall_ = false;
    if (!firstActive_) getPelhamToast();
    firstActive_ = false;
}

void DialerViewController::onCancelCall() {
    shared_phonepadmodel_->setInputNumber("");
    isGestureCall_ = false;
}

void DialerViewController::phonepad_show() {
    // The returning keypad would cover the lower rows, so an operation panel open in the call log
    // is closed first.
    if (longGestureController_ && longGestureController_->inLongGestureMode())
        longGestureController_->exitLongGestureMode();
    phonepad_view_->setHidden(false);
    // Worked out again on each showing, so the pad follows the current screen measures rather than
    // those it was built with.
    phonepad_view_->setFrame(calculatePhonePadFrame());
}

void DialerViewController::phonepad_hide() {
    // With the keypad up the result list shows a limited number of rows, so hiding it calls for a
    // reload to bring out the rest. At 3 hits or fewer nothing was held back and the reload is
    // skipped; from 4 on it is done.
    if (!resultView()->isHidden() && model_hits(shared_phonepadmodel_) > DialerSearchResultViewController::kFewHits)
        resultTable()->reloadData();
    phonepad_view_->setHidden(true);
}

void DialerViewController::updateYPRedHint() { pnCenter_->redraw(); }

void DialerViewController::doWhenInputChanged(const platform::Notification& n) {
    if (!platform::isMainThread()) {
        std::weak_ptr<DialerViewController> weak = weakSelf();
        // The notification is copied into the closure, as the poster's object may be gone by the
        // time the main thread gets to it.
        platform::runOnMain([weak, n] {
            if (auto page = weak.lock()) page->doWhenInputChanged(n);
        });
        return;
    }
    // A notice without a value scrolls to the top; one with a value decides by its boolean. A
    // refresh that should leave the user's place in the list alone sends false.
    const bool scrollToTop = n.userInfo.isNull() ? true : n.userInfo.boolValue();
    // True for the first answer after the initial search. The completion work runs before the
    // lists are switched, because it creates the hint view that both branches below set.
    if (hasInitialDataSearch_) {
        onInitialDataCompleted();
        hasInitialDataSearch_ = false;
    }
    // New rows make an edit in progress meaningless, so editing ends and Clear is hidden before
    // either list is reloaded.
    contactlist_view_->setEditing(false, true);
    center().post(N_DONE_NOTIFICATION);
    clearall_button_->setHidden(true);
    observeClearButtonHidden(true);

    if (shared_phonepadmodel_->input_number().empty()) {
        doWhenInputEmpty();
        const auto& list = shared_phonepadmodel_->calllog_list();
        // The hint stands in for the call log when there is no list yet or the list has no rows.
        if (hintView_) hintView_->setHidden(list && !list->searchResults.empty());
        contactlist_view_->setHidden(false);
        resultView()->setHidden(true);
        contactlist_view_->reloadData();
        if (scrollToTop) contactlist_view_->setContentOffset({0, 0}, false);
    } else {
        doWhenInput();
        if (hintView_) hintView_->setHidden(true);
        contactlist_view_->setHidden(true);
        resultView()->setHidden(false);
        reloadResults(scrollToTop);
        // Places the results directly under the keypad, so the pad stays on top and can be pressed
        // while hits show behind it.
        view()->insertSubviewBelowSubview(resultView(), phonepad_view_.get());
        if (isGestureCall_ && keyName_) {
            // Runs after the results were reloaded, so the action meets the rows of the gesture's
            // own number. The name is copied and cleared first; if the action causes another
            // change notice, the gesture is not carried out a second time.
            const std::string name = *keyName_;
            keyName_.reset();
            shared_phonepadmodel_->excuteGestureAction(name);
        }
        // The call log has just been hidden, so an operation panel opened in it must not stay
        // active.
        if (longGestureController_ && longGestureController_->inLongGestureMode())
            longGestureController_->exitLongGestureMode();
    }
    updateEditButtonVisibility();
}

void DialerViewController::doWhenCallLogChanged() {
    shared_phonepadmodel_->setInputNumber("");
    phone_number_label_->setInputStr("");
    updateEditButtonVisibility();
}

void DialerViewController::simMncChanged() { searchAgain(); }
void DialerViewController::doWhenContactChanged() { searchAgain(); }

void DialerViewController::doWhenPersonChanged(const platform::Notification& n) {
    // A batch of changes (the contacts tab deleting several contacts) is told once, without
    // a change record: the rows may name any of them, so that searches again too.
    const platform::Value::Dictionary* info = n.userInfo.isDictionary() ? &n.userInfo.dictionaryValue() : nullptr;
    auto it = info ? info->find(KEY_PERSON_CHANGED) : platform::Value::Dictionary::const_iterator{};
    // Without a dictionary the iterator is a default one that may not be compared, so info has to
    // be tested first. A batch notice, with no dictionary or no change record, skips this block
    // and goes on to the search.
    if (info && it != info->end()) {
        auto change = it->second.recordAs<NotiPersonChangeData>();
        // A record of another type, or with a change type outside 0 to 2, is ignored and starts no
        // search.
        if (!change || change->change_type() < 0 || change->change_type() > 2) return;
    }
    if (platform::isMainThread()) return searchAgain();
    std::weak_ptr<DialerViewController> weak = weakSelf();
    platform::runOnMain([weak] {
        if (auto page = weak.lock()) page->searchAgain();
    });
}

void DialerViewController::changeSkin() {
    cellIdentifier_ = newCellIdentifier();
    // The result list is handed the new identifier but not reloaded here; it takes effect when
    // that list next asks for cells. The call log is reloaded at once.
    if (search_result_viewcontroller_) search_result_viewcontroller_->setCellIdentifier(cellIdentifier_);
    if (contactlist_view_) contactlist_view_->reloadData();
}

void DialerViewController::doWhenCallerIDChanged() {
    // A new search would end in doWhenInputChanged, which switches editing off. Skipping it keeps
    // a background lookup from throwing the user out of edit mode.
    if (contactlist_view_ && contactlist_view_->isEditing()) return;
    // Searches again like searchAgain, but through the call that does not scroll when the input is
    // empty, so a caller identity arriving late does not pull the log back to the top.
    shared_phonepadmodel_->setInputNumberAndNoScrollWhenEmpty(shared_phonepadmodel_->input_number());
}

void DialerViewController::doWhenHintButtonClick() {
    if (!search_result_viewcontroller_) return;
    auto& controller = search_result_viewcontroller_->longGestureController();
    if (controller && controller->inLongGestureMode())
        search_result_viewcontroller_->exitLongGestureModeWithHintButton();
}

// ---------------------------------------------------------------- header states

void DialerViewController::doWhenInputEmpty() {
    // Header for an empty input: the title and the two entries on the right take the place of the
    // number. Edit is left to updateEditButtonVisibility, as it also depends on whether there are
    // rows.
    header_title_->setHidden(false);
    phone_number_label_->setHidden(true);
    doneButton_->setHidden(true);
    personalCenterButton_->setHidden(false);
    pnCenter_->setHidden(false);
    // Once the input is empty there is no gesture number left for onNotiBecomeActive to clear.
    isGestureCall_ = false;
}

void DialerViewController::doWhenInput() {
    // The reverse of doWhenInputEmpty. The gesture flag is left untouched, because
    // doWhenInputChanged still needs it a few steps later to run the waiting gesture.
    header_title_->setHidden(true);
    phone_number_label_->setHidden(false);
    doneButton_->setHidden(true);
    personalCenterButton_->setHidden(true);
    pnCenter_->setHidden(true);
}

void DialerViewController::updateEditButtonVisibility() {
    if (!platform::isMainThread()) {
        std::weak_ptr<DialerViewController> weak = weakSelf();
        platform::runOnMain([weak] {
            if (auto page = weak.lock()) page->updateEditButtonVisibility();
        });
        return;
    }
    if (shared_phonepadmodel_->input_number().empty()) {
        const auto& list = shared_phonepadmodel_->calllog_list();
        // Edit is offered just for a call log with rows. While something is typed the same list
        // holds hits, so the input is tested before the rows.
        editButton_->setHidden(!list || list->searchResults.empty());
    } else {
        editButton_->setHidden(true);
    }
}

// ---------------------------------------------------------------- result page

std::shared_ptr<platform::View> DialerViewController::resultView() const {
    // Null until loadView has created the result page; callers that dereference it directly rely
    // on the view being loaded.
    return search_result_viewcontroller_ ? search_result_viewcontroller_->view() : nullptr;
}

std::shared_ptr<platform::TableView> DialerViewController::resultTable() const {
    return search_result_viewcontroller_ ? search_result_viewcontroller_->result_tableview() : nullptr;
}

void DialerViewController::reloadResults(bool scrollToTop) {
    auto table = resultTable();
    if (!table) return;
    // Reloaded before scrolling, so the offset is applied to the new rows and not to the old ones.
    table->reloadData();
    if (scrollToTop) table->setContentOffset({0, 0}, false);
}

// ---------------------------------------------------------------- tool bar

void DialerViewController::getPelhamToast() {
    // Reached on activation and again when the configuration has loaded. An activation that comes
    // too early does nothing, and the later notice makes up for it.
    if (!PelhamManager::isReady()) return;
    getToolbarToast();
    personalCenterButton_->refresh();
}

void DialerViewController::getToolbarToast() {
    // One bar at a time: while one is up no further toast is fetched.
    if (pelhamToolBar_) return;
    auto ps = PelhamManager::sharedPSInstance();
    auto toast = ps ? ps->getToolbarToast() : nullptr;
    // The configuration may finish loading when the application is in the background or a number
    // is being typed. The toast is then not shown, and a later activation asks again.
    if (toast && shared_phonepadmodel_->input_number().empty() && isAppActive_) showPelhamToolBar(toast);
}

void DialerViewController::showPelhamToolBar(const std::shared_ptr<PresentToast>& toast) {
    closePelhamToolBar();
    std::weak_ptr<PelhamToolBarViewDelegate> delegate =
        std::static_pointer_cast<DialerViewController>(shared_from_this());
    // The bar starts 50 above the header's lower edge, hidden behind it, and slides down from
    // there. With a header 65 high it moves from y = 15 to y = 65, and the list from 65 to 115.
    pelhamToolBar_ = PelhamToolBarView::initWithFrameAndToolbarToastAndDelegate(
        {0, headerBarHeight() - 50, screenWidth(), 50}, *toast, delegate);
    view()->addSubview(pelhamToolBar_);
    // At the back of the page the bar passes under the header while it slides, instead of over it.
    view()->sendSubviewToBack(pelhamToolBar_.get());
    showInAnimation();
}

void DialerViewController::showInAnimation() {
    auto bar = pelhamToolBar_;
    auto list = contactlist_view_;
    if (!bar) return;
    // The closure holds the bar and the list themselves rather than the page, so both stay valid
    // even if the page lets go of them. The list may already be gone after viewDidUnload and is
    // tested.
    platform::View::animateWithDuration(0.5, 0, platform::AnimationOption::CurveEaseIn, [bar, list] {
        platform::Rect frame = bar->frame();
        frame.origin.y = headerBarHeight();
        bar->setFrame(frame);
        // The list is shifted by the bar's height and keeps its own height, so its lower end moves
        // down by the same amount.
        if (list) list->setFrame({0, headerBarHeight() + frame.size.height, screenWidth(), heightAdaptedToScreen(367)});
    });
}

void DialerViewController::closePelhamToolBar() {
    if (!pelhamToolBar_) return;
    // The list returns to its resting frame at once, without animation. Clearing the pointer
    // afterwards is what allows getToolbarToast to show another bar.
    contactlist_view_->setFrame(callLogListFrame());
    pelhamToolBar_->removeFromSuperview();
    pelhamToolBar_.reset();
}

void DialerViewController::onAppEnterBackground() {
    // Closing the bar here lets the next activation fetch a fresh toast. The flag then holds back
    // any toast that becomes ready while the application is in the background.
    closePelhamToolBar();
    isAppActive_ = false;
}
