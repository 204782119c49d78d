/*
 * Runs the feedback conversation page: the message list, the input bar for text and photos, and
 * the contact pop-up. ZVFeedbackManager owns the messages; the page reads its list afresh whenever
 * it needs rows and passes sends and resends to it. Results come back through blocks or the
 * kRepliesArrived notification and end in reloadData. While the page is open a timer keeps asking
 * for replies, and keyboard notifications move the list and the bar together. Blocks, timer and
 * observers hold the page weakly, so a late result cannot keep it alive.
 */
#include "app/feedback/ui/UMFeedbackController.h"

#include <cstdio>
#include <cstdlib>

#include "app/feedback/UMFeedbackMessage.h"
#include "app/feedback/ZVFeedbackManager.h"
#include "app/feedback/ui/FeedbackSkin.h"
#include "app/feedback/ui/MessageBubble.h"
#include "app/feedback/ui/MessageListCell.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/Reachability.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/web/ui/CommonWebViewController.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/media/CameraAuthorization.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMeasurer.h"

namespace {

std::shared_ptr<ZVFeedbackManager> feedbackManager() { return ZVFeedbackManager::shareManager(); }

// Must stay empty: allMessages returns it by reference when there is no manager, so that callers
// can count and index without a special case.
std::vector<std::shared_ptr<UMFeedbackMessage>> noMessages;

// The result refers to the manager's list and is not a copy. Callers fetch it again each time
// instead of keeping it, since sending and polling can change it.
std::vector<std::shared_ptr<UMFeedbackMessage>>& allMessages() {
    auto m = feedbackManager();
    return m ? m->getAllMessage() : noMessages;
}

// Falls back to the standard duration when the notification carries no number.
double keyboardDuration(const platform::Value& userInfo) {
    const platform::Value& d = userInfo[platform::Keyboard::kAnimationDurationKey];
    return d.isNumber() ? d.doubleValue() : platform::Keyboard::kAnimationDuration;
}

}  // namespace

// Undoes what viewDidLoad set up. The observers are registered under this pointer and have to go
// before it becomes invalid, and the manager's data is closed just if this page opened it.
UMFeedbackController::~UMFeedbackController() {
    stopTimer();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (isViewLoaded()) SkinHandler::removeRecursively(SkinHost(view()));
    if (dataOpened_)
        if (auto m = feedbackManager()) m->deinitData();
}

// Works only while the page is owned by a shared_ptr, so it cannot be called from the constructor
// or the destructor.
std::weak_ptr<UMFeedbackController> UMFeedbackController::weakSelf() {
    return std::static_pointer_cast<UMFeedbackController>(shared_from_this());
}

void UMFeedbackController::loadView() {
    setView(std::make_shared<platform::View>(
        platform::Rect{0, 0, screenWidth(), applicationFrameHeight() + headerBarTopOffset()}));
}

