#pragma once
// The attribution store: the process-wide attribution data (numberAttr.img,
// read through the offline data library, with its index numberAttr.idx made by
// the build) and the prefix query that collects the items of every entry whose
// key is a leading part of a number.
//
// Entry texts are "key" followed by items separated by "#" or ";"; an item is
// name ":" value, and an item whose name begins with "+" appends its value to
// the value collected so far. Items of later entries replace earlier ones.
//
// Thread safety: queries come from any thread and are serialised by one lock;
// opening and closing take the same lock, so the data never closes under a
// running query.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tallis/number/AttrResult.h"

struct vl_handle;

namespace tallis {

// Opens the data over an open stream and returns its handle; when the data is
// already open, returns the existing handle and leaves the stream unused. A null
// stream or a file the library cannot read leaves the data closed (null).
// With indexPath, the index file written for this data (writeAttributionIndex,
// run by the build beside the data file) is mapped, checked and put in place on
// the background queue (a millisecond or two; until then queries run through the
// buckets, with the same answers); the index then answers every query, and
// nothing is built. A file that is missing, damaged, of another version or
// written for other data is left aside, and queries run as without it (buckets,
// then an index built in the background). Tests: the mapping goes to the
// scheduler of ScopedAttributionIndexScheduler; without one it is done at once.
vl_handle* openAttributionData(FILE* file, const std::string& indexPath = std::string());
// Writes the index file of the data file at dataPath to indexPath (through a
// file beside it, renamed into place). False, with the reason in `error`, when
// the data cannot be read or the file cannot be written.
bool writeAttributionIndex(const std::string& dataPath, const std::string& indexPath, std::string* error);
// Reads the open data whole into a trie in memory, through which queries then
// run (the same answers, several times faster). Takes a while (a fifth of a
// second for the application's data): call it off the main thread. Until it is
// in place, queries run through small pieces of the same trie ("buckets", each
// made when a number first needs it: a fraction of a millisecond), with the
// same answers; closing or reopening the data meanwhile drops the new index.
// True when the index (built, or mapped from its file) is in place.
bool buildAttributionIndex();
bool isAttributionIndexBuilt();
// When the whole index pays: once the open data has had this many buckets made
// (the bucket table is full, and would be dropped and made again), they have
// cost about as much as the whole index, and the numbers asked for are too many
// for the buckets to serve alone.
constexpr size_t kAttributionBucketsBeforeIndex = 2048;
// Where the index is built: on the platform's background queue. Opening the
// data builds nothing: the query that finds the bucket table full, the first
// time for the open data, queues one index build, for that data only (a build
// that runs after its data was closed does nothing; data opened again starts
// counting anew). Until the index is in place, a full table is dropped and the
// buckets made again as they are needed.
// Closes the data (and its index); the caller closes its stream afterwards.
// Nothing when closed.
void closeAttributionData();
bool isAttributionDataOpen();
// Moves on every opening and closing of the data: answers derived from the data under
// one value hold until it moves (building the index changes no answer).
unsigned attributionDataGeneration();
// Fills result's items for the number (its first 20 characters); true when at
// least one item was found. Nothing is found while the data is closed.
[[nodiscard]] bool queryNumberAttribution(const std::string& number, AttrResult& result);
// The items of a query that the number object shows, by their usual names
// ("c", "a1".."a4", "tc", "ac", "yp"); absent items are empty.
struct AttrParts {
    std::string country;
    std::string area[4];
    std::string telecom;
    std::string areaCode;
    std::string yellowPage;
};
// The same parts where the index holds them; valid while `use` runs.
struct AttrPartsView {
    std::string_view country;
    std::string_view area[4];
    std::string_view telecom;
    std::string_view areaCode;
    std::string_view yellowPage;
};
AttrPartsView viewOf(const AttrParts& parts);
// As queryNumberAttribution, handing the parts to `use` where they are (absent items
// empty); `use` runs under the store's lock and must not query the data itself. Returns
// whether the query found any item, also one of another name (`use`'s `found`).
bool withAttributionParts(const std::string& number, void (*use)(const AttrPartsView& parts, bool found, void* context),
                          void* context);
// Merges the items of one entry text into the map.
void collectAttributionItems(const char* entryText, std::map<std::string, std::string>& items);

}  // namespace tallis
