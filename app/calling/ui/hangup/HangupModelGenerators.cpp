/*
 * Chooses and builds what the page after a call shows, and runs what its buttons do.
 * HangupViewModelGenerator translates the error code while it is constructed: a title leads to the
 * error content, no title to the guide content, which then picks a provider for the complaint
 * guide, an advertisement or one of two rotating guides. View models are pulled from the chosen
 * generator; clicks travel back through weak references to the delegate, which closes the page or
 * stops its timer. The guide index and the complaint flag in UserDefaultsCatalogue carry state
 * from one page to the next.
 */
#include "app/calling/ui/hangup/HangupModelGenerators.h"

#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/calling/HangupCommercialManager.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/uikit/Navigator.h"
#include "app/numbers/PhoneNumber.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/voip/FreeCallError.h"
#include "app/voip/VoipUtils.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

using platform::Color;
using platform::Value;

namespace {

// Shared by the is_normal_show, commercial_show and commercial_click records, so a page's display
// and its clicks land under one path.
constexpr const char* kHangupUsagePath = "path_disconnect_commercial";

void recordHangup(const std::string& key, Value value) {
    DialerUsageRecord::recordpathValues(kHangupUsagePath, Value::Dictionary{{key, std::move(value)}});
}

std::shared_ptr<platform::Image> skinImage(const std::string& name) { return ZVDialerResourceManager::getImage(name); }

// Does nothing without a page or a navigation controller. Callers get no result, so those that
// close the after-call page afterwards do so either way.
void pushOnApplication(const std::shared_ptr<platform::ViewController>& page) {
    if (!page) return;
    if (auto navigation = AppContext::get().navigationController()) navigation->pushViewController(page, true);
}

// One address for the whole process, held in a function-local static so that it is initialised on
// first use. It is handed out by reference because the setter assigns through it.
std::string& appStorePage() {
    static std::string url = "https://itunes.apple.com/app/zuvi";
    return url;
}

}  // namespace

// --- The base: the standard header.

std::shared_ptr<HeaderViewModel> BaseHangupModelGenerator::getHeaderModel() {
    auto header = std::make_shared<HeaderViewModel>();
    const auto& m = hangupModel_;
    // Error content overrides this method, so guide content arrives here with a code of 1 or more
    // when the translation gave no title. The error test comes before isPal and the balance, so
    // such a call shows neither.
    if (m.errorCode >= 1) {
        header->mainText = "通话结束";
        header->altText = "对方不方便接听您的电话";
    } else if (m.isPal) {
        header->mainText = "通话结束 本通话不扣时长";
        header->altText = "Zuvi好友间享去电显号，无限畅打";
    } else {
        if (m.remainMinute < 0) {
            // No balance was reported during the call: no remainder rather than "-1".
            header->mainText = "通话结束";
        } else {
            // Three runs, so that the number alone takes the remainder colour: with 12 minutes
            // left they are the opening text, "12" and the unit. A balance of 0 is still shown as
            // "0"; only negative values take the branch above.
            const std::string number = std::to_string(m.remainMinute);
            platform::AttributedText text;
            text.runs.push_back({"通话结束，剩余", {}, {}, false});
            text.runs.push_back({number, {}, remainderColor(), false});
            text.runs.push_back({"分钟", {}, {}, false});
            header->mainAttrString = std::move(text);
        }
        header->altText = "对方还不是Zuvi用户";
    }
    header->backgroundColor = bandColor();
    header->altTextColor = Color::fromRGB(0x076EA8);
    return header;
}

void BaseHangupModelGenerator::closePage() {
    if (auto delegate = changeDelegate()) delegate->close();
}

// --- Error content.

std::string ErrorHangupModelGenerator::appStorePageUrl() { return appStorePage(); }
void ErrorHangupModelGenerator::setAppStorePageUrl(const std::string& url) { appStorePage() = url; }

std::shared_ptr<ErrorHangupModelGenerator> ErrorHangupModelGenerator::initWithHangupModel(const HangupModel& model) {
    return std::make_shared<ErrorHangupModelGenerator>(model);
}

