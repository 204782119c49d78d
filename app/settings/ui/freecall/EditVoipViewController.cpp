/*
 * Builds the free-call settings page as one scroll view under a floating header bar and keeps its
 * layout in step with two sources. Account store notifications drive the balance wave and the
 * strip of expiring minutes, whose presence shifts the bar and the rows. The stored free-call and
 * cellular-data switches decide where each row sits and whether it is hidden, and pressing one of
 * them animates the rows to the new arrangement. viewDidLoad creates the views that the later
 * steps move, so it has to run before the row animations or the scroll adjustment.
 */
#include "app/settings/ui/freecall/EditVoipViewController.h"

#include <utility>

#include "app/account/VoipAccountStore.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/rewards/ui/stream/UserStreamViewController.h"
#include "app/settings/ui/freecall/VoipInvitationCodeView.h"
#include "app/account/ui/topsection/WaveTopSectionView.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/presentation/ui/HighlightTip.h"
#include "app/settings/ui/SwitchSettingCellView.h"
#include "app/settings/SwitchSettingItemModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/WithBottomLineView.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/WebView.h"

using platform::Rect;

namespace {

constexpr const char* kIconFont = "iPhoneIcon3";
// Looked for inside the title of the loaded guide page; a page title without this text never marks
// the guide as read.
constexpr const char* kNewerGuideTitle = "新手教程";
constexpr const char* kGuidePath = "/voip/inapp/voipwizard/ios/voip_guide.html";

std::string L(const char* key) { return platform::Localization::localizedString(key, ""); }

// Shared by the header bar, the wave, the strip and the button bar so that they look like one
// surface. The fixed green serves when the style yields no colour.
platform::Color pageColor() {
    return ZVDialerResourceManager::getColorForStyle("voip_top_view_green_bg_color")
        .value_or(platform::Color::fromRGB(0x43A047));
}

// These sizes scale with the screen width from a base of 375 points. At 375 the header is 296
// high, the unit 17 and the strip 51; at 320 the unit is about 14.5, so edges can fall on
// fractions.
double balanceHeaderHeight() { return 296 * screenWidth() / 375; }
double stripUnit() { return 17 * screenWidth() / 375; }
double stripHeight() { return 3 * stripUnit(); }

// Both switches are read from the stored settings at each call and not cached, so the layout
// methods see the values as they stand at that moment.
bool voipOn() { return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn); }
bool cellDataOn() { return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipEnableCellData); }

// What differs between the four switch rows. A null alert means that no confirmation text is set
// for that direction.
struct SwitchRow {
    std::string title, description;
    const char* key;
    const char* closeAlert;  // asked before switching off
    const char* openAlert;   // asked before switching on
};

// Row 3 falls to the default, and so would an out-of-range tag, so callers check the range first.
// Row 0 confirms only switching off, rows 1 and 2 only switching on, row 3 neither.
SwitchRow switchRow(int tag) {
    switch (tag) {
    case 0:
        return {L("voip_open_voip"), L("voip_open_voip_hint"), UserDefaultsCatalogue::kIsVoipOn.name,
                "关闭后将无法再使用免费电话功能，您确定要关闭么？", nullptr};
    case 1:
        return {"允许使用3G/4G接听电话", "未连接WIFI时，优先使用流量接听",
                UserDefaultsCatalogue::kVoipEnableCellData.name, nullptr,
                "开启该选项表明您同意Zuvi使用手机流量接听来电。"};
    case 2:
        return {"国际漫游时使用3G/4G接听", "国际漫游时，允许使用流量接听",
                UserDefaultsCatalogue::kVoipInternationalEnableCellData.name, nullptr,
                "开启该选项表明您同意Zuvi在国际漫游时使用流量接听来电。"};
    default:
        return {L("voip_backcall_on"), L("voip_backcall_on2gor3gMobile"),
                UserDefaultsCatalogue::kVoipAutoBackCallEnable.name, nullptr, nullptr};
    }
}

}  // namespace

