/*
 * Reads tag rules from XML into a list, the first read straight into the live one and an update
 * through a separate list that is moved over only after the whole text has parsed.
 */
#include "app/feedback/AutoTag.h"

#include "app/feedback/RuleXmlReader.h"

std::shared_ptr<AutoTag> AutoTag::create() {
    auto source = std::make_shared<AutoTag>();
    source->init();
    return source;
}

bool AutoTag::parse(const std::string& xml, std::vector<std::shared_ptr<AutoTagMessage>>& rules) {
    rules.clear();
    std::shared_ptr<AutoTagMessage> current;
    RuleXmlHandlers h;
    h.start = [&](const std::string& name, const std::map<std::string, std::string>& attributes) {
        auto attribute = attributes.find("string");
        const bool hasString = attribute != attributes.end();
        if (name == "mark") {
            current = std::make_shared<AutoTagMessage>();
            if (hasString) current->mark = attribute->second;
        } else if (name == "mark_keywords") {
            if (current && hasString) current->keywordsArray.push_back(attribute->second);
        }
    };
    h.end = [&](const std::string& name) {
        // A rule enters the list at its end tag, so one cut off by a syntax error is left out
        // while the complete ones before it stay.
        if (current && name == "mark") rules.push_back(current);
    };
    return readRuleXml(xml, h);
}

bool AutoTag::adoptIfWhole(const std::string& xml) {
    std::vector<std::shared_ptr<AutoTagMessage>> rules;
    if (!parse(xml, rules)) return false;
    autoTagArray_ = std::move(rules);
    return true;
}
