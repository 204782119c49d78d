#pragma once
// Tests only: the filter tree's node kinds read `sources` for the life of this object, in
// place of the application's shared objects (FilterNodeSources::standard()); the previous
// sources come back after.
#include <optional>

#include "app/contactlist/FilterNodeSources.h"
#include "platform/base/testing/ScopedExchange.h"

namespace filter_node_sources {
// Replaces the sources (none: the standard ones) and returns the previous ones.
std::optional<FilterNodeSources> exchangeForTesting(std::optional<FilterNodeSources> sources);
}  // namespace filter_node_sources

using ScopedFilterNodeSources = platform::testing::ScopedExchange<&filter_node_sources::exchangeForTesting>;
