#include "app/shell/standins/ContactViewController.h"

#include "app/shell/standins/AllViewController.h"
#include "app/contactlist/FilterContactResultListView.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/View.h"

ContactViewController::ContactViewController() { setTitle("ContactViewController"); }

void ContactViewController::loadView() {
    const double height = applicationFrameHeight() - 50 + headerBarTopOffset();
    setView(std::make_shared<platform::View>(platform::Rect{0, 0, screenWidth(), height}));
}

void ContactViewController::viewDidLoad() {
    all_ = std::make_shared<AllViewController>();
    addChildViewController(all_);
    view()->addSubview(all_->view());
    filter_ = FilterContactResultListView::initWithFrame(view()->bounds());
    filter_->setHidden(true);
    view()->addSubview(filter_);
}
