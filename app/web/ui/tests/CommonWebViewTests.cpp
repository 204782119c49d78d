#include <cstdlib>

#include "app/web/tests/PageTestSupport.h"
#include "app/presentation/DummyAction.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/ToolbarToast.h"
#include "app/web/ui/CommonWebView.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Rect;
using platform::Value;

namespace {

// Hears every page event the presentation system is told of.
class PageEvents : public DummyAction {
public:
    bool meetActionAnd(int code, const Value& info) const override {
        heard->push_back(std::to_string(code) + " " + (info.size() == 1 ? info.at(0).stringValue() : "?"));
        return false;
    }
    std::shared_ptr<std::vector<std::string>> heard = std::make_shared<std::vector<std::string>>();
};

class CommonWebViewTest : public webtest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        platform::HeadlessWebView::registerDocument("https://svc.test/a", {"A", {}});
        view = CommonWebView::initWithFrame(Rect(0, 0, 320, 455));
    }
    void TearDown() override {
        view.reset();
        PelhamManager::resetForTesting();
        PresentationSystem::resetForTesting();
        PageTest::TearDown();
    }
    platform::HeadlessWebView& web() { return static_cast<platform::HeadlessWebView&>(*view->web_view()); }

    std::shared_ptr<CommonWebView> view;
};

}  // namespace

TEST_F(CommonWebViewTest, LayoutAndStartState) {
    EXPECT_EQ(Rect(143.5, 187.5, 33, 33), view->loadingDissy()->frame());
    EXPECT_EQ(Rect(105.5, 267.5, 109, 35), view->reloadBtn()->frame());
    EXPECT_EQ(Rect(140, 187.5, 39.5, 39.5), view->wifiView()->frame());
    EXPECT_EQ(Rect(0, 237.5, 320, 25), view->reloadLabel()->frame());
    EXPECT_TRUE(view->loadingView()->isHidden());
    EXPECT_TRUE(view->reloadView()->isHidden());
    EXPECT_FALSE(view->hasLoaded());
    EXPECT_FALSE(view->needLoad());
}

TEST_F(CommonWebViewTest, LoadsOnceUntilReloaded) {
    view->loadURL();  // no address: nothing
    settle();
    EXPECT_EQ(0, web().loadsStarted());
    EXPECT_TRUE(view->needLoad());

    view->setUrl_string("https://svc.test/a");
    view->loadURL();
    settle();
    EXPECT_EQ(1, web().loadsStarted());
    EXPECT_EQ(platform::CachePolicy::ReloadIgnoringLocalCache, web().lastRequest().cachePolicy);
    EXPECT_EQ(platform::Duration(30), web().lastRequest().timeout);

    view->setHasLoaded(true);
    view->setNeedLoad(false);
    view->loadURL();
    view->reloadBtn()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    settle();
    EXPECT_EQ(1, web().loadsStarted());
    EXPECT_TRUE(view->needLoad());

    view->reloadURL();
    settle();
    EXPECT_EQ(2, web().loadsStarted());
    EXPECT_FALSE(view->hasLoaded());
}

TEST_F(CommonWebViewTest, VisibilityAndPromptLayouts) {
    view->showLoading();
    EXPECT_TRUE(view->webArea()->isHidden());
    EXPECT_FALSE(view->loadingView()->isHidden());
    ASSERT_TRUE(view->loadingDissy()->animationForKey("rotationAnimation"));
    EXPECT_EQ("transform.rotation.z", view->loadingDissy()->animationForKey("rotationAnimation")->keyPath);
    view->showPage();
    EXPECT_FALSE(view->webArea()->isHidden());
    EXPECT_TRUE(view->loadingView()->isHidden());
    EXPECT_FALSE(view->loadingDissy()->animationForKey("rotationAnimation"));

    const Rect label = view->reloadLabel()->frame(), button = view->reloadBtn()->frame();
    const std::string networkText = view->reloadLabel()->text();
    view->showReload();  // without a lifted prompt: nothing moves
    EXPECT_EQ(label, view->reloadLabel()->frame());
    EXPECT_FALSE(view->reloadView()->isHidden());

    view->showReloadWithText("first");
    view->showReloadWithText("second");
    EXPECT_EQ("second", view->reloadLabel()->text());
    EXPECT_EQ(label.origin.y - 39.5, view->reloadLabel()->frame().origin.y);
    EXPECT_EQ(button.origin.y - 39.5, view->reloadBtn()->frame().origin.y);
    EXPECT_TRUE(view->wifiView()->isHidden());

    view->showReload();
    EXPECT_EQ(label, view->reloadLabel()->frame());
    EXPECT_EQ(button, view->reloadBtn()->frame());
    EXPECT_EQ(networkText, view->reloadLabel()->text());
    EXPECT_FALSE(view->wifiView()->isHidden());
}

TEST_F(CommonWebViewTest, FilesOfThePackageShowWithoutLoadingAndStayInside) {
    char folder[] = "/tmp/dialer-web-package-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string outer = folder, package = outer + "/package";
    ASSERT_TRUE(platform::Files::createDirectories(package));
    platform::Device::setResourcesDirectory(package);
    ASSERT_TRUE(platform::Files::writeFileAtomically(package + "/help.html",
                                                     std::string("<title>Help</title><p>See <a href=x.html>x</a>")));
    ASSERT_TRUE(platform::Files::writeFileAtomically(package + "/../secret.html", std::string("<title>S</title>")));

    view->loadFile("../secret.html");
    view->loadFile("/etc/passwd");
    settle();
    EXPECT_EQ("", web().currentURL());

    view->loadFile("help.html");
    settle();
    EXPECT_EQ("Help", web().title());
    EXPECT_EQ("file://" + package + "/", web().lastRequest().url);
    EXPECT_FALSE(view->needLoad());
    EXPECT_TRUE(view->loadingView()->isHidden());

    platform::Files::remove(outer);
}

TEST_F(CommonWebViewTest, PresentationModeReportsEveryOpening) {
    auto events = std::make_shared<PageEvents>();
    auto toast = std::make_shared<ToolbarToast>();
    toast->setAction(events);
    auto set = std::make_shared<Presentations>();
    set->toasts.push_back(toast);
    auto before = CommonWebView::initWithFrameAndIfPelham(Rect(0, 0, 320, 455), true);
    before->loadURL();  // before the library started: nothing to report to
    PelhamManager::adoptFacadeForTesting(PresentationSystem::sharedInstance());
    PelhamManager::sharedPSInstance()->setNewPresentations(set);

    auto pelham = CommonWebView::initWithFrameAndIfPelham(Rect(0, 0, 320, 455), true);
    pelham->loadURL();  // reported even without an address
    pelham->setUrl_string("https://svc.test/a");
    pelham->setHasLoaded(true);
    pelham->loadURL();
    view->loadURL();  // not in presentation mode
    EXPECT_EQ((std::vector<std::string>{"6 ", "6 https://svc.test/a"}), *events->heard);
}
