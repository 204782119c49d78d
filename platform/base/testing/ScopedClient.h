#pragma once
// Tests only: puts a fake client in for the life of this object, over whatever was
// installed (or nothing), and puts that back after. Production wiring uses
// Client<T>::install in app/shell; this type is how grep tells a test seam from it.
#include "platform/base/Client.h"

namespace platform::testing {

template <class T>
class ScopedClient {
public:
    explicit ScopedClient(T& fake) : previous_(Client<T>::exchange(&fake)) {}
    ~ScopedClient() { Client<T>::exchange(previous_); }
    ScopedClient(const ScopedClient&) = delete;
    ScopedClient& operator=(const ScopedClient&) = delete;

private:
    T* previous_;
};

}  // namespace platform::testing
