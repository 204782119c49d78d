#pragma once
// The backdrop of a favourites-grid tile's pop-up: the screen dimmed, a frame picture and
// the favourite person pop-up on it. When the pop-up closes (after any of its actions or a
// tap outside it), the backdrop asks the tile that opened it to close it too.
#include <cstdint>
#include <memory>
#include <string>

#include "app/contactlist/ui/FavoPersonViewProtocoldelegate.h"
#include "platform/ui/View.h"

class FavoriteDataModel;
class OperationScrollView;

class PersonOperationView : public platform::View {
public:
    using platform::View::View;
    std::string className() const override { return "PersonOperationView"; }

    // The slot (0 to 5) of the tile does not change the layout.
    static std::shared_ptr<PersonOperationView> initWithPersonIndex(const std::shared_ptr<FavoriteDataModel>& favorite,
                                                                    int32_t slot);
    // Where the frame picture is drawn on this screen.
    static platform::Rect frameImageRect();

    void drawRect(const platform::Rect& rect) override;
    void willRemoveSubview(platform::View* subview) override;

    const std::shared_ptr<FavoriteDataModel>& fav_person() const { return favorite_; }
    const std::shared_ptr<OperationScrollView>& card() const { return card_; }
    std::shared_ptr<FavoPersonViewProtocoldelegate> person_opera_delegate() const { return delegate_.lock(); }
    void setPerson_opera_delegate(std::weak_ptr<FavoPersonViewProtocoldelegate> d) { delegate_ = std::move(d); }

private:
    std::shared_ptr<FavoriteDataModel> favorite_;
    std::shared_ptr<OperationScrollView> card_;
    std::weak_ptr<FavoPersonViewProtocoldelegate> delegate_;
};