EditVoipViewController::~EditVoipViewController() {
    // The token is set in viewDidLoad, so a page whose view never loaded has nothing to remove.
    if (accountObserver_) platform::NotificationCenter::defaultCenter().removeObserverToken(*accountObserver_);
}

std::string EditVoipViewController::guidePageUrl() { return AppConfiguration::freeCallPagesBase() + kGuidePath; }

std::string EditVoipViewController::earnMinutesPageUrl() { return AppConfiguration::marketTimelineUrl(); }

void EditVoipViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // The observer refers to the page weakly. A strong capture would keep the page alive through
    // its own callback, and the destructor that removes the observer would not run.
    std::weak_ptr<EditVoipViewController> weak = std::static_pointer_cast<EditVoipViewController>(shared_from_this());
    accountObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, VoipAccountStore::kChanged, nullptr, [weak](const platform::Notification& note) {
            if (auto page = weak.lock()) page->accountChanged(note);
        });
    // Asked for only once the observer is in place, so that the store's answer is not missed. The
    // views do not exist yet, which is why accountChanged and judgeHeadExtraView check for null.
    voipDefaultFunc();
    const double w = screenWidth(), h = screenHeight(), t = headerBarTopOffset();
    const double H = balanceHeaderHeight(), u = stripUnit(), S = stripHeight();
    const platform::Color color = pageColor();
    auto self = std::static_pointer_cast<EditVoipViewController>(shared_from_this());

    view()->setBackgroundColor(platform::Color::whiteColor());
    headBar_ = VoipTopSectionHeaderBar::initWithFrame({0, 0, w, t + 45});
    headBar_->setDelegate(std::static_pointer_cast<VoipTopSectionHeaderBarProtocol>(self));
    headBar_->setBackgroundColor(color);
    headBar_->setButtonText("a");
    // Has to be fetched before attachTip, which dereferences it.
    headerButton_ = headBar_->headerButton();
    attachTip();

    // The pages' scroll views are never inset automatically here (from version 7 the
    // platform would); a swipe from the left edge goes back.
    if (auto navigation = navigationController())
        if (auto pop = navigation->interactivePopGestureRecognizer())
            pop->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(self));

    frontView_ = std::make_shared<platform::ScrollView>(Rect{0, 0, w, h});
    frontView_->setShowsVerticalScrollIndicator(false);
    frontView_->setShowsHorizontalScrollIndicator(false);
    frontView_->setBounces(false);
    view()->addSubview(frontView_);

    topSectionView_ = WaveTopSectionView::initWithFrameAndBgColorAndIfWaveAndUnitType({0, 0, w, H}, color, true, 0);
    topSectionView_->setTitle("剩余分钟");
    topSectionView_->setMaxValue(1000);
    frontView_->addSubview(topSectionView_);
    // Starts from the last stored balance, so the page has a number to show before the refresh
    // answers. Later values go through adjustWave.
    topSectionView_->startWave(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBalance));

    // Begins one point inside the wave header so that no gap shows at the join. The strip itself
    // is clear; the label and the band paint the colour. With a unit of 17 the label covers 0 to
    // 34 and the band 33 to 50 of the 51 points.
    extraRectLayout_ = std::make_shared<platform::View>(Rect{0, H - 1, w, S});
    extraRectLayout_->setBackgroundColor(platform::Color::clearColor());
    extraLabel_ = std::make_shared<platform::Label>(Rect{0, 0, w, 2 * u});
    extraLabel_->setBackgroundColor(color);
    extraLabel_->setFont(platform::Font::systemFont(u));
    extraLabel_->setTextColor(platform::Color::whiteColor());
    extraLabel_->setTextAlignment(platform::TextAlignment::Center);
    extraRectLayout_->addSubview(extraLabel_);
    auto band = std::make_shared<platform::View>(Rect{0, 2 * u - 1, w, u});
    band->setBackgroundColor(color);
    extraRectLayout_->addSubview(band);
    frontView_->addSubview(extraRectLayout_);

    // The bar and the rows are first placed as if the strip were hidden. judgeHeadExtraView sets
    // their final positions at the end, when all three views exist.
    buildBar(H);

    // 432 is six rows of 72, the tallest arrangement, so the container keeps its size when rows
    // appear or go.
    settingRectLayout_ = std::make_shared<platform::View>(Rect{0, H + kBarHeight, w, 432});
    settingRectLayout_->setBackgroundColor(platform::Color::clearColor());
    frontView_->addSubview(settingRectLayout_);

    displaySettingCells();

    // Counts the strip whether or not it is shown. At a width of 375 this is 296 + 51 + 65 = 412.
    // On a screen 667 high, one row gives 484 and no scrolling, while five rows give 772 and
    // scrolling.
    heightExceptSettings_ = H + S + kBarHeight;
    frontView_->setContentSize({w, heightExceptSettings_ + 432});
    frontView_->setScrollEnabled(heightExceptSettings_ + heightForSettingsCell() > h);

    // The header bar floats above everything.
    view()->addSubview(headBar_);
    judgeHeadExtraView();
}

