/*
 * Builds the simple home page rows and chooses the footer's wording. A templated row is
 * constructed first and then passes through build, which runs its two hooks. The footer gets its
 * normal text and its record in the factory, and drawView later rewrites the inner label from that
 * record.
 */
#include "app/localservices/ui/HomeRowViews.h"

#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/ui/YPUIView.h"
#include "app/uikit/media/ImageUtils.h"

namespace {

// Text that cannot be read as a colour gives a transparent one.
platform::Color homeRowHex(const char* hex) {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string(hex), platform::Color::clearColor());
}

}  // namespace

// Kept out of the constructor because virtual calls made there would not reach the derived row's
// hooks. A factory hook returning null adds no subview, yet the draw hook still runs.
void BaseRowView::build(const platform::Rect& frame) {
    if (auto item = createViewItemWithFrame(frame)) addSubview(item);
    drawView();
}

SeparatorRowView::SeparatorRowView(const platform::Rect& frame) : platform::View(frame) {
    setBackgroundColor(homeRowHex("#fff8f8f8"));
}

std::shared_ptr<SeparatorRowView> SeparatorRowView::initWithFrame(const platform::Rect& frame,
                                                                  const std::shared_ptr<SectionBase>&,
                                                                  platform::IndexPath) {
    return std::make_shared<SeparatorRowView>(frame);
}

std::shared_ptr<FooterRowView> FooterRowView::initWithFrame(const platform::Rect& frame,
                                                            std::shared_ptr<SectionFooter> data) {
    auto row = std::make_shared<FooterRowView>(frame);
    auto label = std::make_shared<platform::Label>(row->bounds());
    // A missing record or text shows as empty. The text is set directly and not through drawView,
    // so creating a row does not consult the data manager's counter.
    label->setText(data && data->normal ? *data->normal : std::string());
    label->setFont(ypLightFont(12 * ypLayoutScale()));
    label->setTextColor(homeRowHex("#ff757575"));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(homeRowHex("#fff8f8f8"));
    row->addSubview(label);
    row->footer_ = std::move(label);
    // Moved last, since the label text above is still read from it.
    row->sectionFooter_ = std::move(data);
    row->setTag(kTag);
    return row;
}

void FooterRowView::drawView() {
    const std::string normal = sectionFooter_ && sectionFooter_->normal ? *sectionFooter_->normal : std::string();
    const std::string crazy = sectionFooter_ && sectionFooter_->crazy ? *sectionFooter_->crazy : std::string();
    // Ask exactly once per redraw, as the answer depends on a count of the calls. Both choices are
    // named strings, so the reference stays valid.
    const std::string& chosen = UIDataManager::instance().isCrazyScroll() ? crazy : normal;
    footer_->setText(chosen.empty() ? normal : chosen);
}
