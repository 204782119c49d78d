#pragma once
// One page of the gesture settings grid: up to nine tiles in three rows of three. The add
// tile takes the first slot of the first page; gesture i of the library's list takes
// overall slot i + 1. A page switches its tiles' delete mode together, asks before a
// deletion and then rebuilds itself or, when a page disappears, the whole grid.
// Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/controls/TouchableView.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform
class Gesture;
class GestureScrollView;

class DeleteDelegate {
public:
    virtual ~DeleteDelegate() = default;
    // The button's tag is the tile's gesture's index in the list.
    virtual void onDeletePressed(platform::Button& sender) = 0;
};

class GestureSinglePersonView : public platform::View, public ViewTouchDelegate {
public:
    using View::View;
    std::string className() const override { return isAdd_ ? "GestureAddTile" : "GestureSinglePersonView"; }

    static std::shared_ptr<GestureSinglePersonView> initWithGesture(const std::shared_ptr<Gesture>& gesture,
                                                                    const platform::Rect& frame, int index);
    static std::shared_ptr<GestureSinglePersonView> initWithAdd(const platform::Rect& frame);
    // The side of the picture of a tile of that size.
    static double pictureSide(const platform::Size& tile);

    void onViewTouch() override;
    void buttonPressed();
    void addGesture();
    void showDeleteButton();
    void hideDeleteButton();

    bool isAdd() const { return isAdd_; }
    bool isEditing() const { return isEditing_; }
    const std::shared_ptr<Gesture>& gesture() const { return gesture_; }
    const std::shared_ptr<platform::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<platform::Button>& addButton() const { return addButton_; }
    const std::shared_ptr<platform::ImageView>& disabledAddImage() const { return disabledImage_; }
    const std::shared_ptr<platform::Label>& addLabel() const { return addLabel_; }
    const std::shared_ptr<TouchableView>& touchView() const { return touch_; }
    void setDeleteDelegate(std::weak_ptr<DeleteDelegate> d) { deleteDelegate_ = std::move(d); }

private:
    bool isAdd_ = false;
    bool isEditing_ = false;
    int actionKey_ = 0;
    std::shared_ptr<Gesture> gesture_;
    std::shared_ptr<platform::Button> deleteButton_, addButton_;
    std::shared_ptr<platform::ImageView> disabledImage_;
    std::shared_ptr<platform::Label> addLabel_;
    std::shared_ptr<TouchableView> touch_;
    std::weak_ptr<DeleteDelegate> deleteDelegate_;
};

class GestureSinglePageView : public platform::View, public DeleteDelegate {
public:
    static constexpr int kTilesPerPage = 9;

    using View::View;
    std::string className() const override { return "GestureSinglePageView"; }
    static std::shared_ptr<GestureSinglePageView> initWithPageNumberFrameEditMode(int pageNumber,
                                                                                  const platform::Rect& frame,
                                                                                  bool editMode);

    void setData();
    void addDeleteBtn();
    void hideDeleteBtn();
    void onDeletePressed(platform::Button& sender) override;
    // A confirmed deletion of gesture index (the alert's "Ok").
    void deleteGestureAt(int index);

    int pageNumber() const { return pageNumber_; }
    void setParentView(std::weak_ptr<GestureScrollView> parent) { parentView_ = std::move(parent); }
    const std::vector<std::shared_ptr<GestureSinglePersonView>>& gestureButtons() const { return gestureButtons_; }

private:
    int pageNumber_ = 0;
    std::vector<std::shared_ptr<Gesture>> gestureCustomList_;
    std::weak_ptr<GestureScrollView> parentView_;
    std::vector<std::shared_ptr<GestureSinglePersonView>> gestureButtons_;
};
