/*
 * Shows a list of names in a table that fills the view, and reports the tapped one to a block. The
 * factory builds the table, connects it to the view and can then slide the view up into place.
 * Rows come from the optional list given to setDatas, so the table stays empty until that is set.
 */
#include "app/settings/ui/assistant/FeatureGuideSelectCarrierView.h"

#include "app/settings/ui/assistant/AssistantRows.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

const std::vector<std::string>& FeatureGuideSelectCarrierView::chinaCarriers() {
    static const std::vector<std::string> names{"China Mobile", "China Unicom", "China Telecom"};
    return names;
}

std::shared_ptr<FeatureGuideSelectCarrierView> FeatureGuideSelectCarrierView::initWithFrame(
    const platform::Rect& frame) {
    return initWithFrameNeedAnimation(frame, true);
}

std::shared_ptr<FeatureGuideSelectCarrierView> FeatureGuideSelectCarrierView::initWithFrameNeedAnimation(
    const platform::Rect& frame, bool animate) {
    // The view must be owned by a shared_ptr before the next steps, since the skin host, the
    // table's weak references and animatedShow depend on it.
    auto view = std::make_shared<FeatureGuideSelectCarrierView>(frame);
    view->tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, frame.size.width, frame.size.height},
                                                             platform::TableViewStyle::Plain);
    // An empty footer keeps a plain table from drawing separator lines below the last row.
    view->tableView_->setTableFooterView(std::make_shared<platform::View>());
    WithSkin::setSkinStyleWithHostForStyle(*view->tableView_, SkinHost(view),
                                           std::string("UITableView_withBackground_style"));
    view->tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(view));
    view->tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(view));
    view->addSubview(view->tableView_);
    // Runs after the table is added, so the table moves together with the view.
    if (animate) view->animatedShow();
    return view;
}

void FeatureGuideSelectCarrierView::setDatas(std::optional<std::vector<std::string>> datas) {
    // The list is replaced before the reload, which reads it again; passing no value empties the
    // table.
    datas_ = std::move(datas);
    if (tableView_) tableView_->reloadData();
}

// Slides the view up from below. Only y changes, and the y given at creation is dropped: with an
// application frame height of 460 and a header bar height of 45, the view jumps to y 460 and then
// moves to 45.
void FeatureGuideSelectCarrierView::animatedShow() {
    platform::Rect from = frame();
    from.origin.y = applicationFrameHeight();
    setFrame(from);
    platform::Rect to = from;
    to.origin.y = headerBarHeight();
    // Held weakly, so the animation does not keep a discarded view alive.
    std::weak_ptr<platform::View> weak = std::static_pointer_cast<platform::View>(shared_from_this());
    platform::View::animateWithDuration(kShowDuration, 0, platform::AnimationOption::CurveEaseOut,
                                        [weak, to] {
                                            if (auto v = weak.lock()) v->setFrame(to);
                                        },
                                        {});
}

bool FeatureGuideSelectCarrierView::implements(platform::TableOptional option) const {
    return option == platform::TableOptional::DidSelectRow;
}

int FeatureGuideSelectCarrierView::numberOfRowsInSection(platform::TableView&, int) {
    return datas_ ? static_cast<int>(datas_->size()) : 0;
}

std::shared_ptr<platform::TableViewCell> FeatureGuideSelectCarrierView::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath ip) {
    auto cell =
        std::dynamic_pointer_cast<FennickTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = FennickTableViewCell::initWithStyle(platform::TableViewCellStyle::Default, std::string(kCellIdentifier));
        AssistantRows::colourTexts(cell->textLabel().get(), nullptr);
    }
    // Font and text are set for new and reused cells alike, while the colours are set only at
    // creation.
    cell->textLabel()->setFont(platform::Font::systemFont(16));
    // The entry serves as a localization key here, so the row shows its translation while the
    // selection block gets the entry itself. The at() call relies on the row count being 0 when
    // there is no list.
    cell->textLabel()->setText(platform::L(datas_->at(ip.row)));
    return cell;
}

void FeatureGuideSelectCarrierView::didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    // Ignores a tap whose row no longer fits the list, for example after the list was cleared or
    // shortened.
    if (!datas_ || ip.row < 0 || static_cast<size_t>(ip.row) >= datas_->size()) return;
    // Calls a copy, so the block may replace selectRowBlock_ while it runs; an unset block is
    // skipped.
    if (auto block = selectRowBlock_) block((*datas_)[ip.row]);
}