// Makes the two half-width buttons and their dividing lines. It needs frontView_, and y is only a
// first position, since judgeHeadExtraView moves the bar as a whole. Being added after the strip,
// the bar is drawn over it where they overlap.
void EditVoipViewController::buildBar(double y) {
    const double w = screenWidth();
    const platform::Color color = pageColor();
    buttonView_ = std::make_shared<platform::View>(Rect{0, y, w, kBarHeight});
    buttonView_->setBackgroundColor(color);
    std::weak_ptr<EditVoipViewController> weak = std::static_pointer_cast<EditVoipViewController>(shared_from_this());
    // The member pointer lets one lambda build both halves. The page owns the buttons, so their
    // handlers hold it weakly to avoid a cycle.
    auto button = [&](double x, const char* glyph, const char* caption, void (EditVoipViewController::*action)()) {
        auto b = std::make_shared<platform::Button>(Rect{x, 0, w / 2, kBarHeight});
        b->setBackgroundColor(platform::Color::clearColor());
        b->setBackgroundImage(ZVDialerResourceManager::getResource("edit_voip_button_view_hl_buttom_image").image,
                              platform::ControlState::Highlighted);
        b->addTarget(
            shared_from_this(),
            [weak, action](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock()) (self.get()->*action)();
            },
            platform::ControlEvents::TouchUpInside);
        auto icon = std::make_shared<platform::Label>(Rect{0, 10, w / 2, 24});
        // The glyph strings are plain letters that turn into icons only in this font; with the
        // system font as the fallback the letter itself appears.
        icon->setFont(platform::Font::fontWithName(kIconFont, 24).value_or(platform::Font::systemFont(24)));
        icon->setTextColor(platform::Color::whiteColor());
        icon->setTextAlignment(platform::TextAlignment::Center);
        icon->setBackgroundColor(platform::Color::clearColor());
        icon->setText(glyph);
        b->addSubview(icon);
        auto label = std::make_shared<platform::Label>(Rect{0, 40, w / 2, 13});
        label->setFont(platform::Font::fontWithName("Helvetica-Light", 13).value_or(platform::Font::systemFont(13)));
        label->setTextColor(platform::Color::whiteColor());
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setBackgroundColor(platform::Color::clearColor());
        label->setAlpha(0.7);
        label->setText(caption);
        platform::ReviewExemptions::exempt(
            label, platform::kReviewContrast,
            "the design draws the guide and invite captions in white at alpha 0.7 under their glyphs");
        b->addSubview(label);
        platform::ReviewExemptions::exempt(b, platform::kReviewCovered, "the header bar floats over the scrolled page");
        buttonView_->addSubview(b);
        return b;
    };
    guideButton_ = button(0, "h", "使用指南", &EditVoipViewController::leftButtonAction);
    inviteButton_ = button(w / 2, "b", "邀请好友", &EditVoipViewController::rightButtonAction);
    auto line = [&](const Rect& r) {
        auto v = std::make_shared<platform::View>(r);
        v->setBackgroundColor(platform::Color::whiteColor());
        v->setAlpha(0.7);
        // The lines lie above the buttons and would otherwise take the taps that land on them.
        v->setUserInteractionEnabled(false);
        buttonView_->addSubview(v);
    };
    line({0, 0, w, 0.5});
    // Centred on the border between the halves: at a width of 375 it spans 187.25 to 187.75.
    line({w / 2 - 0.25, 0, 0.5, kBarHeight});
    frontView_->addSubview(buttonView_);
}

