#pragma once
// One function row of the personal centre as its owner describes it, and the protocol
// that hears a row's press.
#include <memory>
#include <string>

class CenterOperateDelegate {
public:
    virtual ~CenterOperateDelegate() = default;
    virtual void onOperatePress(int type) = 0;
};

// Badge kinds, numbered like the presentation library's guide-point types.
enum CenterOperateDot { kOperateDotNone = 0, kOperateDotNew = 1, kOperateDotPoint = 2, kOperateDotNumber = 3 };

struct CenterOperateInfo {
    bool ifHidden = false;
    int type = 0;
    std::string iconText;
    // Skin style of the icon colour; empty means black.
    std::string iconColor;
    std::string iconTypeName;
    std::string labelText;
    std::string labelSubText;
    bool subtitleHidden = false;
    int dotType = kOperateDotNone;
    std::string guidePointId;
    std::weak_ptr<CenterOperateDelegate> delegate;
};
