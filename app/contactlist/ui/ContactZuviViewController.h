#pragma once
// The page of the contacts who use the product (calls between them are free): "Zuvi好友(n)"
// in the header with a menu of group commands, an invitation strip that opens the share
// sheet, and the contacts by letter with the newly found ones first ("新增好友"), an index
// bar with its letter overlay, the long-press operation mode of the contact lists and a
// spinning picture while the list loads.
//
// Loads read the product-user directory on a worker queue, one at a time in the order
// they started (so the newest snapshot is the one left on screen), and apply their result
// on the main thread; each load also empties the directory's new-user list. Main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/ContactItemCell.h"
#include "app/contactlist/ui/SectionIndexView.h"
#include "app/dialer/ui/operation/LongGestureStatusChangeDelegate.h"
#include "app/uikit/sheets/PullDownSheet.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/ui/TableView.h"

class BaseContactCell;
class ClearView;
class ContactCacheDataModel;
class LongGestureController;
class ZVHeaderButton;
namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class ContactZuviViewController : public FennickViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public SectionIndexDelegate,
                                  public PullDownSheetDelegate,
                                  public LongGestureStatusChangeDelegate,
                                  public ContactItemCellProtocol {
public:
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;
    using Sections = std::map<std::string, Contacts>;

    static constexpr const char* kNewFriendsKey = "新增好友";
    static constexpr const char* kShareOrigin = "zuvi_contact";
    static constexpr const char* kRotationKey = "rotationAnimation";
    static constexpr double kRowHeight = 56;
    static constexpr double kOpenRowHeight = 112;
    static constexpr double kHeaderHeight = 23;
    static constexpr double kStripHeight = 44;
    static constexpr int kLongGestureType = 2;
    static constexpr int kSheetType = 1;

    ContactZuviViewController() : FennickViewController(PageView::Own) {}
    ~ContactZuviViewController() override;
    std::string className() const override { return "ContactZuviViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void goToBack();

    // One load's result: the rows of each section and the sections in display order.
    struct Snapshot {
        Sections sections;
        std::vector<std::string> keys;
    };
    // Starts a load and returns at once.
    void getDefaultValue();
    // A load's worker step: reads the directory, then empties its new-user list.
    static Snapshot loadSnapshot();
    // A load's main-thread step: the snapshot replaces the list as a whole.
    void applyLoad(Snapshot snapshot);
    void buildSectionIndexView();
    void startAnimation();
    void beginLoadingAnimation();
    void closeAnimation();
    // "Zuvi好友(n)".
    static std::string titleForCount(int32_t count);

    bool implements(platform::TableOptional m) const override;
    int numberOfSections(platform::TableView&) override { return static_cast<int>(keyArray_.size()); }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath ip) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& table, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) override;

    void clickCell(ContactItemCell& cell) override;
    // The row's overlay button ("section:row").
    void showOperView(const std::string& rowTitle);

    void addClearView() override;
    void beginNavigateSection(const std::string& key) override;
    // The bar never sends the key form; move(double) places the overlay's top.
    void move(const std::string&) override {}
    void move(double y);
    void endNavigateSection() override;

    void enterLongGestureMode() override;
    void exitLongGestureMode() override;

    void onClickOperateButton();
    void doClickOnPullDownSheet(int index) override;
    void removePullDownSheet() override;

    void shareToFriend();

    // What the page shows (tests and the gallery).
    const std::vector<std::string>& keyArray() const { return keyArray_; }
    const Sections& valuesDic() const { return valuesDic_; }
    const std::map<std::string, int>& section_map() const { return sectionMap_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<SectionIndexView>& section_index_view() const { return indexView_; }
    const std::shared_ptr<ClearView>& clear_view() const { return clearView_; }
    const std::shared_ptr<PullDownSheet>& pullDownSheet() const { return pullDownSheet_; }
    const std::shared_ptr<ZVHeaderButton>& operation_button() const { return operationButton_; }
    const std::shared_ptr<platform::Button>& inviteButton() const { return inviteButton_; }
    const std::shared_ptr<platform::View>& loadingView() const { return loadingView_; }
    const std::shared_ptr<platform::ImageView>& loadingDissy() const { return loadingDissy_; }
    const std::shared_ptr<LongGestureController>& longGestureController() const { return longGestureController_; }
    const std::shared_ptr<BaseContactCell>& longModeCell() const { return longModeCell_; }

private:
    std::shared_ptr<ContactZuviViewController> self();
    bool inLongMode() const;
    void leaveLongMode();
    std::shared_ptr<ContactCacheDataModel> contactAt(platform::IndexPath ip) const;
    void buildHeader();
    void buildStrip();

    std::shared_ptr<platform::TableView> tableView_;
    std::map<std::string, int> sectionMap_;
    std::shared_ptr<SectionIndexView> indexView_;
    bool indexHidden_ = true;  // no letter section
    std::shared_ptr<ClearView> clearView_;
    Sections valuesDic_;
    std::vector<std::string> keyArray_;
    std::shared_ptr<LongGestureController> longGestureController_;
    std::shared_ptr<BaseContactCell> longModeCell_;
    std::shared_ptr<PullDownSheet> pullDownSheet_;
    std::shared_ptr<ZVHeaderButton> operationButton_;
    std::shared_ptr<platform::Button> inviteButton_;
    std::shared_ptr<platform::View> loadingView_;
    std::shared_ptr<platform::ImageView> loadingDissy_;
};