ErrorHangupModelGenerator::ErrorHangupModelGenerator(HangupModel model) : BaseHangupModelGenerator(std::move(model)) {
    // May run in the constructor because it uses only the stored model and its own fields;
    // shared_from_this would not work yet at this point.
    build();
}

void ErrorHangupModelGenerator::build() {
    const auto& m = hangupModel();
    // The three texts stay empty unless the callback fills them. They are read straight after this
    // call, and the callback captures this, so it has to run before translateErrorCode returns.
    VoipUtils::translateErrorCode(m.errorCode, [this](const auto& title, const auto& message, const auto& hint) {
        errorMsg_ = title;
        detailErrorMsg_ = message;
        errorRemindText_ = hint;
    });
    DialerUsageRecord::recordpathValues("EV_VOIP_CALL_ERROR",
                                        Value::Dictionary{{"errorMessage", detailErrorMsg_.value_or("")},
                                                          {"dur", m.callDur},
                                                          {"isBackCall", m.isBackCall},
                                                          {"usingNewBackProtocol", m.usingNewBackCallMode},
                                                          {"errorCode", m.errorCode}});
    // Done after the record above, so the statistics keep the translated message and not the
    // compensation text. Dropping the hint matters too: a hint wins over every button in
    // getMainActionViewModel and would hide the offer.
    if (m.errorCompansate > 0) {
        detailErrorMsg_ = kCompensationText;
        errorRemindText_.reset();
    }
}

std::shared_ptr<HeaderViewModel> ErrorHangupModelGenerator::getHeaderModel() {
    auto header = std::make_shared<HeaderViewModel>();
    header->backgroundColor = Color::fromRGB(0xF46C60);
    header->mainText = "通话结束";
    // This content is chosen only when the translation gave a title, and the same code is
    // translated again here, so the line under the main text normally has its wording from there.
    header->altText = errorMsg_;
    header->altTextColor = Color::fromRGB(0x333333);
    return header;
}

std::shared_ptr<MiddleViewModel> ErrorHangupModelGenerator::getMiddleModel() {
    auto middle = std::make_shared<MiddleViewModel>();
    middle->icon = skinImage("hangup_error@2x.png");
    middle->text = detailErrorMsg_;
    middle->isError = true;
    return middle;
}

// The first matching case wins: a hint, then the three known errors, then compensation. A hint
// therefore means no main button, and a blacklisted call with errorCompansate above 0 gets the
// appeal button, not the claim button. When nothing matches, the model carries just its light
// background.
std::shared_ptr<MainActionViewModel> ErrorHangupModelGenerator::getMainActionViewModel() {
    auto action = std::make_shared<MainActionViewModel>();
    action->lightBg = true;
    const auto error = FreeCallErrors::fromCode(hangupModel().errorCode);
    // The page's content source keeps the action model, and the model keeps these callbacks. A
    // weak reference stops a stored callback from prolonging this generator's life; a click after
    // it has gone skips the closing.
    std::weak_ptr<BaseHangupModelGenerator> weakSelf = shared_from_this();
    auto thenClose = [weakSelf] {
        if (auto self = weakSelf.lock()) self->closePage();
    };
    if (errorRemindText_) {
        action->redialGuideText = errorRemindText_;
    } else if (error == FreeCallError::Blacklisted) {
        action->mainButtonTitle = "我要申诉";
        action->onMainButtonClick = [thenClose] {
            // Push first, close second: with the new page on top, close removes the after-call
            // page from beneath it instead of popping the top page.
            pushOnApplication(Navigator::make(route::Feedback{}));
            thenClose();
        };
    } else if (error == FreeCallError::VersionExpired) {
        action->mainButtonTitle = "升级应用";
        action->onMainButtonClick = [thenClose] {
            // The address is read at the click, so one set after this model was built is still
            // used.
            platform::Application::sharedApplication().openURL(appStorePageUrl());
            thenClose();
        };
    } else if (error == FreeCallError::MinutesUsedUp) {
        action->mainButtonTitle = "前去查看";
        action->onMainButtonClick = [thenClose] {
            LoginController::checkLoginWithDelegate(MarketLoginController::withOrigin("hangup_market"));
            thenClose();
        };
    } else if (hangupModel().errorCompansate > 0) {
        action->mainButtonTitle = "领取补偿";
        // The callback is stored inside the very model it changes. A shared pointer here would
        // make the model own itself and never be freed.
        std::weak_ptr<MainActionViewModel> weakAction = action;
        action->onMainButtonClick = [weakAction] {
            auto model = weakAction.lock();
            if (!model) return;
            // Claiming leaves the page open, unlike the buttons above: the button disappears and
            // the complaint line changes to the confirmation. Both changes live in this model
            // object, which is why the content source must hand out the same one each time.
            model->setButtonState(MainActionViewModel::kHidden);
            model->setSpitGuideText(std::string(kCompensationDone));
        };
    }
    return action;
}

