#pragma once
// The local-services index: the ordered section groups read from one index document
// (the local file, the network copy, or a coupon page), the merge that combines indexes
// into the one the home page shows, and the sort by position. No locks: an index is
// built, merged and sorted on one thread, then replaced as a whole.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/localservices/IndexSections.h"
#include "platform/foundation/Value.h"

// The sections of one type that share one position on the page.
class SectionGroup {
public:
    // An empty group: index -1, current -1.
    SectionGroup() = default;
    SectionGroup(std::string type, int32_t index) : index(index), sectionType(std::move(type)), current(0) {}

    // At least one section valid now.
    bool isValid() const;
    // The valid copies of the sections valid now, same index, type and current.
    std::shared_ptr<SectionGroup> validCopy() const;
    // The section shown now; a position outside the list reads as the first; none for an
    // empty group.
    std::shared_ptr<SectionBase> currentSection() const;
    template <class T>
    std::shared_ptr<T> currentAs() const {
        return std::dynamic_pointer_cast<T>(currentSection());
    }

    int32_t index = -1;
    std::string sectionType;
    std::vector<std::shared_ptr<SectionBase>> sectionArray;
    // The section a rotating row shows now (banner, announcements).
    int32_t current = -1;
};

class IndexData {
public:
    // Reads a document: a group per "sections" entry whose filter passes; a coupon entry
    // gives one group per coupon at position 100. Stores the activity icons and the
    // category black list in the user defaults and the coupon query id in the data
    // manager. Anything but an object gives no groups; wrongly typed entries are skipped.
    static IndexData initWithJson(const platform::Value& document);
    // Appends the other index's valid groups as valid copies; while a category black
    // list is stored, category groups come without the tiles it names.
    void mergeWithOther(const IndexData* other);
    // Stable, by ascending position.
    void sortWithIndex();

    std::vector<std::shared_ptr<SectionGroup>> groupArray;
};
