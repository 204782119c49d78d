/*
 * Builds a tab page that hosts the all-contacts list as a child under a title label. The list is
 * made in viewDidLoad and refreshed there and again at each appearance; until then all_ is null,
 * which viewWillAppear and filterView both allow for.
 */
#include "app/shell/standins/ContactViewController.h"

#include "app/contactlist/FilterContactResultListView.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

ContactViewController::ContactViewController() { setTitle("ContactViewController"); }

void ContactViewController::loadView() {
    // A frame height of 548 and a top offset of 20 give a page 518 high.
    const double height = applicationFrameHeight() - 50 + headerBarTopOffset();
    setView(std::make_shared<platform::View>(platform::Rect{0, 0, screenWidth(), height}));
}

void ContactViewController::viewDidLoad() {
    // shared_from_this needs the page to be owned by a shared_ptr already, so this cannot move to
    // the constructor.
    auto me = std::static_pointer_cast<ContactViewController>(shared_from_this());
    // Equal margins of 85 keep the label centred: a screen 320 wide leaves it 150.
    titleBar_ = std::make_shared<platform::Label>(
        platform::Rect{85, headerBarTopOffset(), screenWidth() - 170, headerBarHeight() - headerBarTopOffset()});
    // The skin style goes on first, so the alignment and font set after it win over whatever it
    // set.
    SkinHandler::setSkinStyleForViewWithHost("defaultUILabel_style", *titleBar_, SkinHost(view()));
    titleBar_->setTextAlignment(platform::TextAlignment::Center);
    titleBar_->setFont(platform::Font::systemFont(19));
    titleBar_->setText(platform::L("Contact_"));
    view()->addSubview(titleBar_);
    all_ = std::make_shared<AllViewController>();
    // The list gets its parent, delegate and title bar before its view is asked for below.
    all_->setParentViewController1(me);
    // The delegate is weak because the page owns the list; a strong one would make a cycle.
    all_->setRestoreViewLocationDelegate(std::weak_ptr<RestoreViewLocation>(me));
    all_->setParentTitleBar(titleBar_);
    addChildViewController(all_);
    view()->addSubview(all_->view());
    // The root page loads this page once the start-up load has ended: show its contacts.
    all_->refreshView();
}

void ContactViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (!all_) return;
    all_->refreshView();
    all_->clearSectionIndexView();
}

std::shared_ptr<FilterContactResultListView> ContactViewController::filterView() const {
    return all_ ? all_->contactsDisplayViewWithNoAZScrollist() : nullptr;
}
