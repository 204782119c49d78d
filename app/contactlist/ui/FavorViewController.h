#pragma once
// The "My favorites" page: a header with a back button over the favourites page, whose
// pop-up backdrops it puts on top of the application's first window. Its empty hint opens
// the multi-select contact picker, whose choice becomes favourites. No screen of the
// application opens this page.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/FavoPersonViewProtocoldelegate.h"
#include "app/contactlist/ui/SelectModel.h"
#include "app/uikit/pages/FennickViewController.h"

class FavoriteViewController;

class FavorViewController : public FennickViewController,
                            public FavoPersonViewProtocoldelegate,
                            public SelectViewProtocalDelegate {
public:
    FavorViewController() : FennickViewController(PageView::Own) {}
    ~FavorViewController() override;
    std::string className() const override { return "FavorViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void goToBack();

    void showOperationView(const std::shared_ptr<platform::View>& view) override;
    void closeOperationView(const std::shared_ptr<platform::View>& view) override;
    void showAllContactList() override;
    void selectViewFinish(const std::vector<int32_t>& personIDs) override;
    void selectViewCancel() override;
    void showContactDetail(int32_t personId);

    const std::shared_ptr<FavoriteViewController>& favoritePage() const { return favorites_; }
    // The backdrop last shown, while it is kept.
    std::shared_ptr<platform::View> operationView() const { return operationView_.lock(); }

private:
    std::shared_ptr<FavoriteViewController> favorites_;
    std::weak_ptr<platform::View> operationView_;
};
