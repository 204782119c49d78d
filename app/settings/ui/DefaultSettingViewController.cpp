/*
 * Runs one settings page: turns its SettingPageModel into table rows, performs the action of a
 * tapped row and keeps the rows in step with the settings. The page type is the lasting state; the
 * model is rebuilt from it when the page appears or a watched key changes, so rows are looked up
 * through the current model. Change notices are brought to the main thread, matched against the
 * model's keys and answered with a reload. The about page also gets contact lines, placed straight
 * in the root view.
 */
#include "app/settings/ui/DefaultSettingViewController.h"

#include <algorithm>

#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/AppConfiguration.h"
#include "app/settings/ActionableSettingItemModel.h"
#include "app/settings/ui/DefaultSettingCellView.h"
#include "app/settings/ui/DefaultSettingPageView.h"
#include "app/settings/ui/SettingItemActions.h"
#include "app/settings/FeatureTipModel.h"
#include "app/settings/GoDetailSettingItemModel.h"
#include "app/settings/ui/NonOpSettingCellView.h"
#include "app/settings/NonOpSettingItemModel.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/SettingSectionModel.h"
#include "app/settings/SettingsCreator.h"
#include "app/settings/ui/SingleSelectionSettingCellView.h"
#include "app/settings/SingleSelectionSettingItemModel.h"
#include "app/settings/ui/SwitchSettingCellView.h"
#include "app/settings/SwitchSettingItemModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/web/ui/CommonWebViewController.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMeasurer.h"

using platform::Font;
using platform::IndexPath;
using platform::L;

namespace {

constexpr double kContactLineX = 10, kContactLineTop = 252, kContactLineStep = 25, kContactFontSize = 14;

// The cell style a new cell for the row would have.
platform::TableViewCellStyle styleForItem(const SettingItemModel& item) {
    // Must agree with the styles that cellviewForItemPosition produces. If a row class picks its
    // style in another way, it needs its own case here, or the reuse check would compare with the
    // wrong style.
    if (dynamic_cast<const NonOpSettingItemModel*>(&item)) return NonOpSettingCellView::styleForData(item);
    return DefaultSettingCellView::styleForData(item);
}

}  // namespace

std::shared_ptr<DefaultSettingViewController> DefaultSettingViewController::controllerWithPageModel(
    const std::shared_ptr<SettingPageModel>& model) {
    // The set-up follows construction because for the about page it loads the view, and loadView
    // calls shared_from_this, which needs a shared pointer that already owns the page.
    auto page = std::make_shared<DefaultSettingViewController>();
    page->initWithPageModel(model);
    return page;
}

DefaultSettingViewController::~DefaultSettingViewController() {
    // The token is empty when the view was never loaded, since the observer is added in
    // viewDidLoad.
    if (observer_) platform::NotificationCenter::defaultCenter().removeObserverToken(observer_);
}

void DefaultSettingViewController::initWithPageModel(const std::shared_ptr<SettingPageModel>& model) {
    model_ = model;
    // Without a model the type is -1, for which SettingsCreator gives no page, so later reloads
    // leave the table empty.
    pageType_ = model ? model->pageType : -1;
    if (model && model->title) setHeaderTitle(L(*model->title));
    // The contact lines need the root view, so the about page makes it now.
    if (pageType_ == kSettingPageAbout) setFeedbackInfo();
}

void DefaultSettingViewController::loadView() {
    FennickViewController::loadView();
    view_ = pageviewForPage(model_);
    view()->addSubview(view_);
}

std::shared_ptr<DefaultSettingPageView> DefaultSettingViewController::pageviewForPage(
    const std::shared_ptr<SettingPageModel>&) {
    // Starts below the header bar. An application frame of 548 points and a top offset of 20 give
    // a height of 548 - 50 + 20 = 518.
    const platform::Rect frame{0, headerBarHeight(), screenWidth(),
                               applicationFrameHeight() - 50 + headerBarTopOffset()};
    return DefaultSettingPageView::pageViewWithFrameController(
        frame, std::static_pointer_cast<DefaultSettingViewController>(shared_from_this()));
}

