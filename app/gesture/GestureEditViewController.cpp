/*
 * Shows the stroke the gesture model last kept as a centred thumbnail with a note under it. The
 * maker takes the points before the view exists, and viewDidLoad turns them into a one-stroke
 * gesture to draw.
 */
#include "app/gesture/GestureEditViewController.h"

#include "app/gesture/Gesture.h"
#include "app/gesture/GestureModel.h"
#include "app/uikit/controls/HeaderBar.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<GestureEditViewController> GestureEditViewController::initWithGesturePic() {
    auto page = std::make_shared<GestureEditViewController>();
    // The points are copied, so a later missed stroke stored in the model does not change an open
    // page.
    page->points_ = GestureModel::getShareInstance()->pointArray();
    page->setHeaderTitle(platform::L("Add a gesture"));
    return page;
}

void GestureEditViewController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    const platform::Size size = view()->bounds().size;
    const double top = headerBar() ? headerBar()->frame().size.height : 0;
    auto gesture = Gesture::initWithGesture("input");
    auto stroke = std::make_shared<Strokie>();
    stroke->setPointsArray(points_);
    gesture->addStrokieToGesture(stroke);
    const double side = 160;
    auto picture = std::make_shared<platform::ImageView>(platform::Rect{(size.width - side) / 2, top + 40, side, side});
    // A stroke of one point or none has no thumbnail: the image is then null and only the note has
    // content.
    picture->setImage(gesture->convertToImage());
    view()->addSubview(picture);
    auto note = std::make_shared<platform::Label>(platform::Rect{20, top + 60 + side, size.width - 40, 60});
    note->setNumberOfLines(0);
    note->setTextAlignment(platform::TextAlignment::Center);
    note->setText("The gesture editor is not built yet: this page only shows the stroke.");
    view()->addSubview(note);
}
