#pragma once
// Tests only: puts a replacement in for the life of this object, through a library's
// exchange function (`Value exchangeXForTesting(Value)`: takes the new value and returns the
// one it replaced), and puts the previous value back after. Each library names its own use
// in its `testing/` folder:
//
//   using ScopedImageFetcher = platform::testing::ScopedExchange<&image_utils::exchangeFetcherForTesting>;
//   ScopedImageFetcher fetcher([](const std::string& url, auto done) { ... });
#include <utility>

namespace platform::testing {

namespace detail {
template <class Value, class Argument>
Value exchangedValue(Value (*)(Argument));
}  // namespace detail

template <auto Exchange>
class ScopedExchange {
public:
    using Value = decltype(detail::exchangedValue(Exchange));

    explicit ScopedExchange(Value value) : previous_(Exchange(std::move(value))) {}
    ~ScopedExchange() { Exchange(std::move(previous_)); }
    ScopedExchange(const ScopedExchange&) = delete;
    ScopedExchange& operator=(const ScopedExchange&) = delete;

private:
    Value previous_;
};

}  // namespace platform::testing
