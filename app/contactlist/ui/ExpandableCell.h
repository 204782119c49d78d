#pragma once
// One row of the filter drawer's tree: the node's title and icon glyph (the content view,
// made by InnerCellContentViewCreator) and, at the right edge, an expander whose glyph says
// whether the node can be opened (closed, open), is loading (a spinner) or is a filter
// (chosen or not). The row is the load delegate of the node it shows, so a lazy load
// started from it redraws the row and reloads the tree when it ends. Main thread; load
// notices from another thread hop to it and wait.
#include <memory>
#include <string>

#include "app/contactlist/LoadDataDelegate.h"
#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

class ExpandableNode;
class ZVUIButton;
namespace platform {
class ActivityIndicatorView;
class Label;
}  // namespace platform

// What the tree view offers its rows.
class RestoreLastSelectedCell {
public:
    virtual ~RestoreLastSelectedCell() = default;
    // The node chosen as the contact filter, or null when none is.
    virtual std::shared_ptr<ExpandableNode> returnLastSelected() = 0;
};

class RefreshTableViewDelegate {
public:
    virtual ~RefreshTableViewDelegate() = default;
    virtual void refreshParentTable() = 0;
};

// What a row shows of its node; the base shows nothing.
class InnerCellContentView : public platform::View {
public:
    using platform::View::View;
    std::string className() const override { return "InnerCellContentView"; }
    virtual void fillWithSource(const std::shared_ptr<ExpandableNode>& node) { (void)node; }
};

// The node's icon glyph and its title (with the count the node kind puts in it).
class DefaultCellContentView : public InnerCellContentView, public SelfSkinChangeProtocol {
public:
    using InnerCellContentView::InnerCellContentView;
    std::string className() const override { return "DefaultCellContentView"; }
    static std::shared_ptr<DefaultCellContentView> initWithFrame(const platform::Rect& frame);
    void fillWithSource(const std::shared_ptr<ExpandableNode>& node) override;
    bool selfSkinChange(const std::string& style) override;
    const std::shared_ptr<platform::Label>& headLabel() const { return headLabel_; }
    const std::shared_ptr<platform::Label>& icon() const { return icon_; }

private:
    void applyColors();
    std::shared_ptr<platform::Label> headLabel_;
    std::shared_ptr<platform::Label> icon_;
};

class InnerCellContentViewCreator {
public:
    static constexpr const char* kParentCell = "ParentCell";
    static constexpr const char* kLeafCell = "LeafCell";
    std::string reuseIdentifierForNode(const ExpandableNode& node) const;
    // A new content view, bound to the skin under the controller so that every skin change
    // reaches its selfSkinChange.
    std::shared_ptr<InnerCellContentView> createInnerCellContentViewForNodeFrameController(
        const ExpandableNode& node, const platform::Rect& frame, const std::shared_ptr<platform::View>& controller);
};

class ExpandableCell : public FennickTableViewCell, public LoadDataDelegate {
public:
    // The expander's states.
    enum Status { kSelectable = 0, kClosed = 1, kOpen = 2, kLoading = 3 };

    ExpandableCell(platform::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
    ~ExpandableCell() override;
    std::string className() const override { return "ExpandableCell"; }
    static std::shared_ptr<ExpandableCell> initWithStyle(platform::TableViewCellStyle style,
                                                         const std::optional<std::string>& reuseIdentifier);

    const std::shared_ptr<ExpandableNode>& cellSource() const { return cellSource_; }
    // Makes this row the node's load delegate (moving it from the previous node) and refreshes.
    void setCellSource(const std::shared_ptr<ExpandableNode>& node);
    const std::shared_ptr<InnerCellContentView>& cellContent() const { return cellContent_; }
    void setCellContent(std::shared_ptr<InnerCellContentView> content);
    void setParentTableView(std::weak_ptr<RefreshTableViewDelegate> p) { parentTableView_ = std::move(p); }
    void setContainer(std::weak_ptr<RestoreLastSelectedCell> c) { container_ = std::move(c); }

    void notifyCellSourceChanged();
    void onCellSourceChanged();
    // The status the node's state gives.
    int deriveExpanderStatus() const;
    void setExpanderButtonStatus() { setExpanderButtonStatus(deriveExpanderStatus()); }
    void setExpanderButtonStatus(int status);
    void showExpanderButton();
    void onExpanderClicked();
    void notifyParentView();

    void onBeginLoadData() override;
    void onEndLoadData(ExpandableNode& node) override;
    void drawRect(const platform::Rect& rect) override;
    void layoutSubviews() override;

    const std::shared_ptr<ZVUIButton>& expanderButton() const { return expanderButton_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& loadingIndicator() const { return loadingIndicator_; }
    const std::shared_ptr<platform::View>& cellContentContainer() const { return cellContentContainer_; }
    int expanderStatus() const { return status_; }

protected:
    void setUp(bool useDefaultSelectedBackgroundColor) override;

private:
    // The content's frame from the row's, filled from the node.
    void layOutCellContent();

    std::shared_ptr<ExpandableNode> cellSource_;
    std::shared_ptr<platform::View> cellContentContainer_;
    std::shared_ptr<ZVUIButton> expanderButton_;
    std::shared_ptr<platform::ActivityIndicatorView> loadingIndicator_;
    std::shared_ptr<InnerCellContentView> cellContent_;
    std::weak_ptr<RefreshTableViewDelegate> parentTableView_;
    std::weak_ptr<RestoreLastSelectedCell> container_;
    int status_ = -1;
};
