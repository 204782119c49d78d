/*
 * Declares a table page that takes its input from three sides: the table itself, an index bar and
 * the short list. It implements RegisterProtocolDelegate and also holds a weak pointer to another
 * object of that type, so a country can come in and be passed on through the same interface. The
 * key list decides how many sections the table has, so it must be filled before the table is
 * reloaded. The mode flag, the country dictionary and the delegate are plain stored values that
 * the page's user sets from outside.
 */
#pragma once
// The country page. In its SIM-setting mode it first offers the short list of frequent
// countries and a button for the full list, which then shows by index letter with a side
// index bar; choosing China (calling code "86") slides in the carrier list. The choice goes
// to the delegate; the page closes itself. Main thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contactlist/ui/SectionIndexView.h"
#include "app/settings/ui/assistant/RegisterProtocolDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

// Forward declarations are enough here because the header only holds these views by shared
// pointer; code that calls into them through the accessors must include their own headers.
class ClearView;
class FeatureGuideSelectCarrierView;
class FeatureGuideSelectCountryView;
class ZVItemButton;
namespace platform {
class Label;
}

class SelectCountryViewController : public FennickViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public SectionIndexDelegate,
                                    public RegisterProtocolDelegate {
public:
    static constexpr int kShortListTag = 190233;
    static constexpr const char* kCellIdentifier = "Cell_selectCountry";
    static constexpr double kSectionHeaderHeight = 23;

    SelectCountryViewController() : FennickViewController(PageView::Own) {}
    ~SelectCountryViewController() override;
    std::string className() const override { return "SelectCountryViewController"; }

    void loadView() override;

    void loadCountry();
    void buildSectionKey();
    void loadAllCountry();
    void showSelectCarrierWithNameCode(const std::string& name, const std::string& code);
    void gotoBack() override;

    // The short list's answer.
    void selectCountryWithCountryNameCountryCode(const std::string& name, const std::string& code) override;

    // The index bar.
    void addClearView() override;
    void beginNavigateSection(const std::string& key) override;
    // The delegate interface asks for this overload, but the page has nothing to do for it. The
    // overlay is moved by the overload taking a double, so the argument type decides whether
    // anything happens.
    void move(const std::string&) override {}
    // Moves the letter overlay so that its top is at y.
    void move(double y);
    void endNavigateSection() override;

    // Yields null once the delegate has gone, so the result has to be checked before each use.
    std::shared_ptr<RegisterProtocolDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RegisterProtocolDelegate> delegate) { delegate_ = std::move(delegate); }
    bool loadSimSettingData() const { return loadSimSettingData_; }
    // Only stores the flag: nothing is loaded or redrawn by this call.
    void setLoadSimSettingData(bool on) { loadSimSettingData_ = on; }
    const std::optional<platform::Value::Dictionary>& countryDict() const { return countryDict_; }
    // No value and an empty dictionary are different states here, and both can be set.
    void setCountryDict(std::optional<platform::Value::Dictionary> dict) { countryDict_ = std::move(dict); }

    // These accessors return references to the page's own containers, so a reference must not
    // outlive the page.
    const std::vector<std::string>& keys() const { return keys_arr_; }
    const std::map<std::string, platform::Value::Array>& allCountries() const { return all_country_dic_; }
    const std::map<std::string, int>& sectionMap() const { return sectionMap_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return m_table_view_; }
    const std::shared_ptr<SectionIndexView>& sectionIndexView() const { return sectionIndexView_; }
    const std::shared_ptr<ClearView>& clearView() const { return clearView_; }
    const std::shared_ptr<ZVItemButton>& moreButton() const { return moreButton_; }
    const std::shared_ptr<FeatureGuideSelectCountryView>& shortList() const { return shortList_; }
    const std::shared_ptr<FeatureGuideSelectCarrierView>& carrierList() const { return carrierList_; }

    bool implements(platform::TableOptional option) const override;
    // One section per key: with the keys "A", "B" and "D" the table has 3 sections, and with no
    // keys it has none.
    int numberOfSections(platform::TableView&) override { return static_cast<int>(keys_arr_.size()); }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

private:
    std::shared_ptr<platform::TableView> m_table_view_;
    std::map<std::string, platform::Value::Array> all_country_dic_;
    // Keeps the keys in section order. The maps beside it sort by key, so the order of sections
    // has to be taken from this vector.
    std::vector<std::string> keys_arr_;
    std::shared_ptr<SectionIndexView> sectionIndexView_;
    std::shared_ptr<ClearView> clearView_;
    // Weak, so the page does not keep its delegate alive and no ownership cycle arises when the
    // delegate holds the page.
    std::weak_ptr<RegisterProtocolDelegate> delegate_;
    std::map<std::string, int> sectionMap_;
    bool loadSimSettingData_ = false;
    std::optional<platform::Value::Dictionary> countryDict_;
    std::shared_ptr<ZVItemButton> moreButton_;
    std::shared_ptr<FeatureGuideSelectCountryView> shortList_;
    std::shared_ptr<FeatureGuideSelectCarrierView> carrierList_;
};