// Builds the views first and then starts the data, because reloadData needs the list to exist.
// Everything that calls back later, from buttons to the timer, captures the weak pointer and does
// nothing once the page has gone.
void UMFeedbackController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    const double sw = screenWidth(), sh = screenHeight();
    const double top = headerBarTopOffset(), header = headerBarHeight();
    auto root = view();
    root->setBackgroundColor(FeedbackSkin::color("umeng_feedback_faq_background_color"));
    auto weak = weakSelf();

    PageHeaderParts headerParts;
    headerParts.title = platform::L("umeng_feedback_title");
    headerParts.titleWidth = 198;
    headerParts.titleFontSize = 19;
    headerParts.onBack = [weak] {
        if (auto self = weak.lock()) self->gotoBack();
    };
    installHeader(headerParts);

    // On a 480-point screen with a top offset of 20 the bar runs from 435 to 480; with an offset
    // of 0 it runs from 415 to 460. The list's height further down uses the same terms, so the
    // list ends where the bar starts.
    toolBottomBar_ = std::make_shared<platform::View>(platform::Rect{0, sh - 45 + top - 20, sw, 45});
    toolBottomBar_->setBackgroundColor(FeedbackSkin::color("zv_color_grey_100"));
    auto line = std::make_shared<platform::View>(platform::Rect{0, 0, sw, 0.5});
    line->setBackgroundColor(FeedbackSkin::color("zv_color_grey_400"));
    toolBottomBar_->addSubview(line);

    addImageButton_ = std::make_shared<platform::Button>(platform::Rect{0, 0, 49, 45});
    addImageButton_->setImage(FeedbackSkin::image("umeng_feedback_add_img@2x.png"), platform::ControlState::Normal);
    addImageButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->openMenu();
        },
        platform::ControlEvents::TouchUpInside);
    toolBottomBar_->addSubview(addImageButton_);

    const std::string sendTitle = platform::L("umeng_feedback_send");
    // The button is as wide as its translated title plus 24, and the field takes the rest: with sw
    // 320 and a title 32 wide, the button starts at 264 and the field runs from 49 to 264.
    const double w = platform::TextMeasurer::shared()
                         .sizeOfText(sendTitle, platform::Font::systemFont(16), platform::TextMeasurer::kUnbounded)
                         .width;
    sendButton_ = std::make_shared<platform::Button>(platform::Rect{sw - w - 24, 0, w + 24, 45});
    sendButton_->setTitle(sendTitle, platform::ControlState::Normal);
    sendButton_->titleLabel()->setFont(platform::Font::systemFont(16));
    sendButton_->setTitleColor(FeedbackSkin::color("umeng_feedback_my_icon_bg_color"), platform::ControlState::Normal);
    sendButton_->setTitleColor(FeedbackSkin::color("zv_color_grey_400"), platform::ControlState::Disabled);
    // The field starts empty; textChange enables the button once there is something to send.
    sendButton_->setEnabled(false);
    platform::ReviewExemptions::exempt(sendButton_->titleLabel(), platform::kReviewContrast,
                                       "the design draws a disabled send button's title in zv_color_grey_400");
    sendButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->sendButtonClick();
        },
        platform::ControlEvents::TouchUpInside);
    toolBottomBar_->addSubview(sendButton_);

    textField_ = CustomInputTextFiled::initWithFrameWithDefaultPaddingAndPlaceHolderAndID(
        {49, 5, sw - (w + 24) - 49, 35}, 5, platform::L("umeng_feedback_hint"), {});
    textField_->setBackgroundColor(FeedbackSkin::color("zv_color_white"));
    textField_->setBorderWidth(0.5);
    textField_->setBorderColor(FeedbackSkin::color("umeng_feedback_textfield_layer_color"));
    textField_->setTextColor(FeedbackSkin::color("zv_color_grey_800"));
    textField_->setFont(platform::Font::systemFont(14));
    textField_->setKeyboardType(platform::KeyboardType::Default);
    textField_->setTextAlignment(platform::TextAlignment::Left);
    textField_->setReturnKeyType(platform::ReturnKeyType::Send);
    textField_->setDelegate(std::static_pointer_cast<UMFeedbackController>(shared_from_this()));
    textField_->addEditingChangedHandler([weak](platform::TextField&) {
        if (auto self = weak.lock()) self->textChange();
    });
    toolBottomBar_->addSubview(textField_);
    root->addSubview(toolBottomBar_);

    messageListView_ = std::make_shared<platform::TableView>(platform::Rect{0, header, sw, sh - header - 45 + top - 20},
                                                             platform::TableViewStyle::Plain);
    messageListView_->setBackgroundColor(FeedbackSkin::color("umeng_feedback_conversation_bg_color"));
    auto self = std::static_pointer_cast<UMFeedbackController>(shared_from_this());
    messageListView_->setDataSource(self);
    messageListView_->setTableDelegate(self);
    messageListView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    auto footer = std::make_shared<platform::View>(platform::Rect{0, 0, sw, 0});
    footer->setBackgroundColor(platform::Color::clearColor());
    messageListView_->setTableFooterView(footer);
    auto tap = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) self->dismissKeyboard();
    });
    // Lets the touch go on to the table as well, so a tap closes the keyboard and can still select
    // a row.
    tap->setCancelsTouchesInView(false);
    messageListView_->addGestureRecognizer(tap);
    // Keeps the input bar above the list where the two overlap, for instance while they slide.
    root->insertSubviewBelowSubview(messageListView_, toolBottomBar_.get());

    // The data has to be opened before it is fetched and shown. dataOpened_ remembers this, so
    // that the destructor closes only what was opened.
    if (auto m = feedbackManager()) {
        m->initData();
        dataOpened_ = true;
    }
    getRemoteData();
    // Without animation, so the page opens at the newest message instead of scrolling there.
    reloadData(false);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUmfeedbackMessageCount, 0);

    // The interval is decided once, from the network at opening.
    const double interval = Reachability::network() == 5 ? kWifiPollInterval : kMobilePollInterval;
    // The timer must not own the page: a strong capture would keep the destructor from running. If
    // the page has gone anyway, the timer ends itself at its next tick.
    timer_ = platform::Timer::scheduled(platform::Duration(interval), true, [weak](platform::Timer& t) {
        auto self = weak.lock();
        if (!self) {
            t.invalidate();
            return;
        }
        self->getRemoteData();
    });

    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ZVFeedbackManager::kRepliesArrived, nullptr, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->repliesArrived();
    });
    center.addObserver(this, platform::Keyboard::kWillShowNotification, nullptr,
                       [weak](const platform::Notification& n) {
                           if (auto self = weak.lock()) self->keyboardWillShow(n.userInfo);
                       });
    center.addObserver(this, platform::Keyboard::kWillHideNotification, nullptr,
                       [weak](const platform::Notification& n) {
                           if (auto self = weak.lock()) self->keyboardWillHide(n.userInfo);
                       });
    center.addObserver(this, platform::Keyboard::kDidShowNotification, nullptr, [weak](const platform::Notification&) {
        // Set when the keyboard is fully up, not when it starts to move; openMenu reads it to
        // decide whether to close the keyboard.
        if (auto self = weak.lock()) self->isKeyboardShow_ = true;
    });
    center.addObserver(this, platform::Keyboard::kDidHideNotification, nullptr, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->isKeyboardShow_ = false;
    });
}

void UMFeedbackController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Left by any path (back button, swipe, a pop from code): no more polling.
    auto nav = navigationController();
    bool stacked = false;
    // Another page pushed on top also makes this one disappear, but it is then still in the stack
    // and polling goes on. With no navigation controller the page counts as left.
    if (nav)
        for (const auto& page : nav->viewControllers()) stacked = stacked || page.get() == this;
    if (!stacked) stopTimer();
}

void UMFeedbackController::stopTimer() {
    // May be called repeatedly, and is: leaving by the back button stops the timer in gotoBack and
    // reaches here again from viewDidDisappear and the destructor. Nothing restarts a stopped
    // timer but a new viewDidLoad.
    if (timer_ && timer_->isValid()) timer_->invalidate();
}

void UMFeedbackController::gotoBack() {
    stopTimer();
    if (auto nav = navigationController()) nav->popViewController(true);
}

// The list.

bool UMFeedbackController::implements(platform::TableOptional m) const {
    // Names the optional table methods this page answers for: row height and selection.
    return m == platform::TableOptional::HeightForRow || m == platform::TableOptional::DidSelectRow;
}

int UMFeedbackController::numberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(allMessages().size());
}

// Measures a row and keeps the result for heightForRowAtIndexPath and cellForRowAtIndexPath, so
// both work from the same size. The key is the row number, not the message, so code that changes
// which message a row holds has to clear sizeList_. A row outside the list measures 0 x 0.
platform::Size UMFeedbackController::getContentSize(int row) {
    const auto& list = allMessages();
    platform::Size size{0, 0};
    if (row >= 0 && row < static_cast<int>(list.size())) size = MessageBubble::sizeOfMessage(*list[row]);
    sizeList_[std::to_string(row)] = size;
    return size;
}

double UMFeedbackController::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    auto it = sizeList_.find(std::to_string(ip.row));
    const platform::Size size = it != sizeList_.end() ? it->second : getContentSize(ip.row);
    const auto& list = allMessages();
    // The time line is read from the message each time and is not part of the cached size.
    const bool timeLine = ip.row < static_cast<int>(list.size()) && list[ip.row]->needShowTime;
    return MessageBubble::rowHeight(size.height, timeLine);
}

