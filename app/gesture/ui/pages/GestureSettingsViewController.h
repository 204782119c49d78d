#pragma once
// The gesture settings page: the on/off switch of gesture dialling and, while it is on, a
// paged grid of tiles (the add tile, then one tile per saved gesture, nine to a page). The
// header's right button puts the grid in delete mode ("Edit" / "Done"). Main thread.
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/pages/FennickViewController.h"
#include "platform/ui/ScrollView.h"

namespace platform {
class Switch;
}
class Gesture;
class GestureModel;
class ZVHeaderButton;
class ZVPageController;

// The paged grid: a horizontally paged scroll view of page views and its page control.
class GestureScrollView : public platform::View, public platform::ScrollViewDelegate {
public:
    using View::View;
    std::string className() const override { return "GestureScrollView"; }
    static std::shared_ptr<GestureScrollView> initWithFrameIsEditWithCurrentPage(const platform::Rect& frame,
                                                                                 bool isEdit, int currentPage);

    // Rebuilds pages and page control from the library; a current page past the last page
    // becomes the last page.
    void loadScrollView();
    void loadScrollPersonViews();
    void loadIndexPage(int page);
    void setDeleteBtn(bool show);
    void changePage();
    void pageNumberChange();
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    bool isEdit() const { return isEdit_; }
    void setIsEdit(bool edit) { isEdit_ = edit; }
    int pageNumber() const { return pageNumber_; }
    int currentPage() const { return currentPage_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ZVPageController>& pageController() const { return pageController_; }

private:
    bool isEdit_ = false;
    int pageNumber_ = 1;
    int currentPage_ = 0;
    platform::Rect scrollViewFrame_;
    std::vector<std::shared_ptr<Gesture>> gestureCustomList_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<ZVPageController> pageController_;
};

class GestureSettingsViewController : public FennickViewController {
public:
    GestureSettingsViewController();
    ~GestureSettingsViewController() override;
    std::string className() const override { return "GestureSettingsViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void gotoBack() override;

    void loadData();
    void loadGrid();
    void setSwitch();
    void noGesture();
    void editGestureSettings();
    void updateLocalScrollViewDeleteButtonVisibility();

    bool isEditMode() const { return isEditMode_; }
    const std::shared_ptr<ZVHeaderButton>& editGestureButton() const { return editButton_; }
    const std::shared_ptr<platform::Switch>& gestureSwitch() const { return switch_; }
    const std::shared_ptr<GestureScrollView>& showArea() const { return showArea_; }

private:
    void setEditTitle();

    bool isEditMode_ = false;
    std::shared_ptr<GestureModel> gestureModel_;
    std::vector<std::shared_ptr<Gesture>> gestureCustomList_;
    std::shared_ptr<ZVHeaderButton> editButton_;
    std::shared_ptr<platform::Switch> switch_;
    std::shared_ptr<GestureScrollView> showArea_;
};
