#pragma once
// The set of history records, by feature id.
#include <map>
#include <memory>
#include <string>

class PresentHistory;

class Histories {
public:
    std::map<std::string, std::shared_ptr<PresentHistory>>& getHistories() { return container; }
    void onChanged() { changed = true; }
    bool isChanged() const { return changed; }

    // Nothing clears it: every save writes the file.
    bool changed = true;
    std::map<std::string, std::shared_ptr<PresentHistory>> container;
};