std::shared_ptr<platform::TableViewCell> UMFeedbackController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                     platform::IndexPath ip) {
    auto cell = std::dynamic_pointer_cast<MessageListCell>(
        table.dequeueReusableCellWithIdentifier(MessageListCell::kReuseIdentifier));
    // The default reuse identifier equals the one asked for above, so a cell made here can be
    // dequeued later.
    if (!cell) cell = std::make_shared<MessageListCell>();
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const auto& list = allMessages();
    // The list may be shorter than the table last believed; the cell is then returned without a
    // message instead of reading past the end.
    if (ip.row >= static_cast<int>(list.size())) return cell;
    auto it = sizeList_.find(std::to_string(ip.row));
    const platform::Size size = it != sizeList_.end() ? it->second : getContentSize(ip.row);
    const auto& message = list[ip.row];
    // The user's own messages go to the right; every other type is drawn as a remote one.
    if (message->type == UMFeedbackMessage::kUserReply)
        cell->showLocalMessageWithSizeWithMessageIndex(message, size, ip.row);
    else
        cell->showRemoteMessageWithSizeWithMessageIndex(message, size, ip.row);
    return cell;
}

// A tap does one of two things: it sends a failed message of the user again, or it opens the link
// of a developer's reply. Other rows do nothing.
void UMFeedbackController::didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    const auto& list = allMessages();
    if (ip.row < 0 || ip.row >= static_cast<int>(list.size())) return;
    // Copied, not referenced, so the message stays alive while the manager resends it, even if the
    // list changes.
    auto message = list[ip.row];
    auto weak = weakSelf();
    if (message->type == UMFeedbackMessage::kUserReply && message->status == UMFeedbackMessage::kStatusFailed) {
        // Used for the first block and for failure. The hop to the main queue means the views are
        // touched there whichever thread the manager calls from, and the page is looked up again
        // when the block finally runs.
        auto reload = [weak] {
            platform::Queue::main()->async([weak] {
                if (auto self = weak.lock()) self->reloadData(true);
            });
        };
        if (auto m = feedbackManager())
            m->repostDataWithBlockWithSuccessBlockWithFailedBlock(
                message, reload,
                [weak] {
                    platform::Queue::main()->async([weak] {
                        auto self = weak.lock();
                        if (!self) return;
                        // Sizes are cached by row number, so all rows are measured again after a
                        // successful resend instead of trusting the old positions.
                        self->sizeList_.clear();
                        self->reloadData(true);
                    });
                },
                reload);
        return;
    }
    if (message->type == UMFeedbackMessage::kDevReply && !message->url.empty()) {
        // A link that does not begin with "http" gets the scheme put in front; one beginning with
        // "https" passes the same test and is left as it is.
        const std::string link =
            platform::text::startsWith(message->url, "http") ? message->url : "http://" + message->url;
        auto page = std::make_shared<CommonWebViewController>();
        page->setUrl_string(link);
        if (auto nav = AppContext::get().navigationController()) nav->pushViewController(page, true);
    }
}

void UMFeedbackController::scrollViewWillBeginDragging(platform::ScrollView&) { dismissKeyboard(); }

void UMFeedbackController::reloadData(bool animated) {
    // The list does not exist until viewDidLoad has made it.
    if (!messageListView_) return;
    messageListView_->reloadData();
    const int count = static_cast<int>(allMessages().size());
    // Shows the newest message, which is the last row: with three messages that is row 2. With one
    // or none there is nothing to scroll to.
    if (count >= 2)
        messageListView_->scrollToRowAtIndexPath({0, count - 1}, platform::TableViewScrollPosition::Bottom, animated);
}

// Sending text.

void UMFeedbackController::textChange() { sendButton_->setEnabled(!textField_->text().empty()); }

bool UMFeedbackController::textFieldShouldReturn(platform::TextField&) {
    // The keyboard's Send key takes the same path as the button, including the check for empty
    // text.
    sendButtonClick();
    return true;
}