void DefaultSettingViewController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    // The notification centre keeps the handler, so a strong pointer would keep the page alive and
    // its destructor, which removes the observer, would not run.
    std::weak_ptr<DefaultSettingViewController> weak =
        std::static_pointer_cast<DefaultSettingViewController>(shared_from_this());
    // The page is locked only on the main thread, so it never dies on a worker.
    observer_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, N_SETTINGS_ITEM_CHANGED, nullptr, [weak](const platform::Notification& n) {
            // Holds its own copy of the notification and takes the page only for the length of the
            // call. If the page is gone by then, the notice is dropped.
            auto handle = [weak, n] {
                if (auto self = weak.lock()) self->onNotiSettingsItemChanged(n);
            };
            // A worker that posts the change waits until the main thread has handled it, so it
            // must not post while the main thread is itself waiting for that worker.
            if (platform::isMainThread())
                handle();
            else
                platform::runOnMainAndWait(handle);
        });
}

void DefaultSettingViewController::viewWillAppear(bool animated) {
    FennickViewController::viewWillAppear(animated);
    // Brings in values changed on a subpage, also for pages that watch no key, such as the main
    // page.
    reloadModelData();
}

void DefaultSettingViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void DefaultSettingViewController::reloadModelData() {
    // Replaces the model as a whole, so rows taken from the old one no longer belong to the page.
    // The result may be null and then the table has no sections. A request can also have effects:
    // for the feedback page it clears the new-feedback hint.
    model_ = SettingsCreator::creator()->modelForPage(pageType_);
    // The model can be reloaded before the view exists; the table then reads it when it is first
    // filled.
    if (view_) view_->refreshPage();
}

void DefaultSettingViewController::onNotiSettingsItemChanged(const platform::Notification& notification) {
    if (!platform::isMainThread()) {
        // Capturing by reference is sound because the call returns only after the block has run.
        platform::runOnMainAndWait([&] { onNotiSettingsItemChanged(notification); });
        return;
    }
    // The notice carries the changed setting key as a string; other contents are ignored.
    if (notification.userInfo.isString()) handleSettingChange(notification.userInfo.stringValue());
}

void DefaultSettingViewController::handleSettingChange(const std::string& key) {
    if (!model_) return;
    const auto& keys = model_->monitorKeys;
    // The left swipe page watches ListSwipeLeft, so a change of DialTone leaves it alone. The
    // reload replaces the model that the key list belongs to, so the list must not be used after
    // it.
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) reloadModelData();
}

// Tells the table which optional methods this page provides; a further one needs its entry here as
// well.
bool DefaultSettingViewController::implements(platform::TableOptional method) const {
    return method == platform::TableOptional::NumberOfSections ||
           method == platform::TableOptional::TitleForHeaderInSection ||
           method == platform::TableOptional::DidSelectRow;
}

int DefaultSettingViewController::numberOfSections(platform::TableView&) {
    // A known page may have no sections at all, as the feedback page does, and counts as 0 like a
    // missing model.
    return model_ && model_->sections ? int(model_->sections->size()) : 0;
}

std::optional<std::string> DefaultSettingViewController::titleForHeaderInSection(platform::TableView&, int index) {
    auto section = sectionForIndex(index);
    // A section without a title and an index out of range both give an empty string, not an absent
    // value.
    return section && section->title ? L(*section->title) : std::string();
}

int DefaultSettingViewController::numberOfRowsInSection(platform::TableView&, int index) {
    auto section = sectionForIndex(index);
    return section ? int(section->items.size()) : 0;
}

std::shared_ptr<SettingSectionModel> DefaultSettingViewController::sectionForIndex(int index) const {
    // Negative indexes are turned away before the cast to size_t, which would make them huge. The
    // row lookups below rely on the null result.
    if (!model_ || !model_->sections || index < 0 || index >= int(model_->sections->size())) return nullptr;
    return (*model_->sections)[size_t(index)];
}

std::shared_ptr<SettingItemModel> DefaultSettingViewController::itemForIndexPath(IndexPath indexPath) const {
    auto section = sectionForIndex(indexPath.section);
    // Gives null for a path that the current model no longer has, for instance one taken before a
    // reload.
    if (!section || indexPath.row < 0 || indexPath.row >= int(section->items.size())) return nullptr;
    return section->items[size_t(indexPath.row)];
}

