#pragma once
// Application-side copy of one dial method of the number core: the text dialled in front
// of the number and the format template of the number. A snapshot: changing it changes
// nothing in the core. Texts that are not valid UTF-8 are nil.
#include <memory>
#include <optional>
#include <string>

namespace tallis {
class IDialMethod;
}

class DialMethordModel {
public:
    int Id = 0;
    std::optional<std::string> ServiceNumber;
    std::optional<std::string> TransformFormat;
};

// A new model of the core's dial method; null for none.
std::shared_ptr<DialMethordModel> toDialMethordModel(const tallis::IDialMethod* method);
