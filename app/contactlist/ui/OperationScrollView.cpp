/*
 * Builds the pop-up once from a favourite and then reacts to taps. The phone numbers are read
 * first, because their count fixes the list height and with it the size and position of the card;
 * the rows and the tap handlers later look numbers up by row in that same list. Calling, messaging
 * and opening the details hand the work to other parts of the app and then detach the view.
 * Handlers hold the view weakly, so the actions take a strong reference before closing it.
 */
#include "app/contactlist/ui/OperationScrollView.h"

#include <algorithm>

#include "app/calllog/CallLogDataModel.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/contacts/FavoriteDataModel.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/PersonDBA.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/media/UIImageCutUtils.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"

using platform::Color;
using platform::Rect;

namespace {

Color skinColor(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

platform::Font iconFont(const char* name) {
    // A font that cannot be found is replaced by the system font at the same 24 points, so the
    // label or button still has a usable font.
    return platform::Font::fontWithName(name, 24).value_or(platform::Font::systemFont(24));
}

// An out-of-range row or a value that is not a string gives an empty string, so callers need no
// check of their own. The sign is tested before the cast, which would turn -1 into a huge index.
std::string numberAt(const std::vector<LabelDataModel>& phones, int row) {
    if (row < 0 || static_cast<size_t>(row) >= phones.size()) return "";
    const auto& value = phones[static_cast<size_t>(row)].labelValue;
    return value.isString() ? value.stringValue() : "";
}

// A row button's look: filled images of the button's size for the normal and highlighted
// states.
void fillButton(platform::Button& button) {
    // Reads the button's bounds, so the button must already have its final size when this is
    // called.
    const Rect fill{0, 0, button.bounds().size.width, button.bounds().size.height};
    button.setBackgroundImage(FunctionUtility::imageWithColorWithFrame(skinColor("fav_popup_cell_bg_color"), fill),
                              platform::ControlState::Normal);
    button.setBackgroundImage(FunctionUtility::imageWithColorWithFrame(skinColor("fav_popup_cell_bg_ht_color"), fill),
                              platform::ControlState::Highlighted);
}

}  // namespace

double OperationScrollView::sideMargin() { return screenHeight() >= 600 ? 30 : 20; }

int OperationScrollView::allCellHeight() const {
    const size_t n = phones_.size();
    // Two numbers give 112 and three give 168. From four on the height stays at 168, which is
    // three rows of 56, and the rest is reached by scrolling. The literal has to follow any change
    // to kRowHeight.
    return n < 4 ? static_cast<int>(n * kRowHeight) : 168;
}

std::shared_ptr<OperationScrollView> OperationScrollView::initWithPersonID(
    const std::shared_ptr<FavoriteDataModel>& favorite) {
    // build calls shared_from_this, which needs an owning shared_ptr, so it cannot run from the
    // constructor. The favourite is set before it because build reads the phones, photo and name
    // from it.
    auto view = std::make_shared<OperationScrollView>(Rect{0, 0, screenWidth(), screenHeight()});
    view->favorite_ = favorite;
    view->build();
    return view;
}

void OperationScrollView::build() {
    auto me = std::static_pointer_cast<OperationScrollView>(shared_from_this());
    setBackgroundColor(Color::clearColor());
    // The dimming is a separate view added before the card, so it lies beneath the card and leaves
    // the card's own colours alone.
    auto dim = std::make_shared<platform::View>(bounds());
    dim->setBackgroundColor(Color::blackColor().withAlpha(0.7));
    addSubview(dim);

    // Must come before allCellHeight, which counts phones_. A missing favourite or a failed lookup
    // leaves the list empty, and the card is then just the 120-point header.
    if (favorite_)
        phones_ = PersonDBA::getPhonesByRecordID(favorite_->personID()).value_or(std::vector<LabelDataModel>{});
    // On a screen 320 by 568 the margin is 20 and the card 280 wide. Two numbers make it 112 + 120
    // = 232 high, so it starts at (568 - 232) / 2 = 168 and is centred vertically.
    const double m = sideMargin(), cw = screenWidth() - 2 * m, listHeight = allCellHeight();
    card_ = std::make_shared<platform::View>(
        Rect{m, (screenHeight() - (listHeight + kHeaderHeight)) * 0.5, cw, listHeight + kHeaderHeight});
    card_->setBackgroundColor(Color::clearColor());
    addSubview(card_);

    auto header = std::make_shared<ZVUIButton>(Rect{0, 0, cw, kHeaderHeight});
    header->setBackgroundColor(Color::clearColor());
    const auto photo = favorite_ ? favorite_->photoData() : nullptr;
    // Sizes of zero are turned away here, as no usable cut can be made from them; such a photo
    // gets the placeholder, just like a missing one.
    if (photo && photo->pixelWidth() > 0 && photo->pixelHeight() > 0) {
        // The photo cut to the header's proportions at full width; a photo too wide for
        // that is cut at full height instead, so that the cut stays inside it.
        const double pw = photo->pixelWidth(), ph = photo->pixelHeight();
        // For a card 280 wide, a 600 by 600 photo gives h = 600 * 120 / 280, about 257, and the
        // cut starts about 171 from the top. A 1000 by 300 photo would need about 429, more than
        // it has, so h becomes 300 and w = 300 * 280 / 120 = 700, starting 150 from the left.
        double w = pw, h = pw * kHeaderHeight / cw;
        if (h > ph) {
            h = ph;
            w = ph * cw / kHeaderHeight;
        }
        auto cut = UIImageCutUtils::withImage(photo)->croppedImageWithRect({(pw - w) / 2, (ph - h) / 2, w, h});
        header->setBackgroundImage(cut, platform::ControlState::Normal);
        header->setBackgroundImage(cut, platform::ControlState::Selected);
    } else {
        auto& skin = ZVDialerResourceManager::sharedManager();
        auto unknown = skin.getImageByName("fav_unknow_person_photo@2x.png");
        header->setImage(unknown, platform::ControlState::Normal);
        header->setImage(unknown, platform::ControlState::Selected);
        header->setImageEdgeInsets({15, 140, 0, 0});
        header->setBackgroundImage(FunctionUtility::imageWithColor(skinColor("fav_popup_head_bg_color")),
                                   platform::ControlState::Normal);
        header->setBackgroundImage(FunctionUtility::imageWithColor(skinColor("fav_popup_head_bg_ht_color")),
                                   platform::ControlState::Highlighted);
    }
    // The view owns the card, the card owns the button, and the button owns its handler. A strong
    // capture would close that ring and the view would never be freed.
    std::weak_ptr<OperationScrollView> weak = me;
    header->addTarget(
        me,
        [weak](platform::Control&, const platform::Event*) {
            if (auto view = weak.lock()) view->viewDetail();
        },
        platform::ControlEvents::TouchUpInside);
    card_->addSubview(header);

    // Covers 80 to 120, the bottom third of the header. It is added to the card after the header,
    // so it is drawn over the photo.
    auto bar = std::make_shared<platform::ImageView>(Rect{0, 80, cw, 40});
    platform::ReviewExemptions::exempt(
        bar, platform::kReviewOverlay,
        "the design lays the 40-point name bar's gradient on the bottom of the photo it names");
    bar->setImage(FunctionUtility::getGradientImageFromStartColorEndColorForSize(
        Color::clearColor(), skinColor("blackWith_0.1_alpha_color"), {cw, 40}));
    // A long name ends in an ellipsis before the arrow.
    auto name = std::make_shared<platform::Label>(Rect{14, 0, std::min(256.0, cw - 48), 50});
    name->setFont(platform::Font::systemFont(16));
    name->setBackgroundColor(Color::clearColor());
    name->setTextColor(ZVDialerResourceManager::getColorForStyle("OperationScrollView_nameLabel_text_color")
                           .value_or(Color::whiteColor()));
    // A missing favourite, a missing name and an empty name all end up as the same placeholder
    // text.
    const std::string personName = favorite_ ? favorite_->personName().value_or("") : "";
    name->setText(personName.empty() ? platform::L("(No name)") : personName);
    bar->addSubview(name);
    // The arrow starts at cw - 34, exactly where a name label of width cw - 48 starting at 14
    // ends: both are 246 on a card 280 wide. Above a card width of 304 the 256 limit applies and a
    // gap opens between them.
    auto arrow = std::make_shared<platform::Label>(Rect{cw - 34, 13, 24, 24});
    arrow->setFont(iconFont("iPhoneIcon2"));
    arrow->setText("n");
    arrow->setTextColor(
        ZVDialerResourceManager::getColorForStyle("fav_popup_cell_arrow_color").value_or(Color::whiteColor()));
    arrow->setBackgroundColor(Color::clearColor());
    bar->addSubview(arrow);
    card_->addSubview(bar);

    list_ =
        std::make_shared<platform::TableView>(Rect{0, kHeaderHeight, cw, listHeight}, platform::TableViewStyle::Plain);
    list_->setRowHeight(kRowHeight);
    list_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    auto footer = std::make_shared<platform::View>(Rect{0, 0, cw, 0});
    footer->setBackgroundColor(Color::clearColor());
    list_->setTableFooterView(footer);
    SkinHandler::setSkinStyleForViewWithHost("UITableView_withBackground_style", *list_, SkinHost(me));
    // The view serves as both data source and delegate of a list it owns, so both links are weak
    // to avoid a reference cycle.
    list_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(me));
    list_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(me));
    card_->addSubview(list_);
    card_->setCornerRadius(6);
    // Without clipping, the square corners of the header photo and the rows would show past the
    // card's rounded ones.
    card_->setClipsToBounds(true);

    auto tap = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
        if (auto view = weak.lock()) view->viewTapped();
    });
    // The recognizer sits on the whole pop-up, card included. Its delegate turns down touches on
    // the card; without it a tap on a row or the header could also count as a tap that closes the
    // view.
    tap->setDelegate(std::weak_ptr<platform::GestureRecognizerDelegate>(me));
    addGestureRecognizer(tap);
}

std::shared_ptr<platform::TableViewCell> OperationScrollView::cellForRowAtIndexPath(platform::TableView&,
                                                                                    platform::IndexPath ip) {
    const double cw = card_->frame().size.width;
    // A new cell is made for every request and none is reused, so a handler's captured row always
    // belongs to the cell it sits in.
    auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default);
    cell->setFrame({0, 0, cw, kRowHeight});
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const int row = ip.row;
    std::weak_ptr<OperationScrollView> weak = std::static_pointer_cast<OperationScrollView>(shared_from_this());
    const Color glyph =
        ZVDialerResourceManager::getColorForStyle("fav_popup_cell_call_icon_color").value_or(Color::blueColor());

    // The call button takes the row except for the last 50 points, which belong to the message
    // button. On a card 280 wide the split is at 230.
    auto call = std::make_shared<ZVUIButton>(Rect{0, 0, cw - 50, kRowHeight});
    call->setTag(row);
    call->setTitle(std::string("z"), platform::ControlState::Normal);
    call->titleLabel()->setFont(iconFont("iPhoneIcon3"));
    call->setTitleColor(glyph, platform::ControlState::Normal);
    // The right inset leaves (cw - 50) - (cw - 105) = 55 points for the glyph at the left,
    // whatever the card's width. The number label starts at 50.
    call->setTitleEdgeInsets({0, 0, 0, cw - 105});
    fillButton(*call);
    call->addTarget(
        cell,
        [weak, row](platform::Control&, const platform::Event*) {
            if (auto view = weak.lock()) view->callClick(row);
        },
        platform::ControlEvents::TouchUpInside);
    // A subview of the call button, so it moves with the button and is placed in the button's
    // coordinates.
    auto number = std::make_shared<platform::Label>(Rect{50, 0, 180, kRowHeight});
    // Shown in the display grouping every screen uses for a number.
    number->setText(FormatPhoneNumber::formatPhoneNumber(numberAt(phones_, row)));
    number->setFont(platform::Font::systemFont(16));
    number->setTextColor(
        ZVDialerResourceManager::getColorForStyle("fav_popup_cell_text_color").value_or(Color::blackColor()));
    number->setTextAlignment(platform::TextAlignment::Left);
    number->setBackgroundColor(Color::clearColor());
    call->addSubview(number);
    cell->contentView()->addSubview(call);

    auto sms = std::make_shared<ZVUIButton>(Rect{cw - 50, 0, 50, kRowHeight});
    sms->setTag(row);
    sms->setTitle(std::string("i"), platform::ControlState::Normal);
    sms->titleLabel()->setFont(iconFont("iPhoneIcon3"));
    sms->setTitleColor(glyph, platform::ControlState::Normal);
    fillButton(*sms);
    sms->addTarget(
        cell,
        [weak, row](platform::Control&, const platform::Event*) {
            if (auto view = weak.lock()) view->sendMessage(row);
        },
        platform::ControlEvents::TouchUpInside);
    cell->contentView()->addSubview(sms);

    const Color line = skinColor("fav_downSeparateLine_color");
    // Marks the border between the two buttons. With 12 points above and 32 of its own, 12 remain
    // below in a 56-point row.
    auto divider = std::make_shared<platform::View>(Rect{cw - 50, 12, 0.5, 32});
    divider->setBackgroundColor(line);
    cell->contentView()->addSubview(divider);
    // The first row touches the header and needs no line above it; every later row draws the line
    // that parts it from the one before.
    if (row > 0) {
        auto top = std::make_shared<platform::View>(Rect{0, 0, cw, 0.5});
        top->setBackgroundColor(line);
        cell->contentView()->addSubview(top);
    }
    return cell;
}

void OperationScrollView::callClick(int row) {
    // close takes the view out of its superview, which may hold the last other reference. This one
    // keeps the object alive until the method ends.
    auto keep = shared_from_this();
    ZVAnalyticManager::sharedManager()->logEvent("EV_MAKE_PHONE_IN_FAV_ON_SMART");
    // The stored number is dialled, not the grouped text shown in the row. Without a favourite the
    // person id is 0.
    auto target = CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(favorite_ ? favorite_->personID() : 0,
                                                                             numberAt(phones_, row), false);
    // The source is logged before the call is started. If there is no call controller, no call is
    // made but the pop-up still closes.
    ZVCallActionController::logCallFromSource(kCallSource);
    if (auto* controller = ZVCallActionController::controller()) controller->makeCall(target);
    close();
}

void OperationScrollView::sendMessage(int row) {
    auto keep = shared_from_this();
    ZVAnalyticManager::sharedManager()->logEvent("EV_SEND_SMS_IN_FAV_ON_SMART");
    // The composer is presented by the navigation controller, not by this view, so the pop-up can
    // be detached straight afterwards.
    ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(numberAt(phones_, row), "",
                                                                           AppContext::get().navigationController());
    close();
}

void OperationScrollView::viewDetail() {
    auto keep = shared_from_this();
    ZVAnalyticManager::sharedManager()->logEvent("EV_DETAIL_IN_FAV_ON_SMART");
    // The page is not opened from here: the person's id travels in the notification and an
    // observer has to act on it. The id is 0 when there is no favourite.
    platform::Value::Dictionary info{
        {KEY_FAV_PERSON_ID, platform::Value(static_cast<int64_t>(favorite_ ? favorite_->personID() : 0))}};
    platform::NotificationCenter::defaultCenter().post(N_FAV_TO_PERSON_DETAIL, nullptr, platform::Value(info));
    close();
}

void OperationScrollView::removeOutFavorite() {
    // Only asks. The removal happens in alertViewClickedButtonAtIndex, which the alert reaches
    // through a weak reference, so the question does not keep the pop-up alive.
    auto alert = std::make_shared<platform::AlertView>(
        platform::L("Are you sure to remove the person from the favorite?"), "",
        std::weak_ptr<platform::AlertViewDelegate>(std::static_pointer_cast<OperationScrollView>(shared_from_this())),
        platform::L("Cancel"), std::vector<std::string>{platform::L("Ok")});
    alert->show();
}

void OperationScrollView::alertViewClickedButtonAtIndex(platform::AlertView&, int index) {
    // Cancel is button 0 and Ok, the first of the other titles, is button 1. Any other index
    // leaves both the favourite and the pop-up as they are.
    if (index != 1) return;
    // Needed here above all, because favorite_ is still read after close has detached the view.
    auto keep = shared_from_this();
    close();
    if (favorite_)
        (void)Favorites::removeFavoriteByRecordId(favorite_->personID());  // the grid shows what the store holds
}

void OperationScrollView::close() { removeFromSuperview(); }

bool OperationScrollView::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer&,
                                                              const platform::Touch& touch) {
    // The touch is converted to this view's coordinates, the same ones the card's frame uses, so
    // the two can be compared directly. Before the card exists every touch is refused.
    return card_ && !card_->frame().contains(touch.locationInView(this));
}
