/*
 * Builds the tiles of one grid page and carries out what is done on them. Tapping a gesture tile
 * opens the editor for that gesture, and tapping the add tile opens an empty one; both do nothing
 * in delete mode. A delete button reports to its page through a weak delegate, with the gesture's
 * list index in its tag. The page asks for confirmation, removes the gesture from the shared
 * library by name and reads the list again. It then redraws itself, has its parent grid rebuilt,
 * or announces that no gesture is left.
 */
#include "app/gesture/ui/pages/GestureSinglePageView.h"

#include <algorithm>
#include <cmath>

#include "app/contacts/Person.h"
#include "app/contacts/PersonDBA.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/gesture/Gesture.h"
#include "app/gesture/GestureModel.h"
#include "app/gesture/GestureRecognizer.h"
#include "app/gesture/GestureUtility.h"
#include "app/gesture/ui/pages/GestureEditViewController.h"
#include "app/gesture/ui/pages/GesturePageNotifications.h"
#include "app/gesture/ui/pages/GestureSettingsViewController.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

// The fallback applies when the resource manager has no colour for the style.
platform::Color skinColor(const char* style, platform::Color fallback) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(fallback);
}

// Used for the add tile's label and for the name under a photo; hideDeleteButton() also needs it
// to undo the grey of delete mode.
constexpr const char* kAddTextColour = "GestureEditViewController_addGestureButtonText_color";

std::shared_ptr<platform::Label> tileLabel(const platform::Rect& frame, double size, const char* colour) {
    auto l = std::make_shared<platform::Label>(frame);
    l->setFont(platform::Font::systemFont(size));
    l->setTextAlignment(platform::TextAlignment::Center);
    l->setBackgroundColor(platform::Color::clearColor());
    l->setTextColor(skinColor(colour, platform::Color::darkGrayColor()));
    // A long name or number is drawn smaller to show whole under the narrow photo.
    l->setAdjustsFontSizeToFitWidth(true);
    return l;
}

// A tile is a plain view, so the navigation controller comes from the app context. If there is
// none, nothing is opened.
void pushEditor(const std::shared_ptr<GestureEditViewController>& editor) {
    if (auto navigation = AppContext::get().navigationController()) navigation->pushViewController(editor, true);
}

}  // namespace

// ---- tiles

double GestureSinglePersonView::pictureSide(const platform::Size& tile) {
    // Leaves room for the name line (18) and the number line (15), then takes off a margin of 11
    // on both sides. A tile 93 wide and 115 high gives min(93, 82) - 22 = 60. The labels then run
    // from 70 to 103, inside the tile.
    return std::min(tile.width, tile.height - 18 - 15) - 22;
}

// Subviews are added from back to front, and the order matters: photo, badge, drawing and labels
// lie under the touch view, and the delete button lies above it so that it gets its own taps. The
// gesture must not be null, as its name is read at once.
std::shared_ptr<GestureSinglePersonView> GestureSinglePersonView::initWithGesture(
    const std::shared_ptr<Gesture>& gesture, const platform::Rect& frame, int index) {
    auto tile = std::make_shared<GestureSinglePersonView>(frame);
    tile->gesture_ = gesture;
    tile->isAdd_ = false;
    const double s = pictureSide(frame.size);
    const std::string& name = gesture->name();
    const int32_t personID = GestureUtility::getPersonIDWithAction(name, tile->actionKey_);

    auto photo = std::make_shared<platform::ImageView>(platform::Rect{11, 0, s, s});
    auto image = Person::getImageByRecordID(personID);
    // A person without a picture of their own gets the default one that carries no name; the name
    // stands in the label below.
    photo->setImage(image ? image : PersonDBA::getDefaultImageWithoutNameByPersonID(personID));
    tile->addSubview(photo);
    auto badge = std::make_shared<platform::ImageView>(platform::Rect{11, s - 24, 24, 24});
    badge->setImage(ZVDialerResourceManager::getImage("shoushi-bg@2x.png"));
    tile->addSubview(badge);
    // Same frame as the badge, so the drawn gesture lies on it in the photo's lower left corner.
    // With a side of 60 both run from 36 to 60 in height.
    auto thumbnail = std::make_shared<platform::ImageView>(platform::Rect{11, s - 24, 24, 24});
    thumbnail->setImage(gesture->convertToImage());
    tile->addSubview(thumbnail);

    auto nameLabel = tileLabel({11, s + 10, s, 18}, 14, kAddTextColour);
    nameLabel->setText(GestureUtility::getName(name));
    tile->addSubview(nameLabel);
    auto numberLabel = tileLabel({11, s + 28, s, 15}, 12, "GestureEditViewController_gestureNameButtonText_color");
    numberLabel->setText(GestureUtility::getPhoneNumber(name));
    tile->addSubview(numberLabel);

    // Covers the whole tile, so a tap on the photo or on a label reaches onViewTouch().
    tile->touch_ = std::make_shared<TouchableView>(platform::Rect{0, 0, frame.size.width, frame.size.height});
    tile->touch_->setDelegate(std::weak_ptr<ViewTouchDelegate>(tile));
    tile->addSubview(tile->touch_);

    // Centred, to within half a point, on the photo's top right corner, and so partly above the
    // tile's upper edge.
    tile->deleteButton_ = std::make_shared<platform::Button>(platform::Rect{11 + s - 14, -14, 29, 29});
    tile->deleteButton_->setBackgroundImage(ZVDialerResourceManager::getImage("local_skin_item_delete@2x.png"),
                                            platform::ControlState::Normal);
    // onDeletePressed() reads this tag as the position in the gesture list, which is one less than
    // the tile's slot in the grid.
    tile->deleteButton_->setTag(index);
    // The tile owns the button, so the button's action holds the tile weakly.
    std::weak_ptr<GestureSinglePersonView> weak = tile;
    tile->deleteButton_->addAction(
        [weak](platform::Control& button, const platform::Event*) {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->deleteDelegate_.lock()) d->onDeletePressed(static_cast<platform::Button&>(button));
        },
        platform::ControlEvents::TouchUpInside);
    // Tiles start outside delete mode; a page built in edit mode calls showDeleteButton()
    // afterwards.
    tile->deleteButton_->setHidden(true);
    platform::ReviewExemptions::exempt(tile->deleteButton_, platform::kReviewBounds | platform::kReviewOverlay,
                                       "the design puts the delete button on the photo's corner, over the tile's edge");
    tile->addSubview(tile->deleteButton_);
    return tile;
}

