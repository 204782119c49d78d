#pragma once
// The after-call page's content: the base content generator with the standard header,
// the error content, the guide content with its providers, and the page's one content
// source that chooses between them and carries out the three fixed actions (complain,
// redial, close). Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calling/HangupModels.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/ServerRecords.h"

namespace platform {
class Image;
}

class BaseHangupModelGenerator : public std::enable_shared_from_this<BaseHangupModelGenerator> {
public:
    explicit BaseHangupModelGenerator(HangupModel model) : hangupModel_(std::move(model)) {}
    virtual ~BaseHangupModelGenerator() = default;

    const HangupModel& hangupModel() const { return hangupModel_; }
    std::shared_ptr<ModelChangeDelegate> changeDelegate() const { return changeDelegate_.lock(); }
    void setChangeDelegate(std::weak_ptr<ModelChangeDelegate> delegate) { changeDelegate_ = std::move(delegate); }

    // A new model on every call: the call's end, the product-user lines or the remainder.
    virtual std::shared_ptr<HeaderViewModel> getHeaderModel();
    virtual std::shared_ptr<MiddleViewModel> getMiddleModel() { return nullptr; }
    virtual std::shared_ptr<MainActionViewModel> getMainActionViewModel() { return nullptr; }
    virtual std::shared_ptr<platform::Image> getBgImage() { return nullptr; }
    virtual std::optional<std::string> getErrorCode() { return std::nullopt; }

    static platform::Color bandColor() { return platform::Color::fromRGB(0x03A9F4); }
    static platform::Color remainderColor() { return platform::Color::fromRGB(0xFFD52F); }

    // Closes the page at once when it is still there.
    void closePage();

private:
    HangupModel hangupModel_;
    std::weak_ptr<ModelChangeDelegate> changeDelegate_;
};

class ErrorHangupModelGenerator : public BaseHangupModelGenerator {
public:
    static std::shared_ptr<ErrorHangupModelGenerator> initWithHangupModel(const HangupModel& model);
    explicit ErrorHangupModelGenerator(HangupModel model);

    std::shared_ptr<HeaderViewModel> getHeaderModel() override;
    std::shared_ptr<MiddleViewModel> getMiddleModel() override;
    std::shared_ptr<MainActionViewModel> getMainActionViewModel() override;
    std::optional<std::string> getErrorCode() override;

    const std::optional<std::string>& errorMsg() const { return errorMsg_; }
    const std::optional<std::string>& detailErrorMsg() const { return detailErrorMsg_; }
    const std::optional<std::string>& errorRemindText() const { return errorRemindText_; }

    static constexpr const char* kCompensationText = "小Z感到万分抱歉\n特别准备了50分钟作为补偿";
    static constexpr const char* kCompensationDone = "领取成功，通话问题欢迎吐槽";
    // The application's page in the store (a deployment value).
    static std::string appStorePageUrl();
    static void setAppStorePageUrl(const std::string& url);

private:
    void build();
    std::optional<std::string> errorMsg_, detailErrorMsg_, errorRemindText_;
};

class FeatureGuideModelGenerator;

// A guide's content; each operation answers none when the guide has no such part.
class DefaultProvider {
public:
    virtual ~DefaultProvider() = default;
    virtual std::string className() const { return "DefaultProvider"; }
    virtual std::shared_ptr<platform::Image> guideIconImage() { return nullptr; }
    virtual std::shared_ptr<platform::Image> guideBgImage() { return nullptr; }
    virtual std::optional<std::string> actionText() { return std::nullopt; }
    virtual std::function<void()> actionBlock() { return {}; }
    virtual std::optional<std::string> descriptText() { return std::nullopt; }
    virtual std::optional<std::string> descriptTextAlt() { return std::nullopt; }
    virtual std::optional<std::string> headerAltText() { return std::nullopt; }

    std::shared_ptr<FeatureGuideModelGenerator> manager() const { return manager_.lock(); }
    void setManager(std::weak_ptr<FeatureGuideModelGenerator> manager) { manager_ = std::move(manager); }

private:
    std::weak_ptr<FeatureGuideModelGenerator> manager_;
};

// After the first connected call without error: the complaint guide.
class FeatureGuideSpit : public DefaultProvider {
public:
    std::string className() const override { return "FeatureGuideSpit"; }
    std::shared_ptr<platform::Image> guideIconImage() override;
    std::optional<std::string> descriptText() override;
};

// An advertisement is ready: its picture, header line and button.
class CommercialGuide : public DefaultProvider, public std::enable_shared_from_this<CommercialGuide> {
public:
    std::string className() const override { return "CommercialGuide"; }
    std::shared_ptr<platform::Image> guideBgImage() override;
    std::optional<std::string> actionText() override;
    std::function<void()> actionBlock() override;
    std::optional<std::string> headerAltText() override;
};

// Guide 1: the call-back tutorial.
class BackCallProvider : public DefaultProvider, public std::enable_shared_from_this<BackCallProvider> {
public:
    std::string className() const override { return "BackCallProvider"; }
    std::shared_ptr<platform::Image> guideIconImage() override;
    std::optional<std::string> actionText() override { return std::string("查看教程"); }
    std::function<void()> actionBlock() override;
    std::optional<std::string> descriptText() override { return std::string("用回拨，高清音质，不耗流量"); }
    static std::string tutorialUrl();
};

