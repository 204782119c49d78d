/*
 * Keeps one process-wide list of client names, each paired with a function that tells whether that
 * client is installed. missing() calls those functions afresh each time, so its answer follows the
 * current state.
 */
#include "platform/base/Client.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/base/Mutex.h"

namespace platform {

namespace {

struct Enrolled {
    Mutex mutex;
    std::vector<std::pair<std::string, bool (*)()>> clients GUARDED_BY(mutex);
};

Enrolled& enrolled() {
    static Enrolled* e = new Enrolled;  // read by static initialisers of other units
    return *e;
}

}  // namespace

bool ClientRegistry::enrol(const char* name, bool (*installed)()) {
    Enrolled& e = enrolled();
    MutexLock lock(e.mutex);
    e.clients.emplace_back(name, installed);
    return true;
}

std::vector<std::string> ClientRegistry::missing() {
    Enrolled& e = enrolled();
    std::vector<std::string> names;
    {
        MutexLock lock(e.mutex);
        for (const auto& [name, installed] : e.clients)
            if (!installed()) names.push_back(name);
    }
    // std::unique drops only equal neighbours, so the sort must come first: b, a, b becomes a, b,
    // b and then a, b.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void ClientRegistry::fail(const char* what, const char* name) {
    std::fprintf(stderr, "client %s %s\n", name, what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform
