#pragma once
// A page of contact rows under two invitation headings: two sections of three rows, the row
// at (s, r) showing the contact with person id 3s + r. Only the pages opened by name reach
// it.
#include <memory>
#include <string>

#include "app/account/ui/topsection/VoipTopSectionHeaderBar.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class ScrollView;
}

class LoginPassViewController : public FennickViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public VoipTopSectionHeaderBarProtocol {
public:
    LoginPassViewController() : FennickViewController(PageView::Own) {}
    static constexpr double kRowHeight = 72;
    static constexpr double kHeaderHeight = 60;

    std::string className() const override { return "LoginPassViewController"; }
    void loadView() override;

    bool implements(platform::TableOptional option) const override;
    int numberOfSections(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   platform::IndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& table, int section) override;

    // Back to the root page, animated.
    void gotoBack() override;

    const std::shared_ptr<platform::TableView>& tableView() const { return fennickFriendTableView_; }

private:
    std::shared_ptr<VoipTopSectionHeaderBar> headerBar_;
    std::shared_ptr<platform::ScrollView> frontView_;
    std::shared_ptr<platform::TableView> fennickFriendTableView_;
};
