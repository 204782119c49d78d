#pragma once
// The tag rules of autoTagData.xml: a text that contains one of a rule's keywords reaches
// support with the rule's mark in front of it.
//   <mark string="Tag"><mark_keywords string="K"/>…</mark>
#include <memory>
#include <string>
#include <vector>

#include "app/feedback/AutoRuleSource.h"

struct AutoTagMessage {
    std::string mark;
    std::vector<std::string> keywordsArray;
};

class AutoTag : public AutoRuleSource {
public:
    static constexpr const char* kConfigFileName = "autoTagData.xml";
    static std::shared_ptr<AutoTag> create();
    std::string configFileName() const override { return kConfigFileName; }
    const std::vector<std::shared_ptr<AutoTagMessage>>& getAutoTagArray() const { return autoTagArray_; }

    [[nodiscard]] static bool parse(const std::string& xml, std::vector<std::shared_ptr<AutoTagMessage>>& rules);

protected:
    [[nodiscard]] bool parseData(const std::string& xml) override { return parse(xml, autoTagArray_); }
    bool adoptIfWhole(const std::string& xml) override;

private:
    std::vector<std::shared_ptr<AutoTagMessage>> autoTagArray_;
};