void EditVoipViewController::attachTip() {
    tipForSuperDial_ = std::make_shared<UserSettingHighlightTip>(UserDefaultsCatalogue::kVoipStreamHeaderButton.name,
                                                                 platform::Value(true));
    auto image = ZVDialerResourceManager::sharedManager().getImageByName("dialerView_newPoint@2x.png");
    // A missing image counts as width 0. The dot keeps 12 points from the button's right edge: a
    // button 60 wide and an image 10 wide give x = 38.
    const double iw = image ? image->size().width : 0;
    tipForSuperDial_->attachToButtonAtPositionImage(*headerButton_, {headerButton_->frame().size.width - iw - 12, 12},
                                                    image);
}

void EditVoipViewController::refreshHeaderButton() {
    if (!headerButton_) return;
    if (tipForSuperDial_) tipForSuperDial_->detach();
    attachTip();
}

void EditVoipViewController::voipDefaultFunc() {
    VoipAccountStore::refreshMinutesHistory();
    getBalance();
}

void EditVoipViewController::getBalance() { waitRemainTime(); }

// Nothing is returned here: the new minutes are announced by a kChanged notification, which
// accountChanged picks up.
void EditVoipViewController::waitRemainTime() { VoipAccountStore::refreshMinutes(); }

// Account changes that do not concern the minutes are ignored. The balance is read from the stored
// defaults and not from the notification, so it has to be written before the notification is
// posted.
void EditVoipViewController::accountChanged(const platform::Notification& note) {
    if (!VoipAccountStore::changeOf(note.userInfo).minutes) return;
    if (topSectionView_) topSectionView_->adjustWave(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBalance));
    if (isViewLoaded()) judgeHeadExtraView();
}

// Places everything below the wave header to suit the stored month balance. Positions are computed
// from H and not from the current frames, so repeated calls do not drift. With H = 296 and S = 51,
// the bar and rows go to 296 and 361 without the strip, and to 345 and 412 with it.
void EditVoipViewController::judgeHeadExtraView() {
    if (!extraRectLayout_) return;
    const double H = balanceHeaderHeight(), S = stripHeight();
    const int m = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipMonthBalance);
    auto move = [](const std::shared_ptr<platform::View>& v, double y) {
        Rect r = v->frame();
        r.origin.y = y;
        v->setFrame(r);
    };
    // A negative balance is treated like zero, so the strip never shows a count below 1.
    if (m <= 0) {
        extraRectLayout_->setHidden(true);
        move(buttonView_, H);
        move(settingRectLayout_, H + kBarHeight);
    } else {
        extraRectLayout_->setHidden(false);
        move(settingRectLayout_, H + S + kBarHeight);
        // The bar overlaps the strip by a point and leaves two above the rows.
        move(buttonView_, H + S - 2);
        extraLabel_->setText("本月底到期分钟数" + std::to_string(m));
    }
}

// --- rows --------------------------------------------------------------------------------

