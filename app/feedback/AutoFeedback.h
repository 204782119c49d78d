#pragma once
// The reply rules of replydata.xml: a keyword (and optional sub-keywords) whose reply the
// conversation shows as soon as a text that contains it was sent.
//   <key_words string="K"><sub_keywords string="S"/><reply_content>…</reply_content>
//   <same_reply_id>…</same_reply_id></key_words>
#include <memory>
#include <string>
#include <vector>

#include "app/feedback/AutoRuleSource.h"

struct AutoFeedbackMessage {
    std::string keyword;
    std::vector<std::string> subkeywords;
    std::string content;
    std::string messageId;
};

class AutoFeedback : public AutoRuleSource {
public:
    static constexpr const char* kConfigFileName = "replydata.xml";
    // Made and initialised (local copy, parse, update check).
    static std::shared_ptr<AutoFeedback> create();
    std::string configFileName() const override { return kConfigFileName; }
    const std::vector<std::shared_ptr<AutoFeedbackMessage>>& getAutoReplyArray() const { return autoReplyArray_; }

    // The rules of a text, with whether it parsed whole (the rules before an error stay).
    [[nodiscard]] static bool parse(const std::string& xml, std::vector<std::shared_ptr<AutoFeedbackMessage>>& rules);

protected:
    [[nodiscard]] bool parseData(const std::string& xml) override { return parse(xml, autoReplyArray_); }
    bool adoptIfWhole(const std::string& xml) override;

private:
    std::vector<std::shared_ptr<AutoFeedbackMessage>> autoReplyArray_;
};