std::optional<std::string> ErrorHangupModelGenerator::getErrorCode() { return std::to_string(hangupModel().errorCode); }

// --- Providers.

std::shared_ptr<platform::Image> FeatureGuideSpit::guideIconImage() { return skinImage("hangup_guide_spit@2x.png"); }
std::optional<std::string> FeatureGuideSpit::descriptText() {
    return std::string("走向完美的路上总是充满挑战\n不显好？有杂音？立即吐槽！");
}

// Picture, button text and header line are fetched from the shared manager whenever they are asked
// for; the provider stores no copy.
std::shared_ptr<platform::Image> CommercialGuide::guideBgImage() {
    return HangupCommercialManager::instance().getImage();
}
std::optional<std::string> CommercialGuide::actionText() { return HangupCommercialManager::instance().getClickText(); }
std::optional<std::string> CommercialGuide::headerAltText() {
    return HangupCommercialManager::instance().getGuideText();
}
std::function<void()> CommercialGuide::actionBlock() {
    std::weak_ptr<CommercialGuide> weak = shared_from_this();
    return [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The manager decides how the click ends by calling one of two blocks: the first closes
        // the page, the second stops its automatic close. Each locks the provider and its
        // generator again, because the page may have gone by the time the block runs.
        HangupCommercialManager::instance().handleClickWithCloseBlock(
            [weak] {
                if (auto s = weak.lock())
                    if (auto generator = s->manager()) generator->closeHangupPage();
            },
            [weak] {
                if (auto s = weak.lock())
                    if (auto generator = s->manager()) generator->keepHangupPage();
            });
    };
}

std::shared_ptr<platform::Image> BackCallProvider::guideIconImage() {
    return skinImage("hangup_backcall_guide@2x.png");
}

std::string BackCallProvider::tutorialUrl() {
    // On the product's content server, beside the market timeline.
    std::string base = AppConfiguration::marketTimelineUrl();
    // Cuts the timeline address in front of the marker and appends the tutorial's path. A base of
    // "B/voip/inapp/timeline" is cut to "B/" and becomes
    // "B/voip/inapp/voipwizard/callback/index.html". Without the marker the fixed host is used, so
    // the result does not depend on the shape of the configured address.
    const auto at = base.find("voip/inapp/");
    base = at == std::string::npos ? std::string("https://oss.zuvi.cn/") : base.substr(0, at);
    return base + "voip/inapp/voipwizard/callback/index.html";
}

std::function<void()> BackCallProvider::actionBlock() {
    std::weak_ptr<BackCallProvider> weak = shared_from_this();
    return [weak] {
        // The tutorial opens before the page is closed, and neither it nor the click record needs
        // the provider to be alive. Only the closing does.
        FunctionUtility::openUrlWithTitle(tutorialUrl(), std::string("回拨教程"));
        if (auto self = weak.lock())
            if (auto generator = self->manager()) generator->closeHangupPage();
        // The value equals the guide's index in getProvider, 1 here and 2 for the invitation, so
        // clicks can be matched with the commercial_show records.
        recordHangup("commercial_click", Value(1));
    };
}

