#pragma once
// The last step of a data-traffic extraction: over the platform's page, a board asks for
// the full platform account name (the name the kit gives is only the placeholder), sends
// the exchange to the server and hands the answer to the result pop-up, or to a new login
// when the server asks for one. One request per view; the view closes once, by its close
// button or after the answer. On screens under 500 points the board rises 60 points with
// the keyboard. Main thread; the request runs on the service-request queue.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ViewController;
}  // namespace platform
class CustomInputTextFiled;

class FlowInputNameView : public platform::View {
public:
    static constexpr double kKeyboardRise = 60;

    // name: the platform's account name as the kit gives it; sourceCon: the web page that
    // started the extraction, or none.
    static std::shared_ptr<FlowInputNameView> initWithFrameAndNameAndFlowNumberAndSourceCon(
        const platform::Rect& frame, const std::string& name, int flowNumber,
        std::shared_ptr<platform::ViewController> sourceCon);
    // The extraction's step: with a network, a new view over the first window, recorded.
    static std::shared_ptr<FlowInputNameView> showForExtraction(const std::string& name, int flowNumber,
                                                                std::shared_ptr<platform::ViewController> sourceCon);

    FlowInputNameView(const platform::Rect& frame, int flowNumber, std::shared_ptr<platform::ViewController> source);
    ~FlowInputNameView() override;
    std::string className() const override { return "FlowInputNameView"; }

    void onTextFieldChange();
    void exchangeFlow();
    void removeView();
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void drawRect(const platform::Rect& rect) override;

    const std::shared_ptr<CustomInputTextFiled>& inputField() const { return inputField_; }
    const std::shared_ptr<platform::Button>& exchangeButton() const { return exchangeButton_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<platform::View>& boardView() const { return boardView_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& spinner() const { return spinner_; }
    const platform::Rect& boardFrame() const { return boardFrame_; }
    int flowNumber() const { return flowNum_; }
    bool isClosed() const { return closed_; }

private:
    void build(const std::string& name);
    void handleAnswer(int code);
    void keyboardWillBeShown(double duration);
    void keyboardWillBeHidden(double duration);

    std::shared_ptr<CustomInputTextFiled> inputField_;
    int flowNum_;
    std::shared_ptr<platform::Button> exchangeButton_, closeButton_;
    std::shared_ptr<platform::ViewController> sourceCon_;
    std::shared_ptr<platform::View> boardView_;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    platform::Rect boardFrame_;
    bool observing_ = false, sent_ = false, closed_ = false;
};