// Takes the text out of the field, hands it to the manager and reloads the list as the three
// blocks come in: 0.2 seconds after the first, then at once on success or failure. The manager's
// return value tells whether the message could be stored at all.
void UMFeedbackController::sendButtonClick() {
    // A copy, because the field is cleared below while the text is still needed for sending and
    // for putting it back.
    const std::string text = textField_->text();
    if (text.empty()) return;
    // Both keys are always present; the empty one tells a text message from a photo, which fills
    // them the other way round.
    platform::Value::Dictionary dict{{"content", platform::Value(text)}, {"image_name", platform::Value("")}};
    textField_->setText("");
    sendButton_->setEnabled(false);
    auto m = feedbackManager();
    if (!m) return;
    auto weak = weakSelf();
    const bool stored = m->postDataWithBlockWithSuccessBlockWithFailedBlock(
        dict,
        [weak] {
            platform::Queue::main()->after(platform::Duration(0.2), [weak] {
                if (auto self = weak.lock()) self->reloadData(true);
            });
        },
        [weak] {
            platform::Queue::main()->async([weak] {
                auto self = weak.lock();
                if (!self) return;
                self->reloadData(true);
                // The contact pop-up follows a successful send until the user has given an answer
                // or declined often enough; see cancelButtonAction.
                if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackInfoCollect))
                    self->popUpUserInfoCollectView();
            });
        },
        [weak] {
            platform::Queue::main()->async([weak] {
                if (auto self = weak.lock()) self->reloadData(true);
            });
        });
    if (!stored) {
        // The text goes back into the field, to be sent again once there is room.
        textField_->setText(text);
        sendButton_->setEnabled(true);
        DefaultUIAlertViewHandler::showAlertView(platform::L("Failed to save the feedback"), std::nullopt);
    }
}

// Photos.

void UMFeedbackController::openMenu() {
    // The keyboard goes first, so the sheet is not opened over it. sheet_ then holds the sheet
    // while it is up, and a later opening replaces it.
    if (isKeyboardShow_) dismissKeyboard();
    sheet_ = std::make_shared<platform::ActionSheet>(
        "", std::static_pointer_cast<UMFeedbackController>(shared_from_this()), std::string("取消"), std::nullopt,
        std::vector<std::string>{"打开照相机", "从手机相册获取"});
    sheet_->showInView(view());
}

void UMFeedbackController::actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
    // The indexes follow the order of the titles given in openMenu: 0 is the camera, 1 the photo
    // library. Any other index, such as cancel, picks nothing.
    if (index == 0)
        takePhoto();
    else if (index == 1)
        localPhoto();
    sheet.setDelegate({});
}

void UMFeedbackController::actionSheetDidDismissWithButtonIndex(platform::ActionSheet& sheet, int) {
    sheet.setDelegate({});
    sheet_.reset();
}

bool UMFeedbackController::checkCameraAuthorization() {
    // Versions below 7.0 count as allowed without asking. atof stops at the second dot, so "6.1.3"
    // is read as 6.1.
    if (std::atof(platform::Device::systemVersion().c_str()) < 7.0) return true;
    const auto status = platform::CameraAuthorization::status();
    // Restricted access (parental controls) cannot take a photo either.
    if (status != platform::CameraAuthorizationStatus::Denied &&
        status != platform::CameraAuthorizationStatus::Restricted)
        return true;
    DefaultUIAlertViewHandler::showAlertView(platform::L(kCameraDeniedKey), std::nullopt);
    return false;
}

void UMFeedbackController::takePhoto() {
    using Source = platform::ImagePickerSourceType;
    // Checked before the permission, so a device without a camera gets a log entry and no alert
    // about access.
    if (!platform::ImagePickerController::isSourceTypeAvailable(Source::Camera)) {
        platform::logf(platform::LogLevel::Info, "%s\n", kNoCameraLog);
        return;
    }
    if (!checkCameraAuthorization()) return;
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setSourceType(Source::Camera);
    picker->setDelegate(std::static_pointer_cast<UMFeedbackController>(shared_from_this()));
    if (auto nav = navigationController()) nav->presentViewController(picker, true, [] {});
}

