#pragma once
// The notice for numbers that cannot take part in the data-traffic activity because they
// look like business lines: a picture, two lines and an explanation under the wallet's
// header bar; back is its only action. Screens under 548 points scroll. Main thread.
#include <memory>
#include <string>

#include "app/account/ui/topsection/VoipTopSectionHeaderBar.h"
#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class ImageView;
}  // namespace platform
class VoipScrollView;

class FlowBusinessFailViewController : public FennickViewController, public VoipTopSectionHeaderBarProtocol {
public:
    FlowBusinessFailViewController() : FennickViewController(PageView::Own) {}
    static constexpr double kContentHeight = 548;

    std::string className() const override { return "FlowBusinessFailViewController"; }
    void viewDidLoad() override;
    void gotoBack() override;

    const std::shared_ptr<VoipScrollView>& frontView() const { return frontView_; }
    const std::shared_ptr<VoipTopSectionHeaderBar>& headBar() const { return headBar_; }
    const std::shared_ptr<platform::ImageView>& picture() const { return picture_; }

private:
    std::shared_ptr<VoipScrollView> frontView_;
    std::shared_ptr<VoipTopSectionHeaderBar> headBar_;
    std::shared_ptr<platform::ImageView> picture_;
};
