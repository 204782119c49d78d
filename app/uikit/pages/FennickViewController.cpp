/*
 * Builds the standard page, keeps hold of its header parts and moves pages within a navigation
 * controller. loadView puts the background and then the header into a root view, and installHeader
 * stores the parts that setSkin and setHeaderTitle later work on. The title doubles as the page's
 * identity, so changing it also changes which pages showInNavigationController takes for the same
 * one.
 */
#include "app/uikit/pages/FennickViewController.h"

#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/AppContext.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

FennickViewController::FennickViewController(PageView kind) : kind_(kind), headerTitle_(platform::L("Settings")) {}

// Asking isViewLoaded first keeps view() from building a whole page during destruction just to
// unbind it.
FennickViewController::~FennickViewController() {
    // A destroyed page's views are never re-skinned.
    if (isViewLoaded()) SkinHandler::removeRecursively(SkinHost(view()));
}

void FennickViewController::loadView() {
    if (kind_ == PageView::Own) {
        platform::ViewController::loadView();
        return;
    }
    auto root = std::make_shared<platform::View>(
        platform::Rect{0, 0, screenWidth(), applicationFrameHeight() + headerBarTopOffset()});
    // The root has to be in place before installHeader, which adds the bar to view().
    setView(root);

    // The deficit moves the top up and adds the same amount to the height, so the bottom stays at
    // the screen's height. With an offset of 20 and a deficit of 88 on a 480 point screen, y is
    // -68 and the height 548, ending at 480.
    auto background = std::make_shared<platform::View>(
        platform::Rect{0, headerBarTopOffset() - smallScreenHeightDeficit(), screenWidth(),
                       screenHeight() - headerBarTopOffset() + smallScreenHeightDeficit()});
    background->setBackgroundColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
        std::string("FennickViewController_background_color")));
    root->addSubview(background);

    installHeader(standardHeader());

    setSkin();
}

PageHeaderParts FennickViewController::standardHeader() {
    PageHeaderParts parts;
    parts.title = headerTitle_;
    // The header lives in the page's view, so the page outlives its actions' calls only
    // through a weak link.
    std::weak_ptr<FennickViewController> weak = std::static_pointer_cast<FennickViewController>(shared_from_this());
    parts.onBack = [weak] {
        if (auto self = weak.lock()) self->gotoBack();
    };
    return parts;
}

PageHeaderViews FennickViewController::installHeader(const PageHeaderParts& parts, platform::View* parent) {
    auto views = PageHeader::build(SkinHost(this), parts);
    (parent ? parent : view().get())->addSubview(views.bar);
    headerBar_ = views.bar;
    titleLabel_ = views.title;
    backButton_ = views.back;
    headerButtons_ = views.buttons;
    // Parts without a title leave the page's title, and so its identity, as it was.
    if (parts.title) headerTitle_ = *parts.title;
    return views;
}

void FennickViewController::setSkin() {
    SkinHost host(this);
    // A page that has installed no header has nothing to bind, so the call returns early.
    if (!headerBar_ || !titleLabel_ || !backButton_) return;
    WithSkin::setSkinStyleWithHostForStyle(*headerBar_, host, std::string("defaultHeaderView_style"));
    WithSkin::setSkinStyleWithHostForStyle(*titleLabel_, host, std::string("defaultUILabel_style"));
    WithSkin::setSkinStyleWithHostForStyle(*backButton_, host, std::string("default_backButton_style"));
}

void FennickViewController::setHeaderTitle(const std::string& title) {
    headerTitle_ = title;
    if (titleLabel_) titleLabel_->setText(title);
}

void FennickViewController::gotoBack() {
    if (auto nav = AppContext::get().navigationController()) nav->popViewController(true);
}

void FennickViewController::showInNavigationController(const std::shared_ptr<platform::NavigationController>& nav) {
    if (!nav) return;
    auto visible = nav->visibleViewController();
    auto fennick = std::dynamic_pointer_cast<FennickViewController>(visible);
    if (fennick && fennick->controllerId() == controllerId()) return;
    // A page presented over the controller goes first.
    if (visible && visible->navigationController() != nav)
        if (auto presenter = visible->presentingViewController()) presenter->dismissViewController(false, [] {});
    // The page found in the stack is the one shown; this object is then not used. Returning
    // straight after the pop also ends the walk before it could go on over a changed stack.
    for (auto& page : nav->viewControllers()) {
        auto f = std::dynamic_pointer_cast<FennickViewController>(page);
        if (f && f->controllerId() == controllerId()) {
            nav->popToViewController(page, true);
            return;
        }
    }
    // shared_from_this needs the page to be owned by a shared pointer already, so a page made on
    // the stack cannot be shown.
    nav->pushViewController(std::static_pointer_cast<FennickViewController>(shared_from_this()), true);
}
