// The feedback centre: the FAQ page on a topic with unread replies, the conversation with
// texts, a photo, a reply with a link, time lines and a message sending and one failed,
// and the contact pop-up over it.
#include "app/feedback/UMFeedbackMessage.h"
#include "app/feedback/ZVFeedbackManager.h"
#include "app/feedback/ui/UMFeedbackController.h"
#include "app/feedback/ui/UMFeedbackFAQController.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/AppContext.h"
#include "app/web/ui/CommonWebView.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Localization.h"
#include "platform/kits/FeedbackKit.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/HeadlessWebView.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// Builds one message in memory; nothing is stored here. Time is in seconds on the same scale as
// the platform clock. The defaults give a message with status 0, no time line above it and no
// picture, so callers spell out just what differs.
std::shared_ptr<UMFeedbackMessage> feedbackRecord(const std::string& id, const std::string& type,
                                                  const std::string& content, double time, int status = 0,
                                                  bool timeLine = false, const std::string& image = "") {
    auto m = std::make_shared<UMFeedbackMessage>();
    m->messageId = id;
    m->type = type;
    m->content = content;
    m->createTime = time;
    m->status = status;
    m->needShowTime = timeLine;
    m->imageName = image;
    return m;
}

// A photo of a screen with a red error banner, as a user would send.
std::string samplePhoto() {
    // Opens a drawing context of 240 by 400, which the current context then refers to. The fills
    // have to stay between begin and end, and the image has to be taken before end closes the
    // context.
    platform::ImageContext::begin({240, 400}, true, 1);
    auto* ctx = platform::GraphicsContext::current();
    ctx->setFillColor(platform::Color::fromRGB(0xECEFF1));
    ctx->fillRect({0, 0, 240, 400});
    ctx->setFillColor(platform::Color::fromRGB(0x1976D2));
    ctx->fillRect({0, 0, 240, 48});
    ctx->setFillColor(platform::Color::fromRGB(0xE53935));
    ctx->fillRect({16, 160, 208, 64});
    ctx->setFillColor(platform::Color::fromRGB(0xB0BEC5));
    // Four grey bars below the banner, 28 apart: the first starts at 260 and the last at 260 + 3 *
    // 28 = 344, ending at 356, inside the height of 400.
    for (int i = 0; i < 4; ++i) ctx->fillRect({16, 260.0 + i * 28, 208, 12});
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    // The file goes into the documents directory under this bare name, and the bare name is also
    // what is returned, since the message's image name holds no path. Using one fixed name means
    // each run writes to the same file.
    const std::string name = "gallery-photo";
    // Sample data: a failure shows in the picture.
    (void)image->writePNG(platform::Files::join(platform::Files::documentsDirectory(), name));
    return name;
}

