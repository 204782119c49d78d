#pragma once
// Tests only: the filter tree's node kinds read `sources` for the life of this object, in
// place of the application's shared objects (FilterNodeSources::standard()); the previous
// sources come back after.
#include <optional>

#include "app/contactlist/FilterNodeSources.h"

namespace filter_node_sources {
// Replaces the sources (none: the standard ones) and returns the previous ones.
std::optional<FilterNodeSources> exchangeForTesting(std::optional<FilterNodeSources> sources);
}  // namespace filter_node_sources

class ScopedFilterNodeSources {
public:
    explicit ScopedFilterNodeSources(FilterNodeSources sources)
        : previous_(filter_node_sources::exchangeForTesting(std::move(sources))) {}
    ~ScopedFilterNodeSources() { filter_node_sources::exchangeForTesting(std::move(previous_)); }
    ScopedFilterNodeSources(const ScopedFilterNodeSources&) = delete;
    ScopedFilterNodeSources& operator=(const ScopedFilterNodeSources&) = delete;

private:
    std::optional<FilterNodeSources> previous_;
};
