#include "app/serviceaccounts/ui/PublicNumberDetailController.h"

#include "app/serviceaccounts/ui/PublicNumberMessageView.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/serviceaccounts/PublicNumberStore.h"
#include "app/serviceaccounts/ui/ZVBottomBar.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

std::shared_ptr<PublicNumberRefreshControl> PublicNumberRefreshControl::initWithFrame(const platform::Rect& frame) {
    auto control = std::make_shared<PublicNumberRefreshControl>(frame);
    control->setBackgroundColor(platform::Color::clearColor());
    control->spinner_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
    control->spinner_->setCenter({frame.size.width / 2, frame.size.height / 2});
    control->spinner_->setHidesWhenStopped(true);
    control->addSubview(control->spinner_);
    return control;
}

void PublicNumberRefreshControl::beginRefreshing() {
    refreshing_ = true;
    spinner_->startAnimating();
}

void PublicNumberRefreshControl::endRefreshing() {
    refreshing_ = false;
    spinner_->stopAnimating();
}

void PublicNumberDetailController::setModel(const PublicNumberModel& model) {
    model_ = model;
    setHeaderTitle(model.name);
}

void PublicNumberDetailController::loadView() {
    FennickViewController::loadView();
    auto root = view();
    auto self = std::static_pointer_cast<PublicNumberDetailController>(shared_from_this());

    bottomBar_ = ZVBottomBar::initWithFrameAndMenus({0, screenHeight() - 50, screenWidth(), 50}, model_.menus);
    root->addSubview(bottomBar_);

    table_ = std::make_shared<platform::TableView>(
        platform::Rect{0, headerBarHeight(), screenWidth(), screenHeight() - 50 - headerBarHeight()},
        platform::TableViewStyle::Plain);
    table_->setTableFooterView(std::make_shared<platform::View>(platform::Rect{}));  // no lines under empty rows
    table_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table_->setSeparatorColor(platform::Color::grayColor());
    table_->setBackgroundColor(
        ImageUtils::colorFromHexStringAndDefaultColor(std::string("#fff8f8f8"), platform::Color::clearColor()));
    table_->setAlwaysBounceVertical(true);
    table_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    root->addSubview(table_);

    // A broken link in the thread ends the read: what was read is shown.
    (void)PublicNumberProvider::getPublicNumberMsgsWithSendIdCountFromMsgId(messages_, model_.sendId, kPageSize,
                                                                            std::nullopt);
    moreData_ = true;
    if (!messages_.empty()) firstMsg_ = messages_.front();

    refreshControl_ = PublicNumberRefreshControl::initWithFrame(platform::Rect{
        0, -PublicNumberRefreshControl::kPullDistance, screenWidth(), PublicNumberRefreshControl::kPullDistance});
    table_->addSubview(refreshControl_);

    // Opens on the newest message, at the bottom.
    table_->reloadData();
    table_->setContentOffset({0, table_->maximumContentOffset().y});
    deleteMessages_.clear();
    tempMessages_.clear();
}

bool PublicNumberDetailController::implements(platform::TableOptional option) const {
    return option == platform::TableOptional::NumberOfSections || option == platform::TableOptional::HeightForRow;
}

int PublicNumberDetailController::numberOfSections(platform::TableView&) { return static_cast<int>(messages_.size()); }

std::shared_ptr<platform::TableViewCell> PublicNumberDetailController::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath indexPath) {
    const auto i = static_cast<size_t>(indexPath.section);
    const PublicNumberMessage msg = i < messages_.size() ? messages_[i] : PublicNumberMessage{};
    auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
    if (cell) {
        if (auto card =
                std::dynamic_pointer_cast<PublicNumberMessageView>(cell->viewWithTag(PublicNumberMessageView::kTag)))
            card->drawView(msg);
    } else {
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, std::string(kCellId));
        cell->setBackgroundColor(platform::Color::clearColor());
        auto card = PublicNumberMessageView::initWithFrameWithPublicNumberMsg(
            {0, 0, screenWidth(), static_cast<double>(PublicNumberMessageView::getRowHeight(msg))}, msg);
        card->setTag(PublicNumberMessageView::kTag);
        cell->contentView()->addSubview(card);
    }
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
}

double PublicNumberDetailController::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) {
    const auto i = static_cast<size_t>(indexPath.section);
    return i < messages_.size() ? static_cast<double>(PublicNumberMessageView::getRowHeight(messages_[i])) : 0;
}

void PublicNumberDetailController::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
    if (scrollView.contentOffset().y > -PublicNumberRefreshControl::kPullDistance) return;
    if (refreshControl_ && !refreshControl_->isRefreshing()) refresh();
}