std::shared_ptr<platform::Image> FeatureInvitePerson::guideBgImage() { return skinImage("hangup_invite_guide@2x.png"); }
std::function<void()> FeatureInvitePerson::actionBlock() {
    std::weak_ptr<FeatureInvitePerson> weak = shared_from_this();
    return [weak] {
        // The sheet becomes a subview of the top page's view. If that is the after-call page, an
        // automatic close would take the sheet away with it, hence the call to keepHangupPage
        // below.
        FeatureGuideModelGenerator::share();
        recordHangup("commercial_click", Value(2));
        // The page stays under the sheet.
        if (auto self = weak.lock())
            if (auto generator = self->manager()) generator->keepHangupPage();
    };
}

std::shared_ptr<platform::Image> ForeignUserProvider::guideIconImage() {
    return skinImage("hangup_foreign_guide@2x.png");
}
std::function<void()> ForeignUserProvider::actionBlock() {
    return [] { FeatureGuideModelGenerator::share(); };
}
std::shared_ptr<platform::Image> FeatureNumberDisplay::guideIconImage() {
    return skinImage("hangup_display_number_guide@2x.png");
}
std::function<void()> FeatureNumberDisplay::actionBlock() {
    return [] { FeatureGuideModelGenerator::share(); };
}

// --- Guide content.

std::shared_ptr<FeatureGuideModelGenerator> FeatureGuideModelGenerator::initWithHangupModelAndIfFirstNormalHangup(
    const HangupModel& model, bool firstNormalHangup) {
    auto generator = std::make_shared<FeatureGuideModelGenerator>(model, firstNormalHangup);
    // Choosing is a separate step because it calls shared_from_this, which needs a shared_ptr that
    // already owns the generator; inside the constructor it would throw. A generator made without
    // this factory has no provider.
    generator->choose();
    return generator;
}

FeatureGuideModelGenerator::FeatureGuideModelGenerator(HangupModel model, bool firstNormalHangup)
    : BaseHangupModelGenerator(std::move(model)), isFirstNomalHangup_(firstNormalHangup) {}

// The complaint guide comes before an advertisement, and an advertisement before the rotation. The
// stored index moves on only in the last case, so the first two do not use up a turn. No
// commercial_show record is written here for an advertisement.
void FeatureGuideModelGenerator::choose() {
    auto& commercial = HangupCommercialManager::instance();
    if (isFirstNomalHangup_) {
        provider_ = std::make_shared<FeatureGuideSpit>();
        commercial.tellShow(false);
        recordHangup("commercial_show", Value(0));
    } else if (commercial.readyForShow()) {
        provider_ = std::make_shared<CommercialGuide>();
    } else {
        const int index = calculateGuideIndex();
        provider_ = getProvider(index);
        recordHangup("commercial_show", Value(index));
    }
    // The generator owns the provider, and the provider refers back weakly, so the two do not keep
    // each other alive.
    if (provider_) provider_->setManager(std::static_pointer_cast<FeatureGuideModelGenerator>(shared_from_this()));
}

// Adds one to the stored index and wraps after 2. Stored 0 gives 1, stored 1 gives 2, and stored 2
// gives 3, which wraps to 1. For a call with isPal, stored 1 gives 2 and is put back to 1, so 1 is
// stored again. Each call advances the rotation, so ask once per page.
int FeatureGuideModelGenerator::calculateGuideIndex() {
    int index = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kHangupFeatureGuideIndex) + 1;
    if (index > 2) index = 1;
    if (index == 2 && hangupModel().isPal) index = 1;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kHangupFeatureGuideIndex, index);
    return index;
}

// Any other index gives no provider. The methods below accept that and answer with empty parts, so
// the page still has its standard header.
std::shared_ptr<DefaultProvider> FeatureGuideModelGenerator::getProvider(int index) {
    if (index == 1) return std::make_shared<BackCallProvider>();
    if (index == 2) return std::make_shared<FeatureInvitePerson>();
    return nullptr;
}

void FeatureGuideModelGenerator::keepHangupPage() {
    if (auto delegate = changeDelegate()) delegate->stopAutoClose();
}

