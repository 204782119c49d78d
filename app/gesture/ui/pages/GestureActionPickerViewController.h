#pragma once
// The page a contact's page opens for a dialling gesture: the contact's numbers, each with
// the thumbnail of the gesture that calls it (or an add icon); a tap opens the editor for
// that number's call gesture. Numbers with a pause or wait mark are shown greyed and take
// no taps. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class ContactCacheDataModel;
class PhoneDataModel;

class GestureActionPickerViewController : public FennickViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate {
public:
    GestureActionPickerViewController() : FennickViewController(PageView::Own) {}
    static constexpr double kRowHeight = 50;
    static constexpr int kThumbnailTag = 2000;

    ~GestureActionPickerViewController() override;
    std::string className() const override { return "GestureActionPickerViewController"; }
    static std::shared_ptr<GestureActionPickerViewController> initWithPersonID(int32_t personID);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void gotoBack() override;

    bool implements(platform::TableOptional m) const override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

    // The gesture name of the phone at that row: always a call gesture.
    std::string gestureNameAt(size_t row) const;
    int32_t personID() const { return personID_; }
    const std::string& keyName() const { return keyName_; }
    const std::shared_ptr<platform::TableView>& gestureTable() const { return table_; }
    // The header's colour style: that of the contact's default avatar.
    static std::string headerColorStyle(int32_t personID);

private:
    int32_t personID_ = 0;
    std::string keyName_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<ContactCacheDataModel> contactModel_;
    std::vector<std::shared_ptr<PhoneDataModel>> phoneList_;
};
