#pragma once
// The search bar of the local-services list. While it is edited it widens over its row,
// hides the city view and has the page dim the list; the search key stores the term for
// the search page and opens it. With the developer switch on, two fixed terms also turn the
// collection of the application log on or off.
#include <memory>
#include <string>

#include "app/localservices/IndexSections.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/ui/SearchBar.h"

// What the home page does for its search bar: dims the list under the search row to that
// alpha (0.3 while the bar is edited, 0 after).
class YPAccessoryControl {
public:
    virtual ~YPAccessoryControl() = default;
    virtual void controlAccessoryView(double alpha) = 0;
};

class SearchCellView : public platform::SearchBar, public platform::SearchBarDelegate {
public:
    // The tag of the city view beside the bar in its row.
    static constexpr int kCityViewTag = 99;
    static constexpr double kEditingDim = 0.3;
    static constexpr const UserDefaultsKeyBool& kCollectLogKey = UserDefaultsCatalogue::kCollectAndUploadLog;
    static constexpr const char* kLogOnTerm = "brisk mop";
    static constexpr const char* kLogOffTerm = "amp vex";

    explicit SearchCellView(const platform::Rect& frame) : platform::SearchBar(frame), selfFrame_(frame) {}
    // Makes the bar, styles it for the system version and registers it with the home page.
    static std::shared_ptr<SearchCellView> initWithFrame(const platform::Rect& frame,
                                                         std::shared_ptr<SectionSearch> data);
    std::string className() const override { return "SearchCellView"; }

    void showBorder();
    void hideBorder();
    void drawView() { setNeedsDisplay(); }

    void searchBarTextDidChange(platform::SearchBar&, const std::string& text) override;
    bool searchBarShouldBeginEditing(platform::SearchBar&) override;
    // The end of an edit, whatever ended it: the bar's frame, the city view and the list
    // come back.
    void searchBarTextDidEndEditing(platform::SearchBar&) override;
    void searchBarSearchButtonClicked(platform::SearchBar&) override;

    const std::shared_ptr<SectionSearch>& item() const { return item_; }
    void setItem(std::shared_ptr<SectionSearch> item) { item_ = std::move(item); }
    const std::string& inputText() const { return inputText_; }
    void setInputText(std::string text) { inputText_ = std::move(text); }
    platform::Rect selfFrame() const { return selfFrame_; }
    void setSelfFrame(platform::Rect frame) { selfFrame_ = frame; }
    // The view the border goes on: the background for the newer look, else the field.
    std::shared_ptr<platform::View> borderedView() const;
    // The newer look (bar tint) of systems from 7 on.
    bool tintedLook() const { return tinted_; }

private:
    void applyLook();
    void tellPage(double alpha) const;
    void setCityViewHidden(bool hidden) const;

    std::shared_ptr<SectionSearch> item_;
    std::string inputText_;
    platform::Rect selfFrame_;
    bool tinted_ = true;
};
