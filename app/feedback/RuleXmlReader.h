#pragma once
// An event-driven XML reader (expat) for the rule files: start and end tags with their
// attributes, and character data, in document order. Reading stops at the first syntax
// error; what was handed out before it stays handed out.
#include <functional>
#include <map>
#include <string>

struct RuleXmlHandlers {
    std::function<void(const std::string& name, const std::map<std::string, std::string>& attributes)> start;
    std::function<void(const std::string& name)> end;
    std::function<void(const std::string& text)> characters;
};

// True when the whole text is a well-formed document.
[[nodiscard]] bool readRuleXml(const std::string& xml, const RuleXmlHandlers& handlers);