void UMFeedbackController::localPhoto() {
    using Source = platform::ImagePickerSourceType;
    // Without a photo library the choice has no effect. Unlike takePhoto, this makes no permission
    // check of its own.
    if (!platform::ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary)) return;
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setSourceType(Source::PhotoLibrary);
    picker->setDelegate(std::static_pointer_cast<UMFeedbackController>(shared_from_this()));
    if (auto nav = navigationController()) nav->presentViewController(picker, true, [] {});
}

std::shared_ptr<platform::Image> UMFeedbackController::scaleImageToScale(const std::shared_ptr<platform::Image>& image,
                                                                         double scale) {
    if (!image) return nullptr;
    const platform::Size s = image->size();
    // Fractions are dropped, and a side never falls below one pixel: at 0.3, 1001 x 751 becomes
    // 300 x 225, while a side of 2 would become 0 and is raised to 1.
    const int w = std::max(1, static_cast<int>(s.width * scale));
    const int h = std::max(1, static_cast<int>(s.height * scale));
    return image->scaledToPixels(w, h);
}

// Shrinks the chosen photo, saves it as a file and posts a message that carries just the file's
// name. Each step needs the one before it, and stored stays false if any of them fails. The picker
// is dismissed whether or not the photo was kept.
void UMFeedbackController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                                              const platform::ImagePickerResult& info) {
    CommonWebViewController::setStatusBarFromSkin();
    auto scaled = scaleImageToScale(info.originalImage, 0.3);
    std::vector<uint8_t> bytes;
    if (scaled) {
        bytes = scaled->pngData();
        // JPEG at full quality is the second try, for an image that gives no PNG data.
        if (bytes.empty()) bytes = scaled->jpegData(1.0);
    }
    // A typed but unsent text is discarded with the photo's send.
    textField_->setText("");
    sendButton_->setEnabled(false);
    const std::string name = ZVFeedbackManager::getImageName();
    auto saved =
        bytes.empty() ? std::nullopt : FunctionUtility::saveImageWithImageName(platform::Value::Bytes(bytes), name);
    auto m = feedbackManager();
    bool stored = false;
    // The message carries the name that saving returned, not the one asked for, so a failed save
    // leaves nothing to post.
    if (saved && m) {
        auto weak = weakSelf();
        auto reload = [weak] {
            platform::Queue::main()->async([weak] {
                if (auto self = weak.lock()) self->reloadData(true);
            });
        };
        stored = m->postDataWithBlockWithSuccessBlockWithFailedBlock(
            {{"image_name", platform::Value(*saved)}, {"content", platform::Value("")}}, reload,
            [weak] {
                platform::Queue::main()->async([weak] {
                    auto self = weak.lock();
                    if (!self) return;
                    self->reloadData(true);
                    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackInfoCollect))
                        self->popUpUserInfoCollectView();
                });
            },
            reload);
    }
    // A photo that could not be kept on the phone is not sent; the page says so.
    if (m && !bytes.empty() && !stored)
        DefaultUIAlertViewHandler::showAlertView(platform::L("Failed to save the feedback"), std::nullopt);
    // Reached on success and failure alike. The delegate is cut afterwards, so this picker reports
    // nothing more to the page.
    if (auto nav = navigationController()) nav->dismissViewController(true, [] {});
    picker.setDelegate({});
}

void UMFeedbackController::imagePickerControllerDidCancel(platform::ImagePickerController& picker) {
    CommonWebViewController::setStatusBarFromSkin();
    // Nothing is posted on cancel, and text typed in the field stays, unlike after a photo was
    // picked.
    if (auto nav = navigationController()) nav->dismissViewController(true, [] {});
    picker.setDelegate({});
}

// Replies.

void UMFeedbackController::getRemoteData() {
    // No block is passed: new replies are announced by kRepliesArrived, which viewDidLoad ties to
    // repliesArrived. Both the timer and the opening of the page come through here.
    if (auto m = feedbackManager()) m->getDataWithSuccessBlock(nullptr);
}

void UMFeedbackController::repliesArrived() {
    // Replies read on this page are not unread.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUmfeedbackMessageCount, 0);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kShouldMenuPointShow, false);
    reloadData(true);
}

