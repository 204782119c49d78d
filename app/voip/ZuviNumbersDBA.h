#pragma once
// The table zuvi_numbers of data.sqlite: for each mainland mobile number the server was
// asked about, whether it belongs to a product user. Numbers are kept in their China
// normalised form; only forms that begin with "+861" and are 14 characters long are ever
// stored. Every statement binds its values; writes run on the background connection.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class ZuviNumbersDBA {
public:
    // Every stored number with its flag (the last row wins for a number stored twice).
    static std::unordered_map<std::string, bool> getAllZuviNumbers();
    // The number's China normalised form when it is a mainland mobile number, else nothing.
    static std::optional<std::string> qualifyingNumber(const std::string& number);
    // Stores the flag of one number. YES when the table changed: a new row, or a row whose
    // flag differed. NO for an empty or non-qualifying number and for an equal flag.
    [[nodiscard]] static bool insertNumberAndIfFennickUser(const std::string& number, bool isUser);

    struct Answer {
        std::string number;
        bool isUser = false;
    };
    // The same for a batch, in order, in one transaction: one change report per answer.
    static std::vector<bool> insertNumbersAndIfFennickUsers(const std::vector<Answer>& answers);
};
