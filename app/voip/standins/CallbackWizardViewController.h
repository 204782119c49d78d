#pragma once
// Stand-in until app/calling: the call-back explanation with its pictures and texts.
// The least call-back wizard: a titled page with one line and "确定", which opens the
// calling screen in call-back mode in its place; the back button closes it.
#include <memory>
#include <string>

#include "app/uikit/pages/FennickViewController.h"

class CallbackWizardViewController : public FennickViewController {
public:
    static std::shared_ptr<CallbackWizardViewController> instanceWithNumber(const std::string& number);
    explicit CallbackWizardViewController(std::string number);
    std::string className() const override { return "CallbackWizardViewController"; }
    void loadView() override;
    void onOkButtonPressed();
    const std::string& number() const { return number_; }

private:
    std::string number_;
};
