/*
 * Draws one favourite as a photo with a name band and keeps the tile in step with the contact data
 * through notifications. The factory stores the favourite and then registers the observers, whose
 * handlers end in refreshMyView, deleteMySelf or move. A deletion shortens the favourites list in
 * the shared FavoriteModel and then posts one shift notification per following tile, which the
 * tile holding that index answers by moving back. Touches go through the model's shared touch flag
 * before a pop-up is sent up the delegate chain.
 */
#include "app/contactlist/ui/FavoPersonView.h"

#include "app/contactlist/ui/PersonOperationView.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/FavoriteDataModel.h"
#include "app/contacts/FavoriteModel.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/media/UIImageCutUtils.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

using platform::Notification;
using platform::NotificationCenter;
using platform::Rect;

namespace {

constexpr double kBandHeight = 25;

// Gives -1 when the user info is not a dictionary, the key is absent or the value is not a number,
// so callers need no separate error check; move turns away anything below 1.
int32_t intPayload(const Notification& n, const char* key) {
    if (!n.userInfo.isDictionary()) return -1;
    const auto& info = n.userInfo.dictionaryValue();
    auto it = info.find(key);
    return it != info.end() && it->second.isNumber() ? it->second.intValue() : -1;
}

// Whether the post is an update (change type 2) of that person.
bool updatesPerson(const Notification& n, int32_t personId) {
    if (!n.userInfo.isDictionary()) return false;
    const auto& info = n.userInfo.dictionaryValue();
    auto it = info.find(KEY_PERSON_CHANGED);
    if (it == info.end()) return false;
    auto change = it->second.recordAs<NotiPersonChangeData>();
    return change && change->change_type() == 2 && change->person_id() == personId;
}

// Holds the tile weakly while the work is queued, so a tile destroyed before the main thread gets
// to it is skipped rather than kept alive.
void refreshLater(std::weak_ptr<FavoPersonView> weak, int32_t personId) {
    platform::Queue::main()->async([weak, personId] {
        if (auto self = weak.lock()) self->refreshMyView(personId);
    });
}

}  // namespace

// The observers cannot be registered in the constructor, because observe calls shared_from_this,
// which needs an owning shared_ptr. favorite_ must be set before observe, which copies the person
// id out of it.
std::shared_ptr<FavoPersonView> FavoPersonView::initWithFavoPersonWithFrameIndexWithPage(
    const std::shared_ptr<FavoriteDataModel>& favorite, const Rect& frame, int32_t index, int32_t page) {
    auto tile = std::make_shared<FavoPersonView>(frame);
    tile->setBackgroundColor(platform::Color::clearColor());
    tile->setClipsToBounds(true);
    tile->favorite_ = favorite;
    tile->index_ = index;
    tile->page_ = page;
    tile->observe();
    return tile;
}

// Registrations are keyed by this raw pointer, so they must go before the address becomes invalid.
FavoPersonView::~FavoPersonView() { NotificationCenter::defaultCenter().removeObserver(this); }

void FavoPersonView::observe() {
    auto& center = NotificationCenter::defaultCenter();
    // The centre keeps the handlers, so they capture the tile weakly; a strong capture would keep
    // the tile alive and its destructor, which unregisters them, would not run.
    std::weak_ptr<FavoPersonView> weak = std::static_pointer_cast<FavoPersonView>(shared_from_this());
    center.addObserver(this, N_FAVORITE_DATA_DELETE_MODEL, nullptr, [weak](const Notification& n) {
        if (auto self = weak.lock()) self->move(n);
    });
    // Person changes may come from any thread: compare the ids there, refresh on the main
    // thread. The favourite's person id never changes, so it is captured once.
    const int32_t personId = favorite_ ? favorite_->personID() : 0;
    center.addObserver(this, N_PERSON_DATA_CHANGED, nullptr, [weak, personId](const Notification& n) {
        if (updatesPerson(n, personId)) refreshLater(weak, personId);
    });
    // A removal posted off the main thread is handled there; the shift it starts is posted
    // on the main thread, each post reaching every tile before the next.
    center.addObserver(this, N_FAVORITE_DATA_DELETE_ID, nullptr, [weak](const Notification& n) {
        if (!platform::isMainThread()) {
            // The notification is captured by value because the reference passed to the handler
            // need not outlive the post.
            platform::Queue::main()->async([weak, n] {
                if (auto self = weak.lock()) self->deleteMySelf(n);
            });
            return;
        }
        if (auto self = weak.lock()) self->deleteMySelf(n);
    });
}

std::string FavoPersonView::describeContent() const {
    return favorite_ ? platform::Label::describeText(favorite_->personName().value_or("")) : "";
}

// Slots fill row by row in two columns. For a 145 by 100 tile, slot 5 is row 2, column 1, so x is
// 10 + 155 = 165 and y is 10 + 2 * 110 = 230.
platform::Point FavoPersonView::originForSlot(int32_t slot, double tileWidth, double tileHeight) {
    const int32_t row = slot / 2, column = slot % 2;
    return {kMargin + (tileWidth + kMargin) * column, kMargin + row * (tileHeight + kMargin)};
}

std::string FavoPersonView::defaultPictureName() {
    return isTallScreen() ? "fav_unknow_person_photo_iphone5@2x.png" : "fav_unknow_person_photo@2x.png";
}

// The picture choice and the fallback name are settled before the context check, so drawnPicture_
// and the favourite's name are updated even when there is no context to draw into.
void FavoPersonView::drawRect(const Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!favorite_) return;
    auto& skin = ZVDialerResourceManager::sharedManager();
    const double w = kTileWidth, h = bounds().size.height;
    std::shared_ptr<platform::Image> picture;
    if (const auto& photo = favorite_->photoData()) {
        picture = UIImageCutUtils::withImage(photo)->croppedToMaxImageSize({w, h});
        drawnPicture_ = "photo";
    } else {
        drawnPicture_ = defaultPictureName();
        picture = skin.getImageByName(drawnPicture_);
    }
    // Writes the placeholder into the favourite itself, which other holders of the object see too.
    // The dereference of personName below relies on this; a name that is present but empty is left
    // alone and draws no text.
    if (!favorite_->personName()) favorite_->setPersonName(platform::L("(No name)"));
    if (!ctx) return;
    if (picture) ctx->drawImage(*picture, {0, 0, w, h});
    const auto band = skin.getResourceByStyle("FavoriteViewController_FavPerson_addOnBackground_color", false).color;
    if (auto image = FunctionUtility::imageWithColorWithFrame(band.value_or(platform::Color::clearColor()),
                                                              {0, 0, w, kBandHeight}))
        ctx->drawImage(*image, {0, 0, w, kBandHeight});
    const auto text = skin.getResourceByStyle("FavoriteViewController_FavPerson_addOnText_color", true).color;
    const platform::Color textColor = text.value_or(platform::Color::whiteColor());
    ctx->setFillColor(textColor);
    const std::string& name = *favorite_->personName();
    if (name.empty()) return;
    platform::TextStyle style;
    style.font = platform::Font::systemFont(13);
    style.color = textColor;
    style.alignment = platform::TextAlignment::Left;
    style.lineBreakMode = platform::LineBreakMode::TruncatingMiddle;
    style.numberOfLines = 1;
    // The text box is 135 points wide (145 less 5 on either side) and runs from y 4 to 24, inside
    // the 25 point band.
    platform::TextMeasurer::shared().drawText(*ctx, name, style, {5, 4, w - 10, 20});
}

// A new touch sets the flag that touchesEnded clears after opening a pop-up. Since the flag lives
// in the shared model, it covers all tiles together.
void FavoPersonView::touchesBegan(const platform::TouchList&, const platform::Event&) {
    auto model = FavoriteModel::Instance();
    if (!model->isTouchEnable()) model->setIsTouchEnable(true);
}

void FavoPersonView::touchesEnded(const platform::TouchList&, const platform::Event&) {
    auto model = FavoriteModel::Instance();
    if (!model->isTouchEnable()) return;
    // The pop-up gets the place within the page, not in the whole list: index 8 gives 8 % 6 = 2.
    // This tile is its delegate, so a close request comes back through closeOperationView.
    auto backdrop = PersonOperationView::initWithPersonIndex(favorite_, index_ % kPerPage);
    backdrop->setPerson_opera_delegate(std::static_pointer_cast<FavoPersonView>(shared_from_this()));
    if (auto d = person_opera_delegate()) d->showOperationView(backdrop);
    model->setIsTouchEnable(false);
}

void FavoPersonView::refreshMySelf(const Notification& notification) {
    if (!favorite_ || !updatesPerson(notification, favorite_->personID())) return;
    refreshLater(std::static_pointer_cast<FavoPersonView>(shared_from_this()), favorite_->personID());
}

// Builds a new FavoriteDataModel from the contact cache instead of changing the old one, which
// lists elsewhere may still share. A person missing from the cache leaves the tile as it was. The
// person id carries over, so the id captured in observe stays valid.
void FavoPersonView::refreshMyView(int32_t personId) {
    auto cached = ContactCacheDataManager::instance()->contactCacheItem(personId);
    if (!cached) return;
    auto favorite = std::make_shared<FavoriteDataModel>();
    favorite->setPersonID(personId);
    favorite->setPersonName(cached->displayName());
    favorite->setPhotoData(cached->image());
    favorite->setMainPhone(cached->mainPhone());
    favorite_ = favorite;
    setNeedsDisplay();
}

void FavoPersonView::deleteMySelf(const Notification& notification) {
    // A tile outside any page (its grid thrown away while the model still holds it as the
    // last tile handed over) takes no part.
    if (!favorite_ || !superview() || intPayload(notification, KEY_FAVORITE_DElETE_PERSON_ID) != favorite_->personID())
        return;
    // Keeps the tile alive to the end of the method, as removeFromSuperview may drop the last
    // other owner.
    auto keep = shared_from_this();
    auto model = FavoriteModel::Instance();
    // Read before refreshPageNumber, since the comparison at the end needs the count from before
    // the removal.
    const int32_t oldPages = model->page_number();
    auto list = model->current_fav_list();
    const int32_t count = list ? static_cast<int32_t>(list->size()) : 0;
    if (index_ < count) {
        // The model's list may be read on other threads: it is replaced, never changed in place.
        auto shorter = std::make_shared<FavoriteModel::List>(*list);
        shorter->erase(shorter->begin() + index_);
        model->setCurrent_fav_list(shorter);
    }
    model->refreshPageNumber();
    const int32_t newPages = model->page_number();
    auto& center = NotificationCenter::defaultCenter();
    // Ascending order matters. With index_ 4 of 8 tiles, the posts 5, 6, 7 move those tiles to 4,
    // 5, 6. In descending order tile 7 would become 6 and then answer the post for 6 as well,
    // moving twice. The bound is the count from before the erase, so the last tile is reached too.
    for (int32_t q = index_ + 1; q < count; ++q) {
        platform::Value::Dictionary info;
        info[KEY_FAVORITE_DATA_ONE] = platform::Value(q);
        center.post(N_FAVORITE_DATA_DELETE_MODEL, nullptr, platform::Value(info));
    }
    removeFromSuperview();
    // Posted last, when the list is already shorter and the tile has left its page, so listeners
    // find the final state.
    if (newPages != oldPages) center.post(N_FAVORITE_PAGE_CHANGED);
}

// Each shift post reaches all tiles, and the one whose index equals q acts on it. Index 0 has no
// place before it, and a tile without a superview stays put.
void FavoPersonView::move(const Notification& notification) {
    const int32_t q = intPayload(notification, KEY_FAVORITE_DATA_ONE);
    if (q != index_ || q <= 0 || !superview()) return;
    auto keep = shared_from_this();
    const int32_t m = q - 1;
    const int32_t page = m / kPerPage, slot = m % kPerPage;
    Rect f = frame();
    f.origin = originForSlot(slot, f.size.width, f.size.height);
    setFrame(f);
    // Landing in the last slot means the tile has crossed a page boundary: q 12 gives m 11, which
    // is page 1, slot 5. The tile is stored in the model before the post, so that a receiver, told
    // just the page number, can pick it up there.
    if (slot == kPerPage - 1) {
        FavoriteModel::Instance()->setChange_page_fav(std::static_pointer_cast<platform::View>(keep));
        platform::Value::Dictionary info;
        info[KEY_FAVORITE_DATA_ONE] = platform::Value(page);
        NotificationCenter::defaultCenter().post(N_FAVORITE_DELETE_PAGE_CHANGE, nullptr, platform::Value(info));
    }
    index_ = m;
}

void FavoPersonView::closeOperationView(const std::shared_ptr<platform::View>& view) {
    if (auto d = person_opera_delegate()) d->closeOperationView(view);
}
