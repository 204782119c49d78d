#pragma once
// The gesture editor: the user draws one stroke on the board, chooses a contact's number
// (or has it fixed by the opener) and saves; the library stores the stroke under the
// gesture name of that number. Until the first save a demo draws a circle over the board
// and assigns a sample contact. Opened from the settings page's tiles, the action picker
// and the dial pad's unrecognised-gesture bar (with that stroke on the board).
// Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/gesture/Gesture.h"
#include "app/gesture/ui/pages/GestureInputView.h"
#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class Button;
class Image;
class Label;
class ShapeLayer;
class View;
struct Notification;
}  // namespace platform
class ContactCacheDataModel;
class GestureModel;
class ZVHeaderButton;

class GestureEditViewController : public FennickViewController, public GestureInputDelegate {
public:
    static constexpr size_t kMinimumPoints = 16;
    static constexpr float kUsedScore = 0.45f;
    static constexpr double kCircleSeconds = 5;
    static constexpr double kBoardHeight = 220;

    GestureEditViewController();
    ~GestureEditViewController() override;
    std::string className() const override { return "GestureEditViewController"; }

    // A new gesture, chosen contact.
    static std::shared_ptr<GestureEditViewController> init();
    // A new gesture from the dial pad's last unrecognised stroke.
    static std::shared_ptr<GestureEditViewController> initWithGesturePic();
    // The gesture of that name (its contact and number).
    static std::shared_ptr<GestureEditViewController> initWithGestureName(const std::string& name);

    // Set by the opener before the page shows.
    bool signedContact() const { return signedContact_; }
    void setSignedContact(bool fixed) { signedContact_ = fixed; }
    bool isEditGesture() const { return isEditGesture_; }
    void setIsEditGesture(bool edit) { isEditGesture_ = edit; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    // GestureInputDelegate.
    void beginDraw() override;
    void didFinishDraw() override;

    void gestureActionPick();
    void saveButtonClicked();
    void cancelButtonClicked() { gotoBack(); }
    // A gesture name from the person picker or the demo.
    void reloadPerson(const std::string& name);
    // Points put on the board by code (checked at once); none changes nothing.
    void reloadGesture(const std::optional<GesturePoints>& points);

    // The first-use demo.
    void demo();
    void drawCircle();
    void drawHand();
    void animationDidStop(bool finished);
    void stopDemo();

    const std::optional<std::string>& gestureKey() const { return gestureKey_; }
    bool hasAddedContact() const { return hasAddedContact_; }
    bool hasAddedGesture() const { return hasAddedGesture_; }
    bool hasFinishedDemo() const { return hasFinishedDemo_; }
    bool isFromKeyboard() const { return isFromKeyboard_; }
    const GesturesResults& result() const { return result_; }
    const std::shared_ptr<ZVHeaderButton>& saveBtn() const { return saveBtn_; }
    const std::shared_ptr<platform::Label>& validateLabel() const { return validateLabel_; }
    const std::shared_ptr<platform::Label>& promptLabel() const { return promptLabel_; }
    const std::shared_ptr<platform::Label>& gestureLabel() const { return gestureLabel_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::Label>& numberLabel() const { return numberLabel_; }
    const std::shared_ptr<platform::Button>& addContactBtn() const { return addContactBtn_; }
    const std::shared_ptr<platform::View>& noContactView() const { return noContactView_; }
    const std::shared_ptr<GestureInputView>& mInputGestureView() const { return board_; }
    const std::shared_ptr<platform::ShapeLayer>& circle() const { return circle_; }
    const std::shared_ptr<platform::View>& circleHandView() const { return circleHandView_; }
    const std::shared_ptr<ContactCacheDataModel>& contactItem() const { return contactItem_; }
    double boardTop() const;

private:
    void loadPersonView();
    void loadGestureInputView();
    void setSaveEnabled(bool enabled);
    void rejectStroke(const std::string& message);
    void checkFirstGestureUsage();
    void firstSaveOk();
    void setIconForName(const std::string& name);

    bool isFromKeyboard_ = false;
    bool isEditGesture_ = false;
    bool hasAddedContact_ = false;
    bool hasAddedGesture_ = false;
    bool shouldClearGesture_ = true;
    bool hasFinishedDemo_ = true;
    bool signedContact_ = false;
    int actionKey_ = 0;
    std::shared_ptr<GestureModel> gestureModel_;
    std::optional<std::string> gestureKey_;
    std::shared_ptr<Gesture> mGesture_;
    GesturesResults result_;
    std::shared_ptr<platform::Image> iconImage_;

    std::shared_ptr<ZVHeaderButton> saveBtn_;
    std::shared_ptr<platform::View> personPanel_;
    std::shared_ptr<platform::Label> validateLabel_, promptLabel_, gestureLabel_, nameLabel_, numberLabel_;
    std::shared_ptr<platform::Button> addContactBtn_;
    std::shared_ptr<platform::View> noContactView_;
    std::shared_ptr<GestureInputView> board_;
    std::shared_ptr<platform::ShapeLayer> circle_;
    std::shared_ptr<platform::View> circleHandView_;
    std::shared_ptr<ContactCacheDataModel> contactItem_;
};