// Guide 2: invite friends.
class FeatureInvitePerson : public DefaultProvider, public std::enable_shared_from_this<FeatureInvitePerson> {
public:
    std::string className() const override { return "FeatureInvitePerson"; }
    std::shared_ptr<platform::Image> guideBgImage() override;
    std::optional<std::string> actionText() override { return std::string("立即邀请"); }
    std::function<void()> actionBlock() override;
};

// Defined for other guides; nothing in the application chooses them.
class ForeignUserProvider : public DefaultProvider {
public:
    std::string className() const override { return "ForeignUserProvider"; }
    std::shared_ptr<platform::Image> guideIconImage() override;
    std::optional<std::string> descriptText() override { return std::string("出国漫游也能免费打回国"); }
    std::optional<std::string> descriptTextAlt() override { return std::string("同行小伙伴一起用Zuvi，接听也免费"); }
    std::optional<std::string> actionText() override { return std::string("告诉朋友"); }
    std::function<void()> actionBlock() override;
};

class FeatureNumberDisplay : public DefaultProvider {
public:
    std::string className() const override { return "FeatureNumberDisplay"; }
    std::shared_ptr<platform::Image> guideIconImage() override;
    std::optional<std::string> descriptText() override { return std::string("去电显号秘籍"); }
    std::optional<std::string> descriptTextAlt() override { return std::string("Zuvi好友间优先显号，避免被拒接"); }
    std::optional<std::string> actionText() override { return std::string("立即邀请"); }
    std::function<void()> actionBlock() override;
};

class FeatureGuideModelGenerator : public BaseHangupModelGenerator {
public:
    static std::shared_ptr<FeatureGuideModelGenerator> initWithHangupModelAndIfFirstNormalHangup(
        const HangupModel& model, bool firstNormalHangup);
    FeatureGuideModelGenerator(HangupModel model, bool firstNormalHangup);

    std::shared_ptr<HeaderViewModel> getHeaderModel() override;
    std::shared_ptr<MiddleViewModel> getMiddleModel() override;
    std::shared_ptr<MainActionViewModel> getMainActionViewModel() override;
    std::shared_ptr<platform::Image> getBgImage() override;

    const std::shared_ptr<DefaultProvider>& provider() const { return provider_; }
    bool isFirstNomalHangup() const { return isFirstNomalHangup_; }
    // Closes the page (a provider's action); nothing when the page has gone.
    void closeHangupPage() { closePage(); }
    // Keeps the page open under a sheet: the automatic close stops.
    void keepHangupPage();

    // The next guide: 1 and 2 alternate, product users stay on 1; stored.
    int calculateGuideIndex();
    static std::shared_ptr<DefaultProvider> getProvider(int index);
    // The invitation share sheet over the whole screen.
    static void share();

    static constexpr const UserDefaultsKeyInt& kGuideIndexKey = UserDefaultsCatalogue::kHangupFeatureGuideIndex;

private:
    void choose();
    std::shared_ptr<DefaultProvider> provider_;
    bool isFirstNomalHangup_ = false;
};

// The page's one content source.
class HangupViewModelGenerator : public std::enable_shared_from_this<HangupViewModelGenerator> {
public:
    static std::shared_ptr<HangupViewModelGenerator> initWithHangupModelAndDelegate(
        const HangupModel& model, std::weak_ptr<ModelChangeDelegate> delegate);
    HangupViewModelGenerator(HangupModel model, std::weak_ptr<ModelChangeDelegate> delegate);

    std::shared_ptr<HeaderViewModel> getHeaderModel() { return modelGenerator_->getHeaderModel(); }
    std::shared_ptr<MiddleViewModel> getMiddleModel() { return modelGenerator_->getMiddleModel(); }
    std::shared_ptr<platform::Image> getBgImage() { return modelGenerator_->getBgImage(); }
    std::optional<std::string> getErrorCode() { return modelGenerator_->getErrorCode(); }
    // The content generator's action model with the three fixed actions; the same object
    // on every call.
    std::shared_ptr<MainActionViewModel> getMainActionViewModel();
    // Black behind a dark action block, none behind a light one.
    std::optional<platform::Color> bottomCoverColor();

    void spit();
    void redial();
    void onHideButtonPress();

    const std::shared_ptr<BaseHangupModelGenerator>& modelGenerator() const { return modelGenerator_; }
    const std::optional<std::string>& errorMsg() const { return errorMsg_; }
    const HangupModel& hangupModel() const { return hangupModel_; }
    bool spitPressed() const { return spitPressed_; }
    // The complaint records made so far, oldest first.
    const std::vector<std::shared_ptr<VoipFeedbackInfo>>& complaints() const { return complaints_; }

    static constexpr const UserDefaultsKeyBool& kSpitGuideKey = UserDefaultsCatalogue::kHangupSpitGuide;
    static constexpr const UserDefaultsKeyBool& kGuideBackCallKey = UserDefaultsCatalogue::kVoipShouldGuideBackCall;
    static constexpr const char* kRedialSource = "voip_redial";

private:
    void choose();
    std::shared_ptr<ModelChangeDelegate> delegate() const { return delegate_.lock(); }

    HangupModel hangupModel_;
    std::weak_ptr<ModelChangeDelegate> delegate_;
    std::shared_ptr<BaseHangupModelGenerator> modelGenerator_;
    std::optional<std::string> errorMsg_;
    std::shared_ptr<MainActionViewModel> mainActionViewModel_;
    bool spitPressed_ = false;
    std::vector<std::shared_ptr<VoipFeedbackInfo>> complaints_;
};
