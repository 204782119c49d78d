#pragma once
// A new-feature marker over a user default: shown while the value under the key is absent
// or differs from the expected value; removing it stores the expected value.
#include <string>

#include "app/shell/settings/HighlightTip.h"
#include "platform/foundation/Value.h"

class UserSettingHighlightTip : public HighlightTip {
public:
    UserSettingHighlightTip(const std::string& userSetting, const platform::Value& expectedValue);

    // Stores the expected value under the key and detaches the image.
    void remove();

protected:
    bool shouldShow() const override;

private:
    std::string key_;
    platform::Value expectedValue_;
};
