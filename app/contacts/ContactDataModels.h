#pragma once
// Small records of a contact's full read: an instant-messaging entry (carried as the
// value of a LabelDataModel) and an address.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class IMDataModel : public platform::Record {
public:
    IMDataModel() = default;
    IMDataModel(std::string username, std::string service)
        : username(std::move(username)), service(std::move(service)) {}
    std::string className() const override { return "IMDataModel"; }
    platform::Value::Dictionary encodeFields() const override;

    std::string username;
    std::string service;
};

class AddressDataModel {
public:
    std::optional<std::string> country;
    std::vector<std::string> streetArray;  // the street value split at each line break
    std::optional<std::string> city;
    std::optional<std::string> zip;
    std::optional<std::string> state;
    std::optional<std::string> countryCode;
};
