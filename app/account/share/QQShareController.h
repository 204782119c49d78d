#pragma once
// The least of the QQ sharing controller: news shares to QQ and Qzone. The account
// subsystem grows this class.
#include <functional>
#include <memory>
#include <string>

class QQShareController {
public:
    using Block = std::function<void()>;
    static std::shared_ptr<QQShareController> instance();
    // A news share to QQ (qzone NO) or Qzone (YES); the block, when given, runs after a
    // successful share.
    void shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock(const std::string& title,
                                                                          const std::string& description,
                                                                          const std::string& url,
                                                                          const std::string& imageUrl, bool qzone,
                                                                          Block block);
};
