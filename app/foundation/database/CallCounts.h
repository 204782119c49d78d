#pragma once
// What the libraries below the call history read of it: a contact's calls (the search
// weights) and the calls from numbers outside the contacts (the caller statistics).
// Read from the calllog table of the main database, on the foreground connection; a
// database that cannot be opened reads as no calls. Class operations only.
#include <cstdint>
#include <string>
#include <vector>

class CallCounts {
public:
    struct PersonCalls {
        int32_t callCount = 0;
        int32_t lastCallTime = 0;  // the newest call's time, 0 without calls
    };
    struct NumberCall {
        std::string number;
        int32_t lastCallTime = 0;
    };

    // The person's calls; zeros without calls.
    static PersonCalls forPerson(int32_t personID);
    // How many distinct numbers outside the contacts (person id 0 or below) were called or called in.
    static int32_t numbersOutsideContacts();
    // Those numbers, each with its newest call, newest first, at most 300.
    static std::vector<NumberCall> recentNumbersOutsideContacts();
};
