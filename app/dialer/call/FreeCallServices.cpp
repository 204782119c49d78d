#include "app/dialer/call/FreeCallServices.h"

#include "app/calllog/CallLogDataModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace {

platform::Mutex gMutex;
std::function<void(const std::string&)> gStarter GUARDED_BY(gMutex);
std::vector<std::string> gStarted GUARDED_BY(gMutex);
std::vector<TaskBonusManager::Request> gBonusRequests GUARDED_BY(gMutex);
std::optional<int> gBonusAnswer GUARDED_BY(gMutex);
std::vector<bool> gShareChecks GUARDED_BY(gMutex);

}  // namespace

void VoipCallStarter::makeCall(const std::string& number) {
    std::function<void(const std::string&)> starter;
    {
        platform::MutexLock lock(gMutex);
        gStarted.push_back(number);
        starter = gStarter;
    }
    if (starter) starter(number);
}

void VoipCallStarter::setStarter(std::function<void(const std::string&)> starter) {
    platform::MutexLock lock(gMutex);
    gStarter = std::move(starter);
}

std::vector<std::string> VoipCallStarter::startedForTesting() {
    platform::MutexLock lock(gMutex);
    return gStarted;
}

void VoipCallStarter::resetForTesting() {
    platform::MutexLock lock(gMutex);
    gStarted.clear();
    gStarter = nullptr;
}

namespace {

// The looks the least forms share: a dimmed screen, a white board at the bottom and
// plain coloured buttons with white titles.
const platform::Color kDim = platform::Color::rgba(0, 0, 0, 0.7);
const platform::Color kGreen = platform::Color::fromRGB(0x2FB35A);
const platform::Color kGrey = platform::Color::fromRGB(0x8C8C8C);
const platform::Color kText = platform::Color::fromRGB(0x333333);

// A tap on the dimmed part (behind the board) runs `tapped`.
void addDimmedBackground(platform::View& owner, std::function<void()> tapped) {
    owner.setBackgroundColor(kDim);
    auto outside = std::make_shared<platform::Button>(owner.bounds());
    outside->addAction([tapped = std::move(tapped)](platform::Control&, const platform::Event*) { tapped(); },
                       platform::ControlEvents::TouchUpInside);
    owner.addSubview(outside);
}

std::shared_ptr<platform::View> addBoard(platform::View& owner, double height) {
    const auto b = owner.bounds();
    auto board = std::make_shared<platform::View>(platform::Rect{0, b.size.height - height, b.size.width, height});
    board->setBackgroundColor(platform::Color::whiteColor());
    owner.addSubview(board);
    return board;
}

std::shared_ptr<platform::Label> addLine(platform::View& board, double y, const std::string& text) {
    auto label = std::make_shared<platform::Label>(platform::Rect{16, y, board.bounds().size.width - 32, 24});
    label->setFont(platform::Font::systemFont(18));
    label->setTextColor(kText);
    label->setText(text);
    board.addSubview(label);
    return label;
}

std::shared_ptr<platform::Button> addButton(platform::View& board, double y, double height, const std::string& title,
                                            const platform::Color& colour, std::function<void()> pressed) {
    auto button = std::make_shared<platform::Button>(platform::Rect{16, y, board.bounds().size.width - 32, height});
    button->setTitle(title, platform::ControlState::Normal);
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    button->setBackgroundColor(colour);
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    button->addAction([pressed = std::move(pressed)](platform::Control&, const platform::Event*) { pressed(); },
                      platform::ControlEvents::TouchUpInside);
    board.addSubview(button);
    return button;
}

double heightFactor(const platform::View& view) { return std::min(1.0, view.bounds().size.height / 640.0); }

}  // namespace

VoipFirstCallView::VoipFirstCallView(const platform::Rect& frame) : platform::View(frame) {}

void VoipFirstCallView::didMoveToSuperview() {
    if (board_ || !superview()) return;
    // A tap above the board only closes the prompt: nobody is told, no call goes out.
    addDimmedBackground(*this, [this] {
        auto keep = shared_from_this();
        removeFromSuperview();
    });
    const double h = heightFactor(*this);
    board_ = addBoard(*this, 220 * h);
    double y = static_cast<int>(16 * h);
    addLine(*board_, y, platform::L("voip_you_dont_start_voip"));
    y = static_cast<int>(y + 40 * h);
    addButton(*board_, y, 60 * h, platform::L("voip_start_now"), kGreen, [this] { pressRegister(); });
    y = static_cast<int>(y + 60 * h + 16);
    addButton(*board_, y, 60 * h, platform::L("voip_not_interest"), kGrey, [this] { pressNoInterest(); });
}

void VoipFirstCallView::pressRegister() {
    auto* delegate = delegate_;
    auto keep = shared_from_this();
    removeFromSuperview();
    if (delegate) delegate->clickRegisterButton();
}

void VoipFirstCallView::pressNoInterest() {
    auto* delegate = delegate_;
    auto keep = shared_from_this();
    removeFromSuperview();
    if (delegate) delegate->clickNoInterestButton();
}

VoipCallPopUpView::VoipCallPopUpView(const platform::Rect& frame, std::shared_ptr<CallLogDataModel> callLog, int type)
    : platform::View(frame), callLog_(std::move(callLog)), type_(type) {}

VoipCallPopUpView::~VoipCallPopUpView() { stopTicker(); }

void VoipCallPopUpView::didMoveToSuperview() {
    if (superview()) show();
}

