/*
 * Runs expat over a whole text in one call and passes its C callbacks on to the caller's handlers,
 * which travel as expat's user data.
 */
#include "app/feedback/RuleXmlReader.h"

#include <expat.h>

namespace {

void XMLCALL ruleStart(void* data, const XML_Char* name, const XML_Char** attrs) {
    auto* h = static_cast<const RuleXmlHandlers*>(data);
    std::map<std::string, std::string> attributes;
    // expat gives attributes as a flat, null-terminated array of names and values in turn, hence
    // the step of two: "string", "K", null yields one pair.
    for (int i = 0; attrs[i] && attrs[i + 1]; i += 2) attributes.emplace(attrs[i], attrs[i + 1]);
    if (h->start) h->start(name, attributes);
}

void XMLCALL ruleEnd(void* data, const XML_Char* name) {
    auto* h = static_cast<const RuleXmlHandlers*>(data);
    if (h->end) h->end(name);
}

void XMLCALL ruleText(void* data, const XML_Char* text, int length) {
    auto* h = static_cast<const RuleXmlHandlers*>(data);
    // expat does not null-terminate this text, so the length has to mark its end.
    if (h->characters) h->characters(std::string(text, static_cast<size_t>(length)));
}

}  // namespace

bool readRuleXml(const std::string& xml, const RuleXmlHandlers& handlers) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser) return false;
    XML_SetUserData(parser, const_cast<RuleXmlHandlers*>(&handlers));
    XML_SetElementHandler(parser, ruleStart, ruleEnd);
    XML_SetCharacterDataHandler(parser, ruleText);
    const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}