std::shared_ptr<platform::View> EditVoipViewController::cellViewWithTag(int tag) {
    // Rows 0 to 3 get a switch, rows 4 and 5 a button. The refresh methods also come through here,
    // so a row not yet in the cache is built during a refresh.
    if (tag < 0 || tag > 5) return nullptr;
    if (auto it = cells_.find(tag); it != cells_.end()) return it->second;
    std::shared_ptr<platform::View> row;
    if (tag <= 3) {
        const SwitchRow r = switchRow(tag);
        row = createCellWithmainTextSubTextSettingKey(r.title, r.description, r.key);
        // Stored before the call to switchCell, which looks the row up in cells_.
        cells_[tag] = row;
        auto cell = switchCell(tag);
        if (cell) {
            if (r.closeAlert) cell->setCloseAlertStr(std::string(r.closeAlert));
            if (r.openAlert) cell->setOpenAlertStr(std::string(r.openAlert));
            std::weak_ptr<EditVoipViewController> weak =
                std::static_pointer_cast<EditVoipViewController>(shared_from_this());
            // Only the free-call and cellular-data switches change which rows are shown, so only
            // these two cells get an action. Rows 2 and 3 leave the layout as it is.
            if (tag == 0)
                cell->setActionBlock([weak] {
                    if (auto self = weak.lock()) self->pressVoipButton();
                });
            else if (tag == 1)
                cell->setActionBlock([weak] {
                    if (auto self = weak.lock()) self->onCellDataStatePressed();
                });
        }
        return row;
    }
    // Unlike the switch rows, these two are not added to the container on creation;
    // displaySettingCells does that.
    const double w = screenWidth();
    row = WithBottomLineView::initWithFrameWithTitleWithDescription(
        {0, 0, w, kRowHeight}, tag == 4 ? L("voip_earn_more_minutes") : L("voip_use_invitation_code"),
        tag == 4 ? L("voip_earn_more_minutes_hint") : L("voip_to_get_more_time"));
    row->setBackgroundColor(platform::Color::whiteColor());
    // Covers the whole row, so a tap anywhere on it counts.
    auto button = std::make_shared<platform::Button>(row->bounds());
    button->setBackgroundColor(platform::Color::clearColor());
    std::weak_ptr<EditVoipViewController> weak = std::static_pointer_cast<EditVoipViewController>(shared_from_this());
    button->addTarget(
        shared_from_this(),
        [weak, tag](platform::Control&, const platform::Event*) {
            auto self = weak.lock();
            if (!self) return;
            if (tag == 4)
                self->earnMoreMinutes();
            else
                self->showInvitationCodeView();
        },
        platform::ControlEvents::TouchUpInside);
    row->addSubview(button);
    cells_[tag] = row;
    return row;
}

// Builds a titled row with its switch at the right end: the cell is 100 wide and starts at w -
// 106, which leaves 6 points free.
std::shared_ptr<platform::View> EditVoipViewController::createCellWithmainTextSubTextSettingKey(
    const std::string& mainText, const std::string& subText, const std::string& settingKey) {
    const double w = screenWidth();
    auto row = WithBottomLineView::initWithFrameWithTitleWithDescription({0, 0, w, kRowHeight}, mainText, subText);
    row->setBackgroundColor(platform::Color::whiteColor());
    if (settingRectLayout_) settingRectLayout_->addSubview(row);
    // The item is matched to its row below by comparing setting keys, so a key that switchRow does
    // not list would not be kept in items_.
    auto item = SwitchSettingItemModel::itemWithTitleSettingKeyInSettings(std::string(), settingKey,
                                                                          AppSettingsModel::appSettings());
    auto cell = SwitchSettingCellView::switchCellWithDataForPosition(item, 1);
    cell->setFrame({w - 106, 0, 100, kRowHeight});
    // switchCell finds the cell by this tag.
    cell->setTag(1);
    cell->setBackgroundColor(platform::Color::clearColor());
    cell->setActionBlock(nullptr);
    row->addSubview(cell);
    // The cell holds its item weakly; the page keeps it for the row's life.
    for (int tag = 0; tag <= 3; ++tag)
        if (switchRow(tag).key == settingKey) items_[tag] = item;
    return row;
}

// Null when the row is not built yet or has no switch, as with rows 4 and 5. The cast passes over
// any other subview that happens to carry tag 1.
std::shared_ptr<SwitchSettingCellView> EditVoipViewController::switchCell(int tag) {
    auto it = cells_.find(tag);
    if (it == cells_.end()) return nullptr;
    for (const auto& sub : it->second->subviews())
        if (sub->tag() == 1)
            if (auto cell = std::dynamic_pointer_cast<SwitchSettingCellView>(sub)) return cell;
    return nullptr;
}

