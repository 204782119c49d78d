/*
 * Turns the XML of the reply rules into a list of keyword rules that the conversation code checks
 * when a text is sent. The tag events of readRuleXml drive three lambdas in parse, which fill one
 * rule at a time through shared locals. The base class decides when to parse: the first read fills
 * the live list directly, an update replaces it after a full parse.
 */
#include "app/feedback/AutoFeedback.h"

#include "app/feedback/RuleXmlReader.h"

std::shared_ptr<AutoFeedback> AutoFeedback::create() {
    auto source = std::make_shared<AutoFeedback>();
    // init reaches weak_from_this, so a shared_ptr must own the object before this call.
    source->init();
    return source;
}

bool AutoFeedback::parse(const std::string& xml, std::vector<std::shared_ptr<AutoFeedbackMessage>>& rules) {
    rules.clear();
    std::string element;
    bool parserTagHasContent = false;
    std::shared_ptr<AutoFeedbackMessage> current;
    RuleXmlHandlers h;
    h.start = [&](const std::string& name, const std::map<std::string, std::string>& attributes) {
        // Text is collected up to the next start tag of any element.
        parserTagHasContent = false;
        auto attribute = attributes.find("string");
        const bool hasString = attribute != attributes.end();
        if (name == "key_words") {
            current = std::make_shared<AutoFeedbackMessage>();
            if (hasString) current->keyword = attribute->second;
        } else if (name == "sub_keywords") {
            if (current && hasString) current->subkeywords.push_back(attribute->second);
        } else if (name == "reply_content" || name == "same_reply_id") {
            element.clear();
            parserTagHasContent = true;
        }
    };
    // expat may deliver one text in several pieces, so they are appended; assigning would keep the
    // last piece alone.
    h.characters = [&](const std::string& text) {
        if (parserTagHasContent) element += text;
    };
    h.end = [&](const std::string& name) {
        if (!current) return;
        if (name == "key_words")
            rules.push_back(current);
        else if (name == "reply_content")
            current->content = element;
        else if (name == "same_reply_id")
            current->messageId = element;
    };
    return readRuleXml(xml, h);
}

bool AutoFeedback::adoptIfWhole(const std::string& xml) {
    std::vector<std::shared_ptr<AutoFeedbackMessage>> rules;
    if (!parse(xml, rules)) return false;
    autoReplyArray_ = std::move(rules);
    return true;
}
