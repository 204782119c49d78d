#pragma once
// The heap in large pages. The application links mimalloc outside sanitizer builds;
// asked here, it backs the heap with 2 MiB pages, so that a fresh process filling its
// contact engine takes a few dozen page faults instead of thousands (on a virtual
// machine each fault costs microseconds of kernel time). Called first thing in main;
// with any other allocator nothing happens.

namespace platform {

void useLargeHeapPages();

}  // namespace platform
