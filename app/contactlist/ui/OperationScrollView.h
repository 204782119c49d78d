#pragma once
// The favourite person pop-up: a card over the dimmed screen with the contact's photo and
// name (a tap asks for the contact's page) and one row per phone number to call it or send
// it a message. The card closes itself after each action and when the dimmed area is
// tapped; removing the contact from the favourites asks first. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/LabelDataModel.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class FavoriteDataModel;

inline constexpr const char* N_FAV_TO_PERSON_DETAIL = "N_FAV_TO_PERSON_DETAIL";
inline constexpr const char* KEY_FAV_PERSON_ID = "fav_person_id";

class OperationScrollView : public platform::View,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public platform::AlertViewDelegate,
                            public platform::GestureRecognizerDelegate {
public:
    static constexpr double kHeaderHeight = 120;
    static constexpr double kRowHeight = 56;
    static constexpr const char* kCallSource = "Favor";

    using platform::View::View;
    std::string className() const override { return "OperationScrollView"; }

    // The pop-up for the favourite, covering the screen; the caller adds it.
    static std::shared_ptr<OperationScrollView> initWithPersonID(const std::shared_ptr<FavoriteDataModel>& favorite);

    // The number list's height: 56 a number, at most 168 (three rows, then it scrolls).
    int allCellHeight() const;
    // The card's side margin: 30 on screens at least 600 points high, else 20.
    static double sideMargin();

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(phones_.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    bool implements(platform::TableOptional m) const override { return m == platform::TableOptional::HeightForRow; }
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return kRowHeight; }

    void callClick(int row);
    void sendMessage(int row);
    void viewDetail();
    void removeOutFavorite();
    void alertViewClickedButtonAtIndex(platform::AlertView&, int index) override;
    void close();
    void viewTapped() { close(); }
    // Only taps on the dimmed area, outside the card.
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch& touch) override;

    const std::shared_ptr<FavoriteDataModel>& fav_person() const { return favorite_; }
    const std::vector<LabelDataModel>& phones_list() const { return phones_; }
    const std::shared_ptr<platform::View>& contentView() const { return card_; }
    const std::shared_ptr<platform::TableView>& numberList() const { return list_; }

private:
    void build();

    std::shared_ptr<FavoriteDataModel> favorite_;
    std::vector<LabelDataModel> phones_;
    std::shared_ptr<platform::View> card_;
    std::shared_ptr<platform::TableView> list_;
};
