#pragma once
// A page: owns a view tree made on first use (loadView, viewDidLoad), goes through the
// appearance cycle (will/did appear, will/did disappear) as containers show and hide it,
// holds child pages, and presents one page modally over itself. Parents hold children and
// a presenting page holds the presented one; views never hold their page, so a page is
// destroyed once no container, presenter or caller holds it. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Responder.h"

namespace platform {

class View;
class Window;
class NavigationController;

class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;
    virtual std::string className() const { return "ViewController"; }

    // The page's view, loaded on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    // Makes the view; the default is a plain view of the screen's application frame.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewDidUnload() {}

    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    // Containers drive the cycle: begin sends will-appear or will-disappear, end the did-
    // matching one. Calls that do not change the state are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Child pages.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }
    // The nearest navigation controller among the parents (or of the presenting page).
    std::shared_ptr<NavigationController> navigationController() const;

    // Modal presentation: the presented page's view covers the presenter's window, moving
    // up from the bottom over kPresentDuration when animated; the completion runs when it
    // stands (on the fake clock in tests). One presented page at a time: presenting while
    // another shows does nothing but run nothing.
    static constexpr double kPresentDuration = 0.3;
    void presentViewController(const std::shared_ptr<ViewController>& page, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the page this one presents, or, when it presents none, this page from its
    // presenter.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }

    // Touches the view does not handle go to the page, then to the view's superview.
    std::shared_ptr<Responder> nextResponder() const override;

protected:
    // The pages the appearance cycle is passed on to; all loaded children by default.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const;
    // Gives up the page (for container subclasses).
    void detachChild(const ViewController* child);
    void attachChild(const std::shared_ptr<ViewController>& child);

private:
    std::shared_ptr<View> view_;
    std::string title_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool presentationRunning_ = false;
};

}  // namespace platform
