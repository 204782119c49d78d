#pragma once
// The sharing helpers of FunctionUtility: invitation links with the stored invitation
// code, short links (cached in user defaults), and shares by message, pasteboard and the
// share kits, each recorded for the statistics.
//
// Class operations only, on the main thread; short links are fetched on the service queue
// and handed back on the main thread.
#include <functional>
#include <optional>
#include <string>

class FunctionUtilityShare {
public:
    using Text = std::optional<std::string>;

    static void shortenUrlAndBlock(const std::string& longUrl, std::function<void(const std::string&)> block);
    // The invitation page's address; nothing when no invitation code is stored.
    static Text generateWechatMessageAndFrom(const std::string& tempId, const std::string& from);
    static Text generateUrlMessageAndTemptIdAndFrom(const std::string& base, const std::string& tempId,
                                                    const std::string& from);
    // Each share returns whether it went out (no invitation code: refused).
    static bool shareSMSAndNeedDefaultAndMessageAndNumberAndFromWhere(const std::string& link, bool needDefault,
                                                                      const std::string& message,
                                                                      const std::string& number,
                                                                      const std::string& fromWhere);
    static bool sharePasteboardAndNeedDefaultAndFromWhere(const std::string& link, bool needDefault,
                                                          const std::string& fromWhere);
    static void shareByWeixinAndDescriptionAndUrlAndFromWhere(const std::string& title, const std::string& desc,
                                                              const std::string& url, const std::string& fromWhere);
    static void shareByWeixinTimelineAndDescriptionAndUrlAndFromWhere(const std::string& title, const std::string& desc,
                                                                      const std::string& url,
                                                                      const std::string& fromWhere);
    static void shareByQQAndDescriptionAndUrlAndImageUrlAndFromWhere(const std::string& title, const std::string& desc,
                                                                     const std::string& url,
                                                                     const std::string& imageUrl,
                                                                     const std::string& fromWhere);
    static void shareByQQZoneAndDescriptionAndUrlAndImageUrlAndFromWhere(const std::string& title,
                                                                         const std::string& desc,
                                                                         const std::string& url,
                                                                         const std::string& imageUrl,
                                                                         const std::string& fromWhere);
};