std::shared_ptr<platform::TableViewCell> DefaultSettingViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                             IndexPath indexPath) {
    auto item = itemForIndexPath(indexPath);
    // The table still gets a cell when the path has no row, only an empty one.
    if (!item) return std::make_shared<platform::TableViewCell>();
    const int position = ZVCreateCell::cellPositionOfIndexPath(table, indexPath);
    const std::string identifier = DefaultSettingCellView::reuseIdentifierForDataInPosition(*item, position);
    // The cast gives null both for an empty reuse queue and for a cell of another class, and both
    // cases go on to make a new cell.
    auto cell = std::dynamic_pointer_cast<DefaultSettingCellView>(table.dequeueReusableCellWithIdentifier(identifier));
    // Rows of one class and position may differ in style (with or without a second
    // line); a cell of the other style would show a stale or missing second line.
    if (cell && cell->cellStyle() == styleForItem(*item))
        cell->fillData(item);
    else
        cell = cellviewForItemPosition(item, position);
    // Set after either branch, so new and reused cells end up with the same title font whatever
    // their own set-up chose.
    cell->textLabel()->setFont(Font::systemFont(16));
    return cell;
}

std::shared_ptr<DefaultSettingCellView> DefaultSettingViewController::cellviewForItemPosition(
    const std::shared_ptr<SettingItemModel>& item, int position) {
    // Picks the cell by the class of the row. A class added here may also need a case in
    // styleForItem, which must predict the style of the cell made.
    if (std::dynamic_pointer_cast<GoDetailSettingItemModel>(item))
        return DefaultSettingCellView::defaultCellWithDataForPositionSelectionStyleAccessoryType(
            item, position, platform::TableViewCellSelectionStyle::Blue,
            platform::TableViewCellAccessoryType::DisclosureIndicator);
    if (std::dynamic_pointer_cast<SingleSelectionSettingItemModel>(item))
        return SingleSelectionSettingCellView::singleSelectionCellWithDataForPosition(item, position);
    if (std::dynamic_pointer_cast<SwitchSettingItemModel>(item)) {
        auto cell = SwitchSettingCellView::switchCellWithDataForPosition(item, position);
        // Saves through whatever model the page holds when the switch changes. When the file
        // cannot be written the change is taken back (the switch and its item's own action
        // with it) and the person is told.
        std::weak_ptr<DefaultSettingViewController> weak =
            std::static_pointer_cast<DefaultSettingViewController>(shared_from_this());
        // The cell keeps this block, so a strong pointer to itself would form a cycle and the cell
        // would not be freed.
        std::weak_ptr<SwitchSettingCellView> weakCell = cell;
        cell->setActionBlock([weak, weakCell] {
            auto self = weak.lock();
            // The save is tried last in the condition, so the lines below run only after a failed
            // one.
            if (!self || !self->model_ || self->model_->save()) return;
            if (auto shown = weakCell.lock())
                if (auto changed = std::dynamic_pointer_cast<SwitchSettingItemModel>(shown->cellData())) {
                    // Asks the cell for its present row, as it may have been refilled since it was
                    // made. A switch just turned on goes back to off here, and the row's action is
                    // told of that too.
                    changed->setOn(!changed->on());
                    // The control is set from the row and not simply flipped, so the two agree
                    // again.
                    shown->getSwitch()->setOn(changed->on(), false);
                }
            DefaultUIAlertViewHandler::showAlertView(platform::L("Failed to save the setting"), std::nullopt);
        });
        return cell;
    }
    if (std::dynamic_pointer_cast<NonOpSettingItemModel>(item))
        return NonOpSettingCellView::nonopCellWithDataForPosition(item, position);
    return DefaultSettingCellView::defaultCellWithDataForPosition(item, position);
}

void DefaultSettingViewController::didSelectRowAtIndexPath(platform::TableView& table, IndexPath indexPath) {
    // Comes first, so the highlight also goes for rows without an action.
    table.deselectRowAtIndexPath(indexPath, true);
    auto item = itemForIndexPath(indexPath);
    if (!item) return;
    // The local shared pointer keeps the row alive even if its action leads to a reload that
    // replaces the model.
    if (auto actionable = std::dynamic_pointer_cast<ActionableSettingItemModel>(item))
        SettingItemActions::perform(*actionable, *this);
    // A tap also counts as having seen the marker, whether or not the row has an action. The
    // reload then refills the cells, and fillData attaches no marker once showTip is false.
    if (item->featureTip && item->featureTip->showTip) {
        item->featureTip->removeTip();
        table.reloadData();
    }
}

