#pragma once
// The one installed client of an interface. A lower library declares what it asks of the
// layers above as an interface T (pure virtual, with `static constexpr const char*
// kClientName`), reads it only through Client<T>::get(), and app/shell installs the one
// implementation at launch. The compiler then names any method the implementation lacks;
// ClientRegistry::missing() names any client a linked library reads that nobody installed.
//
//   struct CallScreensClient { static constexpr const char* kClientName = "CallScreensClient";
//                              virtual ~CallScreensClient() = default; virtual void hangup(int) = 0; };
//   platform::Client<CallScreensClient>::get().hangup(seconds);     // lower library
//   platform::Client<CallScreensClient>::install(shellClient);      // app/shell, once
//
// Installing a second time, or reading before one is installed, stops the process with a
// message naming the client. The client lives for the rest of the process. Tests put a
// fake in with platform::testing::ScopedClient (platform/base/testing/ScopedClient.h).
#include <atomic>
#include <string>
#include <vector>

namespace platform {

namespace testing {
template <class T>
class ScopedClient;
}

class ClientRegistry {
public:
    // The names of the clients that linked code reads or installs and that are not
    // installed, sorted.
    static std::vector<std::string> missing();

    // Used by Client<T>: enrols a client's name once, before main.
    static bool enrol(const char* name, bool (*installed)());
    [[noreturn]] static void fail(const char* what, const char* name);
};

template <class T>
class Client {
public:
    static void install(T& client) {
        (void)enrolled_;
        T* none = nullptr;
        if (!slot_.compare_exchange_strong(none, &client, std::memory_order_acq_rel))
            ClientRegistry::fail("installed twice", T::kClientName);
    }
    static T& get() {
        (void)enrolled_;
        T* client = slot_.load(std::memory_order_acquire);
        if (!client) ClientRegistry::fail("read before it was installed", T::kClientName);
        return *client;
    }
    static bool installed() { return slot_.load(std::memory_order_acquire) != nullptr; }

private:
    friend class testing::ScopedClient<T>;
    static T* exchange(T* client) { return slot_.exchange(client, std::memory_order_acq_rel); }

    static inline std::atomic<T*> slot_{nullptr};
    static inline const bool enrolled_ = ClientRegistry::enrol(T::kClientName, &installed);
};

}  // namespace platform
