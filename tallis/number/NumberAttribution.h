#pragma once
// The attribution store: the process-wide attribution data (numberAttr.img,
// read through the offline data library) and the prefix query that collects
// the items of every entry whose key is a leading part of a number.
//
// Entry texts are "key" followed by items separated by "#" or ";"; an item is
// name ":" value, and an item whose name begins with "+" appends its value to
// the value collected so far. Items of later entries replace earlier ones.
//
// Thread safety: queries come from any thread and are serialised by one lock;
// opening and closing take the same lock, so the data never closes under a
// running query.
#include <cstdio>
#include <string>

#include "tallis/number/AttrResult.h"

struct vl_handle;

namespace tallis {

// Opens the data over an open stream and returns its handle; when the data is
// already open, returns the existing handle and leaves the stream unused. A null
// stream or a file the library cannot read leaves the data closed (null).
vl_handle* openAttributionData(FILE* file);
// Closes the data; the caller closes its stream afterwards. Nothing when closed.
void closeAttributionData();
bool isAttributionDataOpen();
// Fills result's items for the number (its first 20 characters); true when at
// least one item was found. Nothing is found while the data is closed.
bool queryNumberAttribution(const std::string& number, AttrResult& result);
// Merges the items of one entry text into the map (the collector of a query).
void collectAttributionItems(const char* entryText, std::map<std::string, std::string>& items);

}  // namespace tallis