void FeatureGuideModelGenerator::share() {
    // The frame is the whole screen, independent of the size of the page that receives the sheet.
    // Without a navigation controller or a top page the sheet is dropped unseen.
    auto sheet = VoipShareAllView::initWithFrame({0, 0, screenWidth(), screenHeight()});
    sheet->setFromWhere(std::string("VoipHangup"));
    // calculateGuideIndex has stored 2 by the time the invitation guide is shown, so this reads
    // back which guide was last chosen and promises the minutes for that one.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kHangupFeatureGuideIndex) == 2)
        sheet->setHeadTitle("邀请好友，注册后送200分钟");
    if (auto navigation = AppContext::get().navigationController())
        if (auto top = navigation->topViewController()) top->view()->addSubview(sheet);
}

std::shared_ptr<HeaderViewModel> FeatureGuideModelGenerator::getHeaderModel() {
    auto header = BaseHangupModelGenerator::getHeaderModel();
    // An absent or empty line from the provider leaves the standard one in place, so an
    // advertisement without guide text does not blank the header.
    if (provider_)
        if (auto alt = provider_->headerAltText(); alt && !alt->empty()) header->altText = alt;
    return header;
}

std::shared_ptr<MiddleViewModel> FeatureGuideModelGenerator::getMiddleModel() {
    auto middle = std::make_shared<MiddleViewModel>();
    if (provider_) {
        middle->icon = provider_->guideIconImage();
        middle->text = provider_->descriptText();
        middle->altText = provider_->descriptTextAlt();
    }
    middle->highlightText = !isFirstNomalHangup_;
    return middle;
}

std::shared_ptr<MainActionViewModel> FeatureGuideModelGenerator::getMainActionViewModel() {
    auto action = std::make_shared<MainActionViewModel>();
    // The complaint guide has no main button; it returns early with just the complaint line and a
    // light block.
    if (isFirstNomalHangup_) {
        action->setSpitGuideText(std::string("有问题，要吐槽？"));
        action->lightBg = true;
        return action;
    }
    if (provider_) {
        action->mainButtonTitle = provider_->actionText();
        action->onMainButtonClick = provider_->actionBlock();
    }
    // Only the call-back tutorial gets a light block here. Other providers, and having none, leave
    // it dark, which makes bottomCoverColor answer black.
    action->lightBg = std::dynamic_pointer_cast<BackCallProvider>(provider_) != nullptr;
    return action;
}

std::shared_ptr<platform::Image> FeatureGuideModelGenerator::getBgImage() {
    return provider_ ? provider_->guideBgImage() : nullptr;
}

// --- The page's content source.

std::shared_ptr<HangupViewModelGenerator> HangupViewModelGenerator::initWithHangupModelAndDelegate(
    const HangupModel& model, std::weak_ptr<ModelChangeDelegate> delegate) {
    return std::make_shared<HangupViewModelGenerator>(model, std::move(delegate));
}

HangupViewModelGenerator::HangupViewModelGenerator(HangupModel model, std::weak_ptr<ModelChangeDelegate> delegate)
    : hangupModel_(std::move(model)), delegate_(std::move(delegate)) {
    // Runs while no shared_ptr owns this object yet, so choose must not use shared_from_this or
    // weak_from_this. Button callbacks are attached later, in getMainActionViewModel.
    choose();
}

void HangupViewModelGenerator::choose() {
    errorMsg_.reset();
    const auto& m = hangupModel_;
    if (m.errorCode > 0)
        VoipUtils::translateErrorCode(m.errorCode,
                                      [this](const auto& title, const auto&, const auto&) { errorMsg_ = title; });
    // Whether a title was found decides both this value and the content, not the code itself: a
    // code above 0 without a title is recorded as 1 and shows guide content.
    DialerUsageRecord::recordpathValues(kHangupUsagePath, Value::Dictionary{{"is_normal_show", errorMsg_ ? 0 : 1}});
    if (errorMsg_) {
        modelGenerator_ = ErrorHangupModelGenerator::initWithHangupModel(m);
    } else {
        // True once per installation's stored settings: a connected call with code 0 and 35
        // seconds takes the complaint guide if the flag is unset. A call of 0 seconds does not use
        // it up.
        const bool first =
            m.callDur > 0 && m.errorCode < 1 && !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kHangupSpitGuide);
        // Written as soon as the guide is chosen, before anything is displayed, so the next page
        // gets the ordinary guides whatever happens to this one.
        if (first) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kHangupSpitGuide, true);
        modelGenerator_ = FeatureGuideModelGenerator::initWithHangupModelAndIfFirstNormalHangup(m, first);
    }
    // The content generator has no delegate while it is constructed and chooses its provider. That
    // works because providers reach the delegate only from their click handlers.
    modelGenerator_->setChangeDelegate(delegate_);
}