void VoipCallPopUpView::show() {
    if (board_) return;
    addDimmedBackground(*this, [this] { pressCancel(); });
    const double s = heightFactor(*this);
    const bool freeButton = type_ != 6;
    board_ = addBoard(*this, freeButton ? 284 * s : 284 * s - 70 * s);
    double y = static_cast<int>(30 * s);
    addLine(*board_, y, callLog_ ? callLog_->number.value_or("") : std::string());
    y = static_cast<int>(y + 20 * s + 24 * s);
    if (freeButton) {
        std::string title = "免费电话";
        if (type_ == 2) title = platform::L("voip_freeCallDisable_XINJIANGXIZANG");
        if (type_ == 3) title = platform::L("voip_freeCallDisable_oversea");
        if (type_ == 5) title = platform::L("voip_freeCallDisable_service");
        auto free = addButton(*board_, y, 56 * s, title, kGreen,
                              [this] { pressFreeCall(callLog_ ? callLog_->number.value_or("") : std::string()); });
        if (!freeCallEnabled()) {
            free->setEnabled(false);
            free->setBackgroundColor(kGrey);
        }
        y = static_cast<int>(y + 56 * s + 14 * s);
    }
    normalCall_ = addButton(*board_, y, 56 * s, platform::L("voip_normal_call"), kGrey, [this] { pressNormalCall(); });
    y = static_cast<int>(y + 56 * s + 24 * s);
    auto cancel = std::make_shared<platform::Button>(platform::Rect{0, y, board_->bounds().size.width, 60 * s});
    cancel->setTitle(platform::L("voip_cancel"), platform::ControlState::Normal);
    cancel->setTitleColor(kText, platform::ControlState::Normal);
    cancel->addAction([this](platform::Control&, const platform::Event*) { pressCancel(); },
                      platform::ControlEvents::TouchUpInside);
    board_->addSubview(cancel);

    if (type_ == 0 || type_ == 4) return;
    // The normal call goes out by itself three seconds after the chooser shows.
    tick_ = 3;
    normalCall_->setTitle("普通电话 " + std::to_string(tick_) + "秒后自动拨出", platform::ControlState::Normal);
    std::weak_ptr<VoipCallPopUpView> weak = std::static_pointer_cast<VoipCallPopUpView>(shared_from_this());
    ticker_ = platform::Timer::scheduled(platform::Duration(1.0), true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->tick();
    });
}

void VoipCallPopUpView::tick() {
    if (--tick_ > 0) {
        normalCall_->setTitle("普通电话 " + std::to_string(tick_) + "秒后自动拨出", platform::ControlState::Normal);
        return;
    }
    stopTicker();
    if (!answered_) pressNormalCall();
}

void VoipCallPopUpView::stopTicker() {
    tick_ = 0;
    if (ticker_) ticker_->invalidate();
    ticker_.reset();
}

bool VoipCallPopUpView::freeCallEnabled() const { return type_ != 2 && type_ != 3 && type_ != 5 && type_ != 6; }

void VoipCallPopUpView::pressFreeCall(const std::string& number) {
    if (!freeCallEnabled() || answered_) return;
    answered_ = true;
    stopTicker();
    auto* delegate = delegate_;
    auto keep = shared_from_this();
    removeFromSuperview();
    if (delegate) delegate->onClickFreeCallButton(number);
}

void VoipCallPopUpView::pressNormalCall() {
    if (answered_) return;
    answered_ = true;
    stopTicker();
    auto* delegate = delegate_;
    auto keep = shared_from_this();
    removeFromSuperview();
    if (delegate) delegate->onClickNormalCallButton();
}

void VoipCallPopUpView::pressCancel() {
    if (answered_) return;
    answered_ = true;
    stopTicker();
    auto* delegate = delegate_;
    auto keep = shared_from_this();
    removeFromSuperview();
    if (delegate) delegate->onClickCancelButton();
}

void VoipCallPopUpView::pressInvite() {
    auto* delegate = delegate_;
    auto keep = shared_from_this();
    removeFromSuperview();
    if (delegate) delegate->onClickInviteButton();
}

void TaskBonusManager::getTaskBonus(int taskID, std::function<void(int)> success, std::function<void()> failed,
                                    bool localJudgeTodayFinish) {
    std::optional<int> answer;
    {
        platform::MutexLock lock(gMutex);
        gBonusRequests.push_back({taskID, localJudgeTodayFinish});
        answer = gBonusAnswer;
    }
    // Answers later, on the main queue, as the service-request queue would.
    platform::runOnMain([answer, success = std::move(success), failed = std::move(failed)] {
        if (answer && UserDefaultsManager::boolValueForKey("ZUVI_USER_HAS_LOGIN")) {
            if (success) success(*answer);
        } else if (failed) {
            failed();
        }
    });
}

std::vector<TaskBonusManager::Request> TaskBonusManager::requestsForTesting() {
    platform::MutexLock lock(gMutex);
    return gBonusRequests;
}

void TaskBonusManager::setAnswerForTesting(std::optional<int> bonus) {
    platform::MutexLock lock(gMutex);
    gBonusAnswer = bonus;
}

void TaskBonusManager::resetForTesting() {
    platform::MutexLock lock(gMutex);
    gBonusRequests.clear();
    gBonusAnswer.reset();
}

void LumenShare::checkShareWithIsVoipCall(bool isVoipCall) {
    platform::MutexLock lock(gMutex);
    gShareChecks.push_back(isVoipCall);
}

LumenShareMgr& LumenShareMgr::instance() {
    static auto* shared = new LumenShareMgr();
    return *shared;
}

std::shared_ptr<LumenShare> LumenShareMgr::newLumenShare() { return std::make_shared<LumenShare>(); }

std::vector<bool> LumenShareMgr::checksForTesting() {
    platform::MutexLock lock(gMutex);
    return gShareChecks;
}

void LumenShareMgr::resetForTesting() {
    platform::MutexLock lock(gMutex);
    gShareChecks.clear();
}
