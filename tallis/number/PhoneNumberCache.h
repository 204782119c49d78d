#pragma once
// The process-wide number cache, keyed by number and number type: a number is
// normalised once until the engine options change and the cache is emptied.
//
// Objects are handed out as std::shared_ptr<const IPhoneNumber>: clearing the
// cache (the number layer does it on every settings change, from a background
// thread) only drops the cache's share, so an object fetched by a search,
// caller-id or main thread stays valid for as long as that thread holds it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tallis/number/IPhoneNumber.h"

namespace tallis {

// The cached object for the number and type, built and cached on a miss. A
// number typed with an IP-call prefix in front of a "+" form is cached as the
// rest, with the prefix as its service number. When another thread cached the
// same key meanwhile, its object is returned.
PhoneNumberPtr getCachedPhoneNumber(const std::string& number, int numberType);
// The normalised form of getCachedPhoneNumber(number, numberType), from a table
// of forms read without a lock (each one a single probe in the usual case); the
// object is fetched and its form remembered on a miss.
std::string getCachedNormalizedNumber(const std::string& number, int numberType);
// What the dial pad shows for a number, from its object: the local or normalised
// form and the attribution text, of kind 1 (full) when that form begins "+86", of
// kind 3 (short) otherwise.
struct DialPadForms {
    std::string localOrNormalized;
    std::string attribution;
};
// The dial pad's forms of getCachedPhoneNumber(number, numberType), remembered for
// the number until the cache is emptied or the attribution data is opened or closed
// (a look-up of one table, under its lock, held too while a number first seen is made:
// the dial pad alone asks, a key press at a time). A number first seen is made into an
// object that the object cache does not keep: the numbers typed key by key are
// seldom asked for again in any other way.
DialPadForms getCachedDialPadForms(const std::string& number, int numberType);
// Drops every cached object.
void clearPhoneNumberCache();
// Moves on every clear: what was derived from numbers under one value holds until it moves.
uint64_t phoneNumberCacheGeneration();
// Number of cached objects.
size_t phoneNumberCacheSize();

}  // namespace tallis