// Stores a conversation and opens the conversation page on it.
std::shared_ptr<UMFeedbackController> openConversation(phonesim::Simulator& sim, std::string* error) {
    // Registered ahead of the archiving further down, so that the message class is known when the
    // records are written.
    UMFeedbackMessage::registerArchiveClass();
    // The clock is read once and every message time is counted back from it, so the gaps between
    // messages are the same whenever the shot is taken.
    const double now = platform::Clock::now();
    const std::string photo = samplePhoto();
    // Oldest first, from two days ago to five seconds ago; keep that order when adding a message.
    // The photo comes ten seconds after the question (3600 against 3590 seconds ago) and has no
    // time line of its own. The last two entries carry the non-zero statuses that set them apart
    // from the delivered ones.
    std::vector<std::shared_ptr<UMFeedbackMessage>> list{
        feedbackRecord("101", "dev_reply", platform::L("umeng_feedback_sayhello"), now - 2 * 86400, 0, true),
        feedbackRecord("102", "user_reply", "免费电话打到一半总是断线，怎么办？", now - 3600, 0, true),
        feedbackRecord("103", "user_reply", "", now - 3590, 0, false, photo),
        feedbackRecord("r1", "dev_reply", "请先检查网络，详见 www.zuvi.cn/voip/intro.html", now - 1800, 0, true),
        feedbackRecord("104", "user_reply", "好的", now - 60, 1, true),
        feedbackRecord("105", "user_reply", "换成Wi-Fi以后好多了，谢谢！", now - 5, 2)};
    // The archive takes a platform value, so each message is first cast to the record base and
    // collected in a value array, which is then moved into the archive call.
    platform::Value::Array records;
    for (const auto& m : list) records.emplace_back(std::static_pointer_cast<platform::Record>(m));
    // Sample data: a failure shows in the picture.
    (void)platform::KeyedArchive::archiveToFile(platform::Value(std::move(records)),
                                                ZVFeedbackManager::getUMFeedbackPath());
    // The sending message stays sending while the shot is taken.
    platform::FeedbackKit::setAutoAnswer(std::nullopt);
    // Callers see a missing navigation controller as a null page, with the reason in error when
    // they passed one.
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return nullptr;
    }
    // The page is returned as well as pushed, so that a shot can go on to work on it, as the
    // contact pop-up shot does.
    auto page = std::make_shared<UMFeedbackController>();
    nav->pushViewController(page, false);
    sim.advance(1);
    return page;
}

// Tidies up after any of the three feedback shots. The page is popped and given a second to go
// before the web documents it may be showing are cleared. It copes with a missing navigation
// controller, so it can also follow a shot that failed for that reason.
void tidyFeedback(phonesim::Simulator& sim) {
    if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
    sim.advance(1);
    platform::HeadlessWebView::clearDocuments();
    // A default answer setting switches automatic answers on again, the counterpart of the empty
    // one set in openConversation.
    platform::FeedbackKit::setAutoAnswer(platform::FeedbackKit::AutoAnswer{});
}

}  // namespace

void addFeedbackShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"feedback-faq", "The feedback FAQ page on a topic, with three unread replies", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // Stored before the page is created, so that the unread count is there
                         // when the page looks for it.
                         UserDefaultsManager::setIntValueForKey(3, "UMFEEDBACK_MESSAGE_COUNT");
                         const std::string base = UMFeedbackFAQController::faqUrl();
                         // Both addresses, the plain FAQ and the one with the topic, are
                         // registered with the headless web view before the page opens, so that
                         // they have a document ready when they are loaded.
                         platform::HeadlessWebView::registerDocument(base, {"FAQ", {}});
                         platform::HeadlessWebView::registerDocument(base + "?title=voip", {"FAQ", {}});
                         auto nav = AppContext::get().navigationController();
                         if (!nav) {
                             if (e) *e = "no navigation controller";
                             return false;
                         }
                         auto page = std::make_shared<UMFeedbackFAQController>();
                         nav->pushViewController(page, false);
                         sim.advance(1);
                         // The page is opened first and then sent to the topic's address, which
                         // has to match the one registered above letter for letter. If the page
                         // has no web view yet, the load is skipped and the shot still counts as
                         // taken.
                         if (auto web = page->pelhamWebView()->web_view()) web->loadRequest({base + "?title=voip"});
                         sim.advance(1);
                         return true;
                     },
                     tidyFeedback});
    shots.push_back({"feedback-conversation",
                     "The conversation with support: texts, a photo, a reply with a link, time lines, a message "
                     "failed and one sending",
                     false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return openConversation(sim, e) != nullptr; },
                     tidyFeedback});
    shots.push_back({"feedback-contact", "The contact pop-up over the conversation", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // Builds the same conversation as the shot before it, so this shot does
                         // not depend on that one having run. A null page already has its message
                         // in e.
                         auto page = openConversation(sim, e);
                         if (!page) return false;
                         page->popUpUserInfoCollectView();
                         sim.advance(1);
                         return true;
                     },
                     tidyFeedback});
}

}  // namespace gallery
