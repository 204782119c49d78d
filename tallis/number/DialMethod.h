#pragma once
// A dial method: how a number is written when it is dialled through a rule: a
// text dialled first (an IP-call prefix such as "12593", a call-back code such
// as "**139*", or nothing) and a format template of the number object
// ("{ORIGINMAINPART}", "{NATIONAL}", "{I}", "{G}#" ...).
#include <string>

namespace tallis {

class IDialMethod {
public:
    virtual ~IDialMethod() = default;

    int getId() const { return id; }
    void setId(int value) { id = value; }
    const std::string& getServiceNumber() const { return serviceNumber; }
    void setServiceNumber(const std::string& value) { serviceNumber = value; }
    const std::string& getTransformFormat() const { return transformFormat; }
    void setTransformFormat(const std::string& value) { transformFormat = value; }

    int id = 0;
    std::string serviceNumber;
    std::string transformFormat;
};

class DialMethod : public IDialMethod {
public:
    DialMethod() = default;
    DialMethod(const std::string& service, const std::string& format) {
        serviceNumber = service;
        transformFormat = format;
    }
};

}  // namespace tallis
