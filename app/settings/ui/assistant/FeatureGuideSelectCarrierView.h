#pragma once
// A list of carrier names; a tap hands the name, as stored, to the callback. Made with the
// slide-in it rises from the bottom of the application frame to below the header bar in
// 0.2 s. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class FeatureGuideSelectCarrierView : public platform::View,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
public:
    using SelectRowBlock = std::function<void(const std::string& carrier)>;
    static constexpr const char* kCellIdentifier = "SettingCarrierCell";
    static constexpr double kShowDuration = 0.2;
    // The three carriers, in this order; also the localisation keys of the rows.
    static const std::vector<std::string>& chinaCarriers();

    explicit FeatureGuideSelectCarrierView(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "FeatureGuideSelectCarrierView"; }

    static std::shared_ptr<FeatureGuideSelectCarrierView> initWithFrame(const platform::Rect& frame);
    static std::shared_ptr<FeatureGuideSelectCarrierView> initWithFrameNeedAnimation(const platform::Rect& frame,
                                                                                     bool animate);
    void animatedShow();

    const std::optional<std::vector<std::string>>& datas() const { return datas_; }
    void setDatas(std::optional<std::vector<std::string>> datas);
    void setSelectRowBlock(SelectRowBlock block) { selectRowBlock_ = std::move(block); }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    bool implements(platform::TableOptional option) const override;
    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

private:
    std::optional<std::vector<std::string>> datas_;
    SelectRowBlock selectRowBlock_;
    std::shared_ptr<platform::TableView> tableView_;
};
