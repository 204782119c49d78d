#pragma once
// The service-account list page ("服务号"): one row per followed account with its icon,
// name, latest message, its time and an unread badge; a picture and two lines when none is
// listed. The accounts are read from the store each time the page appears; when the page is
// built it asks the store to refresh from the service and reads it again after each fetch.
// A tap on a row opens the account's page and clears its unread count.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/localservices/ui/YPUIView.h"
#include "app/serviceaccounts/PublicNumberModel.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/ui/TableView.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class VerticallyAlignedLabel;

// One account's row. Main thread.
class PublicNumberListItemView : public YPUIView {
public:
    static constexpr int kTag = 1;

    explicit PublicNumberListItemView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<PublicNumberListItemView> initWithFrameWithPublicNumber(const platform::Rect& frame,
                                                                                   const PublicNumberModel& model);
    std::string className() const override { return "PublicNumberListItemView"; }

    void setModel(const PublicNumberModel& model) { model_ = model; }
    const PublicNumberModel& model() const { return model_; }
    // Fills the row from the model.
    void drawView();
    void drawRect(const platform::Rect& rect) override;
    void doClick() override;

    // "昨天" for a time of yesterday, "HH:mm" for today, else "yy-MM-dd" (device time zone).
    static std::string getDateWithTime(int64_t time);
    // The badge's text: the unread count up to 99; empty for none.
    std::string badgeText() const;

    const std::shared_ptr<platform::ImageView>& logoView() const { return logoView_; }
    const std::shared_ptr<VerticallyAlignedLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<VerticallyAlignedLabel>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<VerticallyAlignedLabel>& timeLabel() const { return timeLabel_; }
    const std::string& url() const { return url_; }

private:
    std::shared_ptr<platform::ImageView> logoView_;
    std::shared_ptr<VerticallyAlignedLabel> titleLabel_;
    std::shared_ptr<VerticallyAlignedLabel> subTitleLabel_;
    std::shared_ptr<VerticallyAlignedLabel> timeLabel_;
    std::string url_;
    PublicNumberModel model_;
};

class PublicNumberListController : public FennickViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 64;
    static constexpr const char* kCellId = "fuwuhao";

    PublicNumberListController() { setHeaderTitle("服务号"); }
    std::string className() const override { return "PublicNumberListController"; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    // The list or, with no account, the empty state.
    void refreshUI();
    // The back button's action (the header's back button runs it): pops the page, animated.
    void gobackBtnPressed();
    void gotoBack() override { gobackBtnPressed(); }

    const std::vector<PublicNumberModel>& publicNumberInfos() const { return infos_; }
    const std::shared_ptr<platform::TableView>& displayTableView() const { return table_; }
    const std::shared_ptr<platform::ImageView>& blankImage() const { return blankImage_; }
    const std::shared_ptr<platform::Label>& emptyTitleLabel() const { return emptyTitleLabel_; }
    const std::shared_ptr<platform::Label>& emptyContentLabel() const { return emptyContentLabel_; }

    // Table: account i is section i.
    bool implements(platform::TableOptional option) const override;
    int numberOfSections(platform::TableView&) override { return static_cast<int>(infos_.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   platform::IndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return kRowHeight; }

private:
    void reload();

    std::vector<PublicNumberModel> infos_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::ImageView> blankImage_;
    std::shared_ptr<platform::Label> emptyTitleLabel_;
    std::shared_ptr<platform::Label> emptyContentLabel_;
};
