#pragma once
// Tests only: the tab bar's page-view records (page, in, out, GMT offset; whole seconds) go
// to `sink` for the life of this object, in place of the usage records; the previous
// destination comes back after.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/testing/ScopedExchange.h"

namespace root_tab_bar {
using PageViewSink = std::function<void(const std::string& page, int32_t in, int32_t out, int32_t gmtOffset)>;
// Replaces the destination (empty: the usage records) and returns the previous one.
PageViewSink exchangePageViewSinkForTesting(PageViewSink sink);
}  // namespace root_tab_bar

using ScopedRootPageViewSink = platform::testing::ScopedExchange<&root_tab_bar::exchangePageViewSinkForTesting>;
