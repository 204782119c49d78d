#pragma once
// The action sheet that rises from the bottom of the screen: a darkened backdrop, an
// optional title bar, up to five 50-point rows (more scroll) and a Cancel button; the
// chosen row goes to a delegate. The type picks the row layout and comes back as the tag.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Image;
class ImageView;
class ScrollView;
}  // namespace platform

class ZVUIButton;

// Only the row operation is required; the others do nothing unless overridden.
class FennickPopUpSheetDelegate {
public:
    virtual ~FennickPopUpSheetDelegate() = default;
    virtual void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) = 0;
    virtual void doClickOnCancelButtonWithTag(int tag) { (void)tag; }
    virtual void doClickIconButton(int index, int tag, const std::vector<std::string>& info) {
        (void)index, (void)tag, (void)info;
    }
    virtual void doClickOnAddedCell() {}
};

// The row factory.
class DefaultPopUpCellButton {
public:
    static std::shared_ptr<ZVUIButton> createPopupButton(const platform::Rect& frame);
    static std::shared_ptr<ZVUIButton> createClickIcon(const platform::Rect& frame,
                                                       std::shared_ptr<platform::Image> image,
                                                       std::shared_ptr<platform::Image> highlighted);
    static std::shared_ptr<platform::ImageView> addIcon(const platform::Rect& frame,
                                                        std::shared_ptr<platform::Image> image, platform::View& parent);
    static std::shared_ptr<platform::Label> addText(const platform::Rect& frame, const std::string& text,
                                                    platform::TextAlignment alignment, platform::View& parent);
    static std::shared_ptr<platform::Label> addDetailText(const platform::Rect& frame, const std::string& text,
                                                          platform::TextAlignment alignment, platform::View& parent);
};

class FennickPopUpSheet : public platform::View {
public:
    using Block = std::function<void()>;
    static constexpr double kRowHeight = 50;
    static constexpr int kMaxVisibleRows = 5;
    static constexpr double kAnimationDuration = 0.2;
    // The extra row and Cancel have tags of their own, apart from every row index.
    static constexpr int kAddedCellTag = -1;
    static constexpr int kCancelTag = -2;

    // Builds the sheet, starts sliding it in and runs the appear block.
    static std::shared_ptr<FennickPopUpSheet> initWithTitle(const std::optional<std::string>& title,
                                                            std::vector<std::string> content, int type,
                                                            Block appear = {}, Block disappear = {});
    FennickPopUpSheet();
    std::string className() const override { return "FennickPopUpSheet"; }

    // False for types 6 to 10: one entry per row; every other type takes two.
    static bool isTwoLineInCell(int type);
    std::vector<std::string> attachInfo(int index) const;

    // Rows, the extra row and Cancel (by tag); the message icon of type 7; the backdrop.
    void didSelectRowAtButton(const platform::View& button);
    void iconClick(const platform::View& icon);
    void animatedOut();

    std::shared_ptr<FennickPopUpSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FennickPopUpSheetDelegate> d) { delegate_ = std::move(d); }
    const std::optional<std::string>& title() const { return title_; }
    const std::vector<std::string>& contentArray() const { return contentArray_; }
    int type() const { return type_; }
    bool isDetailInfo() const { return isDetailInfo_; }
    const std::shared_ptr<platform::Button>& bgView() const { return bgView_; }
    const std::shared_ptr<platform::View>& cells() const { return cells_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scroll_; }
    const std::shared_ptr<ZVUIButton>& cancelButton() const { return cancel_; }
    int rowCount() const { return rows_; }
    double panelHeight() const { return panelHeight_; }

private:
    void build();
    void loadContent(platform::ScrollView& scroll);
    void contractButton(ZVUIButton& button);
    void addCancelButton();
    void animatedShow();
    platform::Rect restingFrame() const;
    platform::Rect hiddenFrame() const;
    void addRowButton(int row, int tag, platform::ScrollView& scroll);

    std::weak_ptr<FennickPopUpSheetDelegate> delegate_;
    std::optional<std::string> title_;
    std::vector<std::string> contentArray_;
    int type_ = 0;
    bool isDetailInfo_ = true;
    int rows_ = 0;
    double panelHeight_ = 0;
    Block willAppear_, willDisappear_;
    std::shared_ptr<platform::Button> bgView_;
    std::shared_ptr<platform::View> cells_;
    std::shared_ptr<platform::ScrollView> scroll_;
    std::shared_ptr<ZVUIButton> cancel_;
};
