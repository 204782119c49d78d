#pragma once
// The skin page, least form: a plain page that remembers which list it opens on
// (0 the local skins).
#include "platform/ui/ViewController.h"

class SkinSettingViewController : public platform::ViewController {
public:
    std::string className() const override { return "SkinSettingViewController"; }
    void setStartPage(int page) { startPage_ = page; }
    int startPage() const { return startPage_; }

private:
    int startPage_ = 0;
};