std::shared_ptr<MainActionViewModel> HangupViewModelGenerator::getMainActionViewModel() {
    // Kept after the first call because clicks change the model, for instance by hiding the claim
    // button. A fresh one would lose that and repeat the building work.
    if (mainActionViewModel_) return mainActionViewModel_;
    auto action = modelGenerator_->getMainActionViewModel();
    if (!action) action = std::make_shared<MainActionViewModel>();
    // This object owns the cached model, so strong references in its callbacks would form a cycle.
    // Locking at the click also keeps this object alive until the action returns, even if closing
    // the page releases the page's reference.
    std::weak_ptr<HangupViewModelGenerator> weak = weak_from_this();
    action->onRedialButtonClick = [weak] {
        if (auto self = weak.lock()) self->redial();
    };
    action->onSpitButtonClick = [weak] {
        if (auto self = weak.lock()) self->spit();
    };
    action->onHideButtonClick = [weak] {
        if (auto self = weak.lock()) self->onHideButtonPress();
    };
    mainActionViewModel_ = action;
    return action;
}

std::optional<Color> HangupViewModelGenerator::bottomCoverColor() {
    // Builds and caches the action model if it has not been asked for yet, so the colour and the
    // action block read the same lightBg.
    if (getMainActionViewModel()->lightBg) return std::nullopt;
    return Color::blackColor();
}

void HangupViewModelGenerator::spit() {
    auto info = std::make_shared<VoipFeedbackInfo>();
    const auto& m = hangupModel_;
    info->callerNumber = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or("");
    // The complaint carries the number in normalised form, whereas redial dials it exactly as the
    // call record holds it.
    info->calleeNumber = PhoneNumber::getCNnormalNumberOf(m.number);
    info->netType = FunctionUtilityNet::networkType();
    info->callType = m.isBackCall ? 1 : 0;
    info->startTime = m.startTime;
    info->duration = m.callDur;
    // Until an upload is confirmed, a later complaint may still be sent: a failed one is
    // not lost.
    bool confirmed = false;
    for (const auto& earlier : complaints_) confirmed = confirmed || earlier->uploaded;
    info->shouldUpload = !confirmed;
    // The record is shared with the web page below, so an uploaded mark set on it there is seen
    // here by the next complaint. With one earlier record still unmarked, the next has
    // shouldUpload true; once any is marked, it is false.
    complaints_.push_back(info);

    auto page = std::make_shared<HandlerWebViewController>();
    page->setIfRefreshHidden(true);
    page->setFile_name("tucao.html");
    page->setRelatedObject(info);
    // The complaint page goes on top before the delegate closes the after-call page, which is then
    // removed from underneath.
    pushOnApplication(page);
    spitPressed_ = true;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipShouldGuideBackCall, true);
    if (auto d = delegate()) d->close();
}

void HangupViewModelGenerator::redial() {
    // Here the page goes first, so it is no longer in the way when the call starts. The number is
    // read after closing, which relies on the button callback holding this object.
    if (auto d = delegate()) d->close();
    // The source first, so that the call it names carries it.
    ZVCallActionController::logCallFromSource(kRedialSource);
    ZVCallActionController::controller()->makeCallWithNumber(hangupModel_.number);
}

void HangupViewModelGenerator::onHideButtonPress() {
    // The one action here that closes with animation; complaint and redial leave at once because
    // something else takes the screen.
    if (auto d = delegate()) d->closeAnimate();
}