size_t PublicNumberDetailController::prependOlder() {
    loadMoreMessages_.clear();
    if (firstMsg_)
        // As above: a broken link shows what was read, and the service is asked for the rest.
        (void)PublicNumberProvider::getPublicNumberMsgsWithSendIdCountFromMsgId(loadMoreMessages_, model_.sendId,
                                                                                kPageSize, firstMsg_->msgId);
    messages_.insert(messages_.begin(), loadMoreMessages_.begin(), loadMoreMessages_.end());
    if (!messages_.empty()) firstMsg_ = messages_.front();
    return loadMoreMessages_.size();
}

void PublicNumberDetailController::refresh() {
    if (!refreshControl_) return;
    refreshControl_->beginRefreshing();
    if (!moreData_ || (!firstMsg_ && messages_.empty())) {
        refreshControl_->endRefreshing();
        return;
    }
    const size_t k = prependOlder();
    if (k == 0) {
        // The store has nothing older: the indicator stays until the service answers.
        requestMessagesFromNetwork();
        return;
    }
    table_->reloadData();
    table_->scrollToRowAtIndexPath({static_cast<int>(k) - 1, 0}, platform::TableViewScrollPosition::None, false);
    refreshControl_->endRefreshing();
    if (k < static_cast<size_t>(kPageSize)) requestMessagesFromNetwork();
}

void PublicNumberDetailController::requestMessagesFromNetwork() {
    if (!firstMsg_) {
        refreshControl_->endRefreshing();
        return;
    }
    // The store asks from, and stores against, the oldest message at the request's start.
    std::weak_ptr<PublicNumberDetailController> weak =
        std::static_pointer_cast<PublicNumberDetailController>(shared_from_this());
    PublicNumberStore::fetchOlder(*firstMsg_, kPageSize, [weak](PublicNumberStore::Older outcome) {
        auto self = weak.lock();
        if (!self) return;
        if (outcome != PublicNumberStore::Older::Stored && self->refreshControl_)
            self->refreshControl_->endRefreshing();
        if (outcome != PublicNumberStore::Older::NoReply) self->storedFromNetwork();
    });
}

void PublicNumberDetailController::storedFromNetwork() {
    if (loadMoreMessages_.empty()) {
        const size_t k = prependOlder();
        if (refreshControl_) refreshControl_->endRefreshing();
        if (table_) {
            table_->reloadData();
            if (!messages_.empty())
                table_->scrollToRowAtIndexPath({k > 0 ? static_cast<int>(k) - 1 : 0, 0},
                                               platform::TableViewScrollPosition::None, false);
        }
        if (messages_.empty()) firstMsg_.reset();
    }
    // Nothing older in the store after the answer: the account has no older messages.
    if (loadMoreMessages_.empty()) moreData_ = false;
}

void PublicNumberDetailController::gobackBtnPressed() {
    if (auto navigation = AppContext::get().navigationController()) navigation->popViewController(true);
}

void PublicNumberDetailController::setDeletionState(std::vector<PublicNumberMessage> shown,
                                                    std::vector<PublicNumberMessage> full,
                                                    std::vector<PublicNumberMessage> chosen) {
    messages_ = std::move(shown);
    tempMessages_ = std::move(full);
    deleteMessages_ = std::move(chosen);
    if (table_) table_->reloadData();
}

void PublicNumberDetailController::confirmDelete() {
    if (cancelButton_) cancelButton_->setHidden(true);
    if (confirmButton_) confirmButton_->setHidden(true);
    if (backButton()) backButton()->setHidden(false);
    const bool deleted = PublicNumberProvider::deletePublicNumberMsgs(deleteMessages_);
    deleteMessages_.clear();
    if (!deleted) {
        // The messages are still stored: the page shows them again.
        messages_ = std::move(tempMessages_);
        tempMessages_.clear();
        if (table_) table_->reloadData();
        return;
    }
    tempMessages_.clear();
    // The summary is the list page's copy of the newest message; one that cannot be
    // written keeps the older text until the next message replaces it.
    if (!messages_.empty()) {
        const PublicNumberMessage& last = messages_.back();
        (void)PublicNumberProvider::updatePublicInfoWithSendIdNewCountContentAndCreateTime(last.sendId, 0, last.desc,
                                                                                           last.createTime);
    } else {
        (void)PublicNumberProvider::updatePublicInfoDescriptionWithSendId(model_.sendId);
    }
}

void PublicNumberDetailController::backNormalMode() {
    if (cancelButton_) cancelButton_->setHidden(true);
    if (confirmButton_) confirmButton_->setHidden(true);
    if (backButton()) backButton()->setHidden(false);
    messages_ = tempMessages_;
    if (table_) table_->reloadData();
    deleteMessages_.clear();
    tempMessages_.clear();
}