// With free calls off, each row goes to y 0, the place of row 0. With cellular data off, rows 3 to
// 5 move up by one: row 3 sits at 216 with data and at 144 without. Row 2 then lands at 72, the
// place of row 1.
Rect EditVoipViewController::generateRectForTagWithVoipStateAndCellDataEnable(int tag, bool on, bool data) {
    const double y = !on ? 0 : (data ? tag : tag - 1) * kRowHeight;
    return {0, y, screenWidth(), kRowHeight};
}

Rect EditVoipViewController::cellFrameForTag(int tag) const {
    const double w = screenWidth();
    switch (tag) {
    case 0: return {0, 0, w, kRowHeight};
    // Independent of cellular data: the row that holds that switch stays directly below row 0
    // while free calls are on.
    case 1: return {0, voipOn() ? kRowHeight : 0, w, kRowHeight};
    case 2:
    case 3:
    case 4:
    case 5: return generateRectForTagWithVoipStateAndCellDataEnable(tag, voipOn(), cellDataOn());
    default: return {};
    }
}

// Has to agree with the frames: a hidden row shares its place with a visible one. The roaming row
// needs both switches on, the other rows below row 0 only free calls.
bool EditVoipViewController::hiddenStateForCellTag(int tag) const {
    if (tag == 0) return false;
    if (tag == 2) return !voipOn() || !cellDataOn();
    return !voipOn();
}

// Gives 72 with free calls off, 360 without cellular data and 432 with it. The scroll decision
// rests on this, so it must match the number of rows that hiddenStateForCellTag leaves visible.
double EditVoipViewController::heightForSettingsCell() const {
    if (!voipOn()) return kRowHeight;
    return cellDataOn() ? 6 * kRowHeight : 5 * kRowHeight;
}

// The first layout, without animation. Later rows end up in front of earlier ones, which is why
// animateRows has to bring the pressed row forward.
void EditVoipViewController::displaySettingCells() {
    for (int tag = 0; tag <= 5; ++tag) {
        auto row = cellViewWithTag(tag);
        row->setFrame(cellFrameForTag(tag));
        row->setHidden(hiddenStateForCellTag(tag));
        settingRectLayout_->addSubview(row);
    }
}

void EditVoipViewController::refreshSettingCells() {
    refreshCellsLayout();
    refreshCellsHiddenState();
}

// Starts at 1 because row 0 never moves and is never hidden.
void EditVoipViewController::refreshCellsLayout() {
    for (int tag = 1; tag <= 5; ++tag)
        if (auto row = cellViewWithTag(tag)) row->setFrame(cellFrameForTag(tag));
}

void EditVoipViewController::refreshCellsHiddenState() {
    for (int tag = 1; tag <= 5; ++tag)
        if (auto row = cellViewWithTag(tag)) row->setHidden(hiddenStateForCellTag(tag));
}

// Moves the rows to the stored arrangement. When rows appear (shown), they are unhidden along with
// the move, so they can be seen sliding out. When they go, they only move at first and are hidden
// in the completion, so they stay visible while sliding in.
void EditVoipViewController::animateRows(int tag, bool shown, bool data, bool reevaluateScroll) {
    auto row = cellViewWithTag(tag);
    // The pressed row has a white background, so in front it covers the rows that slide in behind
    // it.
    settingRectLayout_->bringSubviewToFront(row.get());
    // Keeps a second press from starting while the rows move.
    row->setUserInteractionEnabled(false);
    std::weak_ptr<EditVoipViewController> weak = std::static_pointer_cast<EditVoipViewController>(shared_from_this());
    platform::View::animateWithDuration(
        kRowsAnimationSeconds, 0, platform::AnimationOption::CurveEaseIn,
        [weak, shown] {
            auto self = weak.lock();
            if (!self) return;
            if (shown)
                self->refreshSettingCells();
            else
                self->refreshCellsLayout();
        },
        [weak, row, shown, data, reevaluateScroll](bool finished) {
            auto self = weak.lock();
            if (!self) return;
            if (reevaluateScroll) {
                // Free calls: a cut-short animation leaves everything to the next one.
                if (!finished) return;
                row->setUserInteractionEnabled(true);
                if (!shown) self->refreshCellsHiddenState();
                self->adjustFrontView();
                return;
            }
            // Reached for the cellular-data switch, whether or not the animation ran to its end.
            // With data off, row 2 now lies behind row 1 and can be hidden.
            if (!data) self->refreshCellsHiddenState();
            row->setUserInteractionEnabled(true);
        });
}