void DefaultSettingViewController::setFeedbackInfo() {
    // A line with an address gets a link after its text; one without stays plain text.
    const struct {
        const char* text;
        std::optional<std::string> url;
    } lines[] = {
        {"Zuvi official website", L(AppConfiguration::makerSiteUrl())},
        {"QQ chat group", std::nullopt},
        {"Zuvi official Weibo", L(AppConfiguration::weiboPageUrl())},
        {"Zuvi official Wechat platform", std::nullopt},
    };
    // The four lines stand at y 252, 277, 302 and 327, in root view coordinates and not as table
    // rows.
    double y = kContactLineTop;
    for (const auto& line : lines) {
        addLabelWithTextUrlPoint(L(line.text), line.url, {kContactLineX, y});
        y += kContactLineStep;
    }
}

void DefaultSettingViewController::addLabelWithTextUrlPoint(const std::string& text,
                                                            const std::optional<std::string>& url,
                                                            platform::Point point) {
    auto& resources = ZVDialerResourceManager::sharedManager();
    const Font font = Font::systemFont(kContactFontSize);
    auto label = std::make_shared<platform::Label>(platform::Rect{point.x, point.y, screenWidth(), 25});
    label->setText(text);
    label->setFont(font);
    label->setTextColor(resources.getUIColorFromNumberString("url_title_normal_color"));
    label->setBackgroundColor(platform::Color::clearColor());
    view()->addSubview(label);
    if (!url) return;

    auto& measurer = platform::TextMeasurer::shared();
    // Measured with the label's font so that the link starts where the text ends: a text 140
    // points wide puts the button at x 10 + 140 = 150. With different fonts the two would overlap
    // or drift apart.
    const double textWidth = measurer.sizeOfText(text, font).width;
    const platform::Size linkSize = measurer.sizeOfText(*url, font);
    auto button = std::make_shared<platform::Button>(
        platform::Rect{point.x + textWidth, point.y, linkSize.width, linkSize.height});
    button->setTitle(*url, platform::ControlState::Normal);
    if (button->titleLabel()) button->titleLabel()->setFont(font);
    button->setTitleColor(resources.getUIColorFromNumberString("url_normal_color"), platform::ControlState::Normal);
    button->setTitleColor(resources.getUIColorFromNumberString("url_ht_color"), platform::ControlState::Highlighted);
    button->setTitleEdgeInsets({10, 0, 0, 0});
    // The button is as high as its text; the inset moves the title down 5 points to the
    // text before it, which sits in a 25-point line.
    if (button->titleLabel())
        platform::ReviewExemptions::exempt(
            button->titleLabel(), platform::kReviewBounds,
            "the design gives the link button its text's size and a 10-point top title inset: the title stands 5 "
            "points below the button, on the line of the text before it");
    // The page's view holds the button and the button holds its action, so a strong pointer would
    // keep the page alive through its own view.
    std::weak_ptr<DefaultSettingViewController> weak =
        std::static_pointer_cast<DefaultSettingViewController>(shared_from_this());
    button->addAction(
        [weak](platform::Control& sender, const platform::Event*) {
            if (auto self = weak.lock()) self->urlBtnPressed(static_cast<platform::Button&>(sender));
        },
        platform::ControlEvents::TouchUpInside);
    // Added after the label, which spans the screen width, so the button lies on top of it and
    // receives the touch.
    view()->addSubview(button);
}

void DefaultSettingViewController::urlBtnPressed(platform::Button& button) {
    auto navigation = navigationController();
    // Outside a navigation controller there is nothing to push onto, so the tap does nothing.
    if (!navigation) return;
    auto web = std::make_shared<CommonWebViewController>();
    // The address is read back from the button's title, so the title has to stay the exact
    // address; a friendlier text there would be opened as if it were one.
    web->setUrl_string(button.titleForState(platform::ControlState::Normal).value_or(""));
    navigation->pushViewController(web, true);
}
