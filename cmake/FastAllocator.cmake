# dialer_fast_allocator(target): links mimalloc into an executable built without the
# sanitizers (they bring their own allocator), when the library is installed
# (libmimalloc-dev, scripts/packages.d/alloc.txt). Linked in, it takes over malloc and
# free for the whole process; the number core, the launch and the dial-pad benchmarks
# run faster with it than with glibc's allocator.
find_library(DIALER_MIMALLOC_LIBRARY NAMES mimalloc)
function(dialer_fast_allocator target)
  if(DIALER_SANITIZE OR NOT DIALER_MIMALLOC_LIBRARY)
    return()
  endif()
  target_link_libraries(${target} PRIVATE ${DIALER_MIMALLOC_LIBRARY})
endfunction()