// Reads the stored value, so the switch has to be saved before the cell runs its action. Switching
// off sends rows 1 to 5 to y 0 behind row 0.
void EditVoipViewController::pressVoipButton() {
    const bool on = voipOn();
    animateRows(0, on, cellDataOn(), true);
}

// On switching off, row 2 slides from 144 to 72 behind row 1, and rows 3, 4 and 5 go from 216, 288
// and 360 to 144, 216 and 288.
void EditVoipViewController::onCellDataStatePressed() {
    const bool data = cellDataOn();
    animateRows(1, data, data, false);
}

// Uses the same sum as viewDidLoad. A page that stops scrolling is also sent back to the top,
// because the user could no longer scroll it there by hand.
void EditVoipViewController::adjustFrontView() {
    if (heightExceptSettings_ + heightForSettingsCell() <= screenHeight()) {
        frontView_->setScrollEnabled(false);
        if (frontView_->contentOffset().y > 0) frontView_->setContentOffset({0, 0}, true);
    } else {
        frontView_->setScrollEnabled(true);
    }
}

// --- header, bar and link rows ------------------------------------------------------------

void EditVoipViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void EditVoipViewController::headerButtonAction() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->pushViewController(
        UserStreamViewController::initWithBonusTypeAndHeaderTitleBgColor(2, L("voip"), pageColor()), true);
}

// Static, so it needs no live page when the script answers. A missing or empty title writes
// nothing; a longer title that contains the guide's name still counts.
void EditVoipViewController::noteGuideTitle(const std::optional<std::string>& title) {
    if (!title || title->empty()) return;
    if (platform::text::rangeOf(*title, kNewerGuideTitle).location == platform::text::kNotFound) return;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kNewerWizardRead, true);
}

void EditVoipViewController::leftButtonAction() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto page = std::make_shared<HandlerWebViewController>();
    page->setUrl_string(guidePageUrl());
    // The title is asked for after the load and arrives through a second callback. Neither
    // callback captures the settings page.
    page->setFinishLoadAction([](platform::WebView& webView) {
        webView.evaluateScript("document.title",
                               [](const std::optional<std::string>& title) { noteGuideTitle(title); });
    });
    navigation->pushViewController(page, true);
}

// Added last to the page's own view and not to the scroll view, so the sheet also covers the
// header bar and does not scroll.
void EditVoipViewController::rightButtonAction() {
    auto sheet = VoipShareAllView::initWithFrame({0, 0, screenWidth(), screenHeight()});
    sheet->setFromWhere(std::string("editView"));
    view()->addSubview(sheet);
}

// The usage record is written even when there is no navigation controller to push the page on.
void EditVoipViewController::earnMoreMinutes() {
    if (auto navigation = navigationController()) {
        auto page = std::make_shared<HandlerWebViewController>();
        page->setUrl_string(earnMinutesPageUrl());
        page->setHeader_title(L("personal_center_setting_activity_center"));
        navigation->pushViewController(page, true);
    }
    DialerUsageRecord::Values::value_type values;
    values["count"] = platform::Value(1);
    DialerUsageRecord::recordpathValues("EV_ACTIVITY_MARKET_EDIT_VOIP_ENTER", values);
}

void EditVoipViewController::showInvitationCodeView() {
    view()->addSubview(VoipInvitationCodeView::initWithFrame({0, 0, screenWidth(), screenHeight()}));
}
