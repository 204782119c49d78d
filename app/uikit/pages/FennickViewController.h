#pragma once
// The base of every page of the application. Its standard view is a header bar across the
// top with a centred title and a back button that pops the page, all bound to skin styles
// under the page; a page that builds its own view draws its header with installHeader (the
// one header component, PageHeader), or has none. Two pages with the same title are the
// same page (controllerId). A destroyed page drops every skin binding made under it.
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/controls/PageHeader.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Label;
class NavigationController;
}  // namespace platform

class HeaderBar;
class ZVHeaderButton;

class FennickViewController : public platform::ViewController {
public:
    // What loadView makes: the standard page (background, header with title and back
    // button), or a plain view that the page fills itself (then it draws any header with
    // installHeader).
    enum class PageView { Standard, Own };

    explicit FennickViewController(PageView kind = PageView::Standard);
    ~FennickViewController() override;
    std::string className() const override { return "FennickViewController"; }

    void loadView() override;
    // Binds the header's styles; subclasses may call it again.
    virtual void setSkin();

    const std::string& headerTitle() const { return headerTitle_; }
    void setHeaderTitle(const std::string& title);
    const std::string& controllerId() const { return headerTitle_; }

    const std::shared_ptr<HeaderBar>& headerBar() const { return headerBar_; }
    const std::shared_ptr<ZVHeaderButton>& backButton() const { return backButton_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

    // The standard page's header: the page's title, centred, and the back button running
    // gotoBack. A page adds its own header buttons by extending it.
    virtual PageHeaderParts standardHeader();
    // The header's buttons besides the back button, in the header's order.
    const std::vector<std::shared_ptr<ZVHeaderButton>>& headerButtons() const { return headerButtons_; }

    // The back button's action: pops the application's top page, animated.
    virtual void gotoBack();
    // Brings this page up in the controller: nothing when the visible page is the same
    // page, back to a same page deeper in the stack, else pushed.
    void showInNavigationController(const std::shared_ptr<platform::NavigationController>& navigation);

    // Builds the header through the one header component and adds it to `parent` (the
    // page's view when null); the bar, title and back button become the page's.
    PageHeaderViews installHeader(const PageHeaderParts& parts, platform::View* parent = nullptr);

private:
    PageView kind_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::string headerTitle_;
    std::shared_ptr<ZVHeaderButton> backButton_;
    std::shared_ptr<HeaderBar> headerBar_;
    std::vector<std::shared_ptr<ZVHeaderButton>> headerButtons_;
};