// This tile has no gesture, touch view or delete button; a full-size button takes its taps. That
// is why the methods shared by both kinds of tile check those pointers or isAdd_.
std::shared_ptr<GestureSinglePersonView> GestureSinglePersonView::initWithAdd(const platform::Rect& frame) {
    auto tile = std::make_shared<GestureSinglePersonView>(frame);
    tile->isAdd_ = true;
    const double s = pictureSide(frame.size);
    auto picture = std::make_shared<platform::ImageView>(platform::Rect{11, 0, s, s});
    picture->setImage(ZVDialerResourceManager::getImage("add_normal@2x.png"));
    tile->addSubview(picture);
    // Lies exactly over the normal picture and stays hidden until delete mode, so changing the
    // look means showing or hiding one view.
    tile->disabledImage_ = std::make_shared<platform::ImageView>(platform::Rect{11, 0, s, s});
    tile->disabledImage_->setImage(ZVDialerResourceManager::getImage("add_disable@2x.png"));
    tile->disabledImage_->setHidden(true);
    tile->addSubview(tile->disabledImage_);
    tile->addLabel_ = tileLabel({11, s + 10, s, 18}, 14, kAddTextColour);
    tile->addLabel_->setText(platform::L("Add a gesture"));
    tile->addSubview(tile->addLabel_);
    tile->addButton_ = std::make_shared<platform::Button>(platform::Rect{0, 0, frame.size.width, frame.size.height});
    std::weak_ptr<GestureSinglePersonView> weak = tile;
    tile->addButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->addGesture();
        },
        platform::ControlEvents::TouchUpInside);
    platform::ReviewExemptions::exempt(tile->addButton_, platform::kReviewCovered,
                                       "the design's delete buttons of the row below reach over the tile's lower edge");
    tile->addSubview(tile->addButton_);
    return tile;
}

// In delete mode a tap beside the delete button does not open the editor.
void GestureSinglePersonView::onViewTouch() {
    if (!isEditing_) buttonPressed();
}

void GestureSinglePersonView::buttonPressed() {
    // Null on the add tile, which has nothing to edit.
    if (!gesture_) return;
    auto editor = GestureEditViewController::initWithGestureName(gesture_->name());
    editor->setSignedContact(true);
    editor->setIsEditGesture(true);
    pushEditor(editor);
}

// The add button stays enabled in delete mode, so the tap is turned away here.
void GestureSinglePersonView::addGesture() {
    if (isEditing_) return;
    pushEditor(GestureEditViewController::init());
}

// Serves both kinds of tile: a gesture tile gets its delete button, the add tile its disabled
// picture and grey text. isEditing_ is what blocks the taps, so it is set for both.
void GestureSinglePersonView::showDeleteButton() {
    isEditing_ = true;
    if (deleteButton_) deleteButton_->setHidden(false);
    if (isAdd_) {
        disabledImage_->setHidden(false);
        addLabel_->setTextColor(skinColor("defaultTextGray_color", platform::Color::lightGrayColor()));
    }
}

// Undoes each step of showDeleteButton(), including the add label's colour.
void GestureSinglePersonView::hideDeleteButton() {
    isEditing_ = false;
    if (deleteButton_) deleteButton_->setHidden(true);
    if (isAdd_) {
        disabledImage_->setHidden(true);
        addLabel_->setTextColor(skinColor(kAddTextColour, platform::Color::darkGrayColor()));
    }
}

// ---- pages