// The contact pop-up.

void UMFeedbackController::popUpUserInfoCollectView() {
    // Any earlier pop-up goes first, so the page never has two at once, even when several sends
    // succeed in a row.
    removeUserInfoView();
    auto nav = AppContext::get().navigationController();
    // The pop-up goes over whatever page is on top of the app's stack, which need not be this one:
    // the user may have opened a link while the message was being sent.
    auto top = nav ? nav->topViewController() : nullptr;
    if (!top) return;
    userInfoView_ = UserInfoCollectView::initWithFrame({0, 0, screenWidth(), screenHeight()});
    userInfoView_->setDelegate(std::static_pointer_cast<UMFeedbackController>(shared_from_this()));
    top->view()->addSubview(userInfoView_);
}

void UMFeedbackController::removeUserInfoView() {
    // Does nothing when no pop-up is open. Clearing the pointer drops the page's hold on the view.
    if (userInfoView_) userInfoView_->removeFromSuperview();
    userInfoView_.reset();
}

void UMFeedbackController::sureButtonAction(const std::string& typed) {
    const std::string text = typed;  // the pop-up that holds it goes now
    removeUserInfoView();
    // Recorded before the text is sent and whatever comes of it, so the pop-up does not return
    // after the user has confirmed once.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUmfeedbackInfoCollect, true);
    if (auto m = feedbackManager()) m->sendUserInfo(text);
}

void UMFeedbackController::cancelButtonAction() {
    removeUserInfoView();
    // Counts refusals: the first raises the count from 0 to 1, the second to 2, and the third
    // finds 2 and sets the collected flag instead. After that the sends no longer bring the pop-up
    // up.
    const int32_t count = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackInfoCollectCount);
    if (count < 2 || UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackInfoCollect))
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUmfeedbackInfoCollectCount, count + 1);
    else
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUmfeedbackInfoCollect, true);
}

// The keyboard.

// The list grows by `delta` and the input bar moves down by it (negative: up).
void UMFeedbackController::slideForKeyboard(double delta, double duration) {
    // The animation captures the two views themselves and not the page. Changing the height and
    // the bar's position by the same delta keeps the list's lower edge on the bar's upper edge.
    auto list = messageListView_;
    auto bar = toolBottomBar_;
    platform::View::animateWithDuration(duration, [list, bar, delta] {
        auto lf = list->frame();
        lf.size.height += delta;
        list->setFrame(lf);
        auto bf = bar->frame();
        bf.origin.y += delta;
        bar->setFrame(bf);
    });
}

void UMFeedbackController::keyboardWillShow(const platform::Value& userInfo) {
    const platform::Rect end = platform::Keyboard::frameFromUserInfo(userInfo, platform::Keyboard::kFrameEndKey);
    const double k = view()->convertRectFromView(end, nullptr).size.height;
    // Works from the height already made room for, because this can arrive again while the
    // keyboard is up. From 0 to 216 the delta is -216; if the keyboard then grows to 252, it is
    // -36, not another -252.
    const double delta = keyboardHeight_ - k;
    slideForKeyboard(delta, keyboardDuration(userInfo));
    keyboardHeight_ = k;
    // The list has just become shorter, so it is scrolled to keep the newest message in view above
    // the bar.
    const int count = static_cast<int>(allMessages().size());
    if (count >= 2)
        messageListView_->scrollToRowAtIndexPath({0, count - 1}, platform::TableViewScrollPosition::Bottom, false);
}

void UMFeedbackController::keyboardWillHide(const platform::Value& userInfo) {
    // Gives back exactly the height taken so far. With the height reset to 0 below, a second hide
    // notification moves nothing.
    const double delta = keyboardHeight_;
    slideForKeyboard(delta, keyboardDuration(userInfo));
    keyboardHeight_ = 0;
}

void UMFeedbackController::dismissKeyboard() {
    if (textField_) textField_->resignFirstResponder();
    // Cleared at once, without waiting for the did-hide notification, so openMenu does not try to
    // close the keyboard a second time.
    isKeyboardShow_ = false;
}
