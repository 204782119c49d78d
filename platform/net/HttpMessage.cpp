/*
 * Keeps header fields in one vector and finds or removes them by scans that compare names through
 * sameName, so "content-type" matches "Content-Type" while the spelling given is kept.
 */
#include "platform/net/HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace platform {

bool HttpHeaders::sameName(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal would otherwise read past a shorter b. The
    // unsigned char parameters keep bytes above 127 within what tolower accepts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

void HttpHeaders::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void HttpHeaders::set(const std::string& name, std::string value) {
    // The new field goes to the end, not to the place of the removed one.
    remove(name);
    fields_.emplace_back(name, std::move(value));
}

void HttpHeaders::remove(const std::string& name) {
    std::erase_if(fields_, [&](const Field& f) { return sameName(f.first, name); });
}

bool HttpHeaders::has(const std::string& name) const {
    return std::any_of(fields_.begin(), fields_.end(), [&](const Field& f) { return sameName(f.first, name); });
}

std::string HttpHeaders::get(const std::string& name) const {
    for (const auto& f : fields_)
        if (sameName(f.first, name)) return f.second;
    return {};
}

std::vector<std::string> HttpHeaders::getAll(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& f : fields_)
        if (sameName(f.first, name)) out.push_back(f.second);
    return out;
}

}  // namespace platform
