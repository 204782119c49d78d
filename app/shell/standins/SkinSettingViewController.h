#pragma once
// Stand-in until app/uikit: the skin page with its local and online lists.
// The skin page, least form: the skin's background, a titled header bar and its back
// button; it remembers which list it opens on (0 the local skins).
#include "app/uikit/pages/FennickViewController.h"

class SkinSettingViewController : public FennickViewController {
public:
    SkinSettingViewController() { setHeaderTitle("皮肤"); }
    std::string className() const override { return "SkinSettingViewController"; }
    void setStartPage(int page) { startPage_ = page; }
    int startPage() const { return startPage_; }

private:
    int startPage_ = 0;
};
