#pragma once
// The row every contact-like list draws: a round face, the name over the number with the
// search hits coloured (rich labels), marks, separators, a sideways swipe that runs the call
// or message action chosen for that direction, and the operation panel of the long-press
// mode. The actions are run by the strategy the list gives the row. Main thread.
//
// Swipe: the first move fixes the direction (right: content moves right, icon on the left).
// Past 70 points the strip takes the action's colour and the icon turns and lights; back
// under 70 it returns; exactly 70 changes nothing while moving. Releasing at 70 or more in
// the starting direction runs the action.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/uikit/rows/BaseCommonCell.h"
#include "app/uikit/rows/ContactsCellStrategyDelegate.h"
#include "platform/base/Utf.h"
#include "platform/ui/GestureRecognizer.h"

class CallerTypeSticker;
class FaceSticker;
class ZVRichLabel;
namespace platform {
class ImageView;
class Label;
}  // namespace platform

class BaseContactCell : public BaseCommonCell, public platform::GestureRecognizerDelegate {
public:
    static constexpr double kRowHeight = 56;
    static constexpr double kOperationHeight = 60;
    static constexpr double kSwipeEdge = 70;
    enum Orientation : int { kOrientationNone = 0, kOrientationLeft = 1, kOrientationRight = 2 };

    using BaseCommonCell::BaseCommonCell;
    std::string className() const override { return "BaseContactCell"; }
    static std::shared_ptr<BaseContactCell> initWithStyle(platform::TableViewCellStyle style,
                                                          const std::optional<std::string>& reuseIdentifier) {
        return make<BaseContactCell>(style, reuseIdentifier);
    }
    // Makes "BaseContactCell" known to ZVCreateCell.
    static void registerCellClass();

    // Where the face column starts for a screen height: 9 below 600, 11 up to 700, else 13.
    static double faceXForScreenHeight(double height);

    bool supportLongGestureMode() const override { return true; }
    bool selfSkinChange(const std::string& style) override;

    // Refills the labels (and, in the longer forms, the face picture and type label).
    void refreshCellView(const std::shared_ptr<platform::Image>& face, const std::optional<std::string>& number,
                         platform::text::Range numberHitRange, const std::optional<std::string>& name,
                         const std::vector<int32_t>& nameHitArray);
    void refreshCellView(const std::optional<std::string>& number, platform::text::Range numberHitRange,
                         const std::optional<std::string>& name, const std::vector<int32_t>& nameHitArray);
    // A reused row filled completely: its record, face, type label text and both labels.
    void refill(std::any data, const std::shared_ptr<platform::Image>& face, const std::optional<std::string>& typeText,
                const std::optional<std::string>& number, platform::text::Range numberHitRange,
                const std::optional<std::string>& name, const std::vector<int32_t>& nameHitArray);

    void openSlideItem();
    void closeSlideItem();
    void panMoveHandler(platform::GestureRecognizer& recognizer);
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& recognizer,
                                             const platform::Touch& touch) override;
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) override;
    void onClick();

    void showAnimation();
    void exitAnimation();
    // The operation panel's unfolding under a row and its folding away; the contact
    // search rows share them.
    static void unfoldOperationPanel(const std::shared_ptr<platform::View>& panel);
    static void foldOperationPanel(const std::shared_ptr<platform::View>& panel);
    void showAllBottomLine();
    void showPartOfBottomLine();
    void hideBottomLine();

    const std::shared_ptr<ContactsCellStrategyDelegate>& actionStrategy() const { return actionStrategy_; }
    void setActionStrategy(std::shared_ptr<ContactsCellStrategyDelegate> s) { actionStrategy_ = std::move(s); }
    const std::function<bool()>& isExcuteAction() const { return isExcuteAction_; }
    void setIsExcuteAction(std::function<bool()> f) { isExcuteAction_ = std::move(f); }
    bool isHighlightedName() const { return isHighlightedName_; }
    void setIsHighlightedName(bool h) { isHighlightedName_ = h; }
    bool isHighlightedNumber() const { return isHighlightedNumber_; }
    void setIsHighlightedNumber(bool h) { isHighlightedNumber_ = h; }
    const std::optional<platform::Color>& htNumberColor() const { return htNumberColor_; }
    void setHtNumberColor(std::optional<platform::Color> c) { htNumberColor_ = c; }
    const std::optional<platform::Color>& htNameTextColor() const { return htNameTextColor_; }
    void setHtNameTextColor(std::optional<platform::Color> c) { htNameTextColor_ = c; }
    const std::optional<platform::Color>& textNumberColor() const { return textNumberColor_; }
    void setTextNumberColor(std::optional<platform::Color> c) { textNumberColor_ = c; }
    const std::optional<platform::Color>& textNameColor() const { return textNameColor_; }
    void setTextNameColor(std::optional<platform::Color> c) { textNameColor_ = c; }
    double rotateAngle() const { return rotateAngle_; }
    void setRotateAngle(double a) { rotateAngle_ = a; }

    const std::shared_ptr<FaceSticker>& faceSticker() const { return faceSticker_; }
    const std::shared_ptr<CallerTypeSticker>& markSticker() const { return markSticker_; }
    const std::shared_ptr<ZVRichLabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ZVRichLabel>& numberLabel() const { return numberLabel_; }
    const std::shared_ptr<platform::View>& userContentView() const { return userContentView_; }
    const std::shared_ptr<platform::Label>& bottomLine() const { return bottomLine_; }
    const std::shared_ptr<platform::Label>& partBottomLine() const { return partBottomLine_; }
    const std::shared_ptr<platform::View>& operView() const { return operView_; }
    const std::shared_ptr<platform::Label>& ifFennickUserView() const { return ifFennickUserView_; }

    // Swipe state, as the lists and tests see it.
    int orientation() const { return orientation_; }
    bool isStartAnimation() const { return isStartAnimation_; }
    platform::Point startPoint() const { return startPoint_; }
    const std::shared_ptr<platform::ImageView>& stripView() const { return imageBgView_; }
    const std::shared_ptr<platform::ImageView>& iconView() const { return iconView_; }
    // The key of the icon's animation group.
    static constexpr const char* kIconAnimationKey = "swipeIcon";

protected:
    void setUp(bool useDefaultSelectedBackgroundColor) override;

private:
    int swipeSetting(int direction) const;
    void createImageView();
    void createIconView();
    void removeImageView();
    void setColor();
    void setBackColor();
    void animations();
    void backAnimations();
    double shownIconAngle() const;

    std::shared_ptr<ContactsCellStrategyDelegate> actionStrategy_;
    std::function<bool()> isExcuteAction_;
    platform::Point startPoint_;
    std::shared_ptr<platform::ImageView> imageBgView_, iconView_;
    int orientation_ = kOrientationNone;
    bool isStartAnimation_ = false;
    double rotateAngle_ = 0;
    bool isHighlightedName_ = false, isHighlightedNumber_ = false;
    std::shared_ptr<FaceSticker> faceSticker_;
    std::shared_ptr<CallerTypeSticker> markSticker_;
    std::shared_ptr<ZVRichLabel> nameLabel_, numberLabel_;
    std::shared_ptr<platform::View> userContentView_;
    std::optional<platform::Color> htNumberColor_, htNameTextColor_, textNumberColor_, textNameColor_;
    std::shared_ptr<platform::Label> bottomLine_, partBottomLine_;
    std::shared_ptr<platform::View> operView_;
    std::shared_ptr<platform::Label> ifFennickUserView_;
};