std::shared_ptr<GestureSinglePageView> GestureSinglePageView::initWithPageNumberFrameEditMode(
    int pageNumber, const platform::Rect& frame, bool editMode) {
    // setData() calls shared_from_this(), so the page must be owned by a shared_ptr first. Delete
    // mode comes after it because it works on the tiles that setData() has made.
    auto page = std::make_shared<GestureSinglePageView>(frame);
    page->pageNumber_ = pageNumber;
    page->setData();
    if (editMode) page->addDeleteBtn();
    return page;
}

// Rebuilds the page from the library and can be called again at any time. The new tiles are
// outside delete mode, so a caller that wants the mode kept calls addDeleteBtn() afterwards.
void GestureSinglePageView::setData() {
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    // Without this the removed tiles would stay in the list and still be switched by
    // addDeleteBtn() and hideDeleteBtn().
    gestureButtons_.clear();
    gestureCustomList_ = GestureModel::getShareInstance()->mGestureRecognier()->getGestureList();
    const int count = int(gestureCustomList_.size());
    // Keeps 15 free above the rows and at least 28 below them. A page 390 high gives floor(347 /
    // 3) = 115, with rows starting at 15, 130 and 245 and ending at 360.
    const double r = std::floor((bounds().size.height - 15 - 28) / 3);
    // Three columns with four gaps of 10: a 320 wide screen gives about 93.3 per tile, and the
    // last column ends at 310.
    const double w = (screenWidth() - 40) / 3;
    auto self = std::static_pointer_cast<GestureSinglePageView>(shared_from_this());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // The slot counted over all pages. Slot 0 is the add tile and slot i holds gesture i -
            // 1. With 10 gestures, page 1 starts at slot 9 with gesture 8, shows gesture 9 in slot
            // 10 and leaves the rest empty.
            const int i = pageNumber_ * kTilesPerPage + row * 3 + column;
            const platform::Rect frame{(w + 10) * column + 10, r * row + 15, w, r};
            std::shared_ptr<GestureSinglePersonView> tile;
            if (i == 0) {
                tile = GestureSinglePersonView::initWithAdd(frame);
            } else if (i <= count) {
                tile = GestureSinglePersonView::initWithGesture(gestureCustomList_[size_t(i - 1)], frame, i - 1);
                // Weak, because the page owns its tiles.
                tile->setDeleteDelegate(std::weak_ptr<DeleteDelegate>(self));
            } else {
                continue;
            }
            addSubview(tile);
            gestureButtons_.push_back(tile);
        }
}

void GestureSinglePageView::addDeleteBtn() {
    for (const auto& tile : gestureButtons_) tile->showDeleteButton();
}

void GestureSinglePageView::hideDeleteBtn() {
    for (const auto& tile : gestureButtons_) tile->hideDeleteButton();
}

// The index is copied out of the tag before the alert opens. The page is held weakly, as it may be
// gone by the time the alert is answered; the answer then has no effect.
void GestureSinglePageView::onDeletePressed(platform::Button& sender) {
    const int index = sender.tag();
    std::weak_ptr<GestureSinglePageView> weak = std::static_pointer_cast<GestureSinglePageView>(shared_from_this());
    DefaultUIAlertViewHandler::showAlertView(platform::L("delete prompt"), std::nullopt, platform::L("Cancel"),
                                             platform::L("Ok"), [weak, index] {
                                                 if (auto self = weak.lock()) self->deleteGestureAt(index);
                                             });
}

void GestureSinglePageView::deleteGestureAt(int index) {
    // Checks the index against the copy of the list from which this page's tiles were made; one
    // out of range is dropped without a message.
    if (index < 0 || index >= int(gestureCustomList_.size())) return;
    // A rebuild of the grid removes this page.
    auto keep = shared_from_this();
    auto recognizer = GestureModel::getShareInstance()->mGestureRecognier();
    if (!recognizer->removeGesture(gestureCustomList_[size_t(index)]->name()))
        DefaultUIAlertViewHandler::showAlertView(platform::L("Failed to delete the gesture"), std::nullopt);
    // Read again from the library instead of erasing locally, so after a failed removal the
    // gesture is still counted and still shown.
    gestureCustomList_ = recognizer->getGestureList();
    const int n = int(gestureCustomList_.size());
    // The number of gestures left (not 0 as the old page stored).
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kHowMuchGestures, n);
    // The settings page answers this by leaving edit mode and building a new grid, so this page
    // does not redraw itself.
    if (n == 0) {
        platform::NotificationCenter::defaultCenter().post(N_GESTURE_NOGESTURE);
        return;
    }
    // Redrawing this page alone is enough if it is the last one and the page count has not
    // changed. On an earlier page, tiles of later pages have to move up. A remainder of 8 means a
    // page has just vanished: going from 9 gestures to 8 takes the grid from two pages to one, so
    // the grid is rebuilt even when the deletion was on page 0.
    if (n / kTilesPerPage == pageNumber_ && n % kTilesPerPage != 8) {
        setData();
        // The user is still in delete mode, but setData() has just made tiles without it.
        addDeleteBtn();
    } else if (auto parent = parentView_.lock()) {
        // Set before the rebuild, which builds its pages according to this flag, so the delete
        // buttons stay visible.
        parent->setIsEdit(true);
        parent->loadScrollView();
    }
}
