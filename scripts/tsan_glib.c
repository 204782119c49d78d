// GLib's lock and main-context calls, passed on to GLib's own, for the thread checker's runs
// (scripts/tsan.sh preloads this into every test program and the self-check). Built without
// the checker: it touches no memory of its own but the looked-up functions.
//
// 1. Locks. tsan.supp ignores the C library calls the web engine and its script engine make
//    themselves: the checker ignores a call whose caller is in those libraries. GLib's unlocks
//    (and its recursive mutex's lock) end in a jump to the C library's, not a call, and GObject
//    reaches them the same way, so an unlock GLib makes for the engine reads to the checker as
//    made by the engine, and is dropped while its lock is kept (a reader seen to take a lock
//    held by a writer, locks taken in an order they never were). Called from here, the caller
//    the checker sees is this library, whose calls it watches.
// 2. Main contexts. GLib guards each main context with a mutex of its own and counts its
//    references with atomics, neither of which the checker sees (a futex, uninstrumented
//    code). The engine's threads make contexts that the main thread later frees, and attach
//    to and run contexts that other threads made: each such handover reads as a race in GLib's
//    context memory. Each call below that takes the context's lock or changes its count is
//    told to the checker as a lock and unlock of that context (an acquire, then a release, on
//    its address), which is what GLib does; threads that share no context stay unordered.
//    Calls inside GLib itself are direct and pass no wrapper: only those made from outside
//    (the engines, GTK, GIO, our code) are told.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

// The checker's own entry points: present in the checked programs, absent in any other
// process this library is preloaded into (helper processes the programs start).
void __tsan_acquire(void* address) __attribute__((weak));
void __tsan_release(void* address) __attribute__((weak));

// GLib's own function, from GLib as loaded: a program may load GLib only with the web engine,
// out of the global scope (where the loader's next-symbol lookup would not find it), and these
// are called only from code that GLib is loaded for.
static void* resolve(const char* name) {
    void* glib = dlopen("libglib-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    void* real = glib ? dlsym(glib, name) : NULL;
    if (glib) dlclose(glib);
    if (!real) {
        fprintf(stderr, "tsan_glib: GLib's %s was not found\n", name);
        abort();
    }
    return real;
}

#define REAL(name, type)                 \
    static __typeof__(type) real_##name; \
    if (!real_##name) real_##name = (type)resolve(#name)

// The context's lock taken and given back, as the checker sees locks.
static void lockAndUnlock(void* context) {
    if (context && __tsan_acquire && __tsan_release) {
        __tsan_acquire(context);
        __tsan_release(context);
    }
}

static void* contextOrDefault(void* context) {
    REAL(g_main_context_default, void* (*)(void));
    return context ? context : real_g_main_context_default();
}
static void* contextOfLoop(void* loop) {
    REAL(g_main_loop_get_context, void* (*)(void*));
    return loop ? real_g_main_loop_get_context(loop) : NULL;
}
static void* contextOfSource(void* source) {
    REAL(g_source_get_context, void* (*)(void*));
    return source ? real_g_source_get_context(source) : NULL;
}

// Each wrapper makes a real call (the empty statement after it runs after the call returns),
// so GLib's jumps land back here.
#define AFTER_CALL() __asm__ volatile("" ::: "memory")

#define LOCK_CALL(name)              \
    void name(void* lock) {          \
        REAL(name, void (*)(void*)); \
        real_##name(lock);           \
        AFTER_CALL();                \
    }
#define TRY_CALL(name)                                \
    int name(void* lock) {                            \
        REAL(name, int (*)(void*));                   \
        int taken = real_##name(lock);                \
        __asm__ volatile("" : "+r"(taken)::"memory"); \
        return taken;                                 \
    }

LOCK_CALL(g_rw_lock_writer_lock)
LOCK_CALL(g_rw_lock_writer_unlock)
TRY_CALL(g_rw_lock_writer_trylock)
LOCK_CALL(g_rw_lock_reader_lock)
LOCK_CALL(g_rw_lock_reader_unlock)
TRY_CALL(g_rw_lock_reader_trylock)
LOCK_CALL(g_rec_mutex_lock)
LOCK_CALL(g_rec_mutex_unlock)
TRY_CALL(g_rec_mutex_trylock)

// A reference taken or given back (an atomic that orders both ways); the last one frees the
// context, so the context is told before the call.
#define COUNT_CALL(name, returns, context)    \
    returns name(void* object) {              \
        REAL(name, returns (*)(void*));       \
        lockAndUnlock(context);               \
        returns result = real_##name(object); \
        AFTER_CALL();                         \
        return result;                        \
    }
#define UNCOUNT_CALL(name, context)  \
    void name(void* object) {        \
        REAL(name, void (*)(void*)); \
        lockAndUnlock(context);      \
        real_##name(object);         \
        AFTER_CALL();                \
    }

COUNT_CALL(g_main_context_ref, void*, object)
UNCOUNT_CALL(g_main_context_unref, object)
COUNT_CALL(g_main_loop_ref, void*, contextOfLoop(object))
UNCOUNT_CALL(g_main_loop_unref, contextOfLoop(object))
// A source's last reference and its removal take its context's lock.
UNCOUNT_CALL(g_source_unref, contextOfSource(object))
UNCOUNT_CALL(g_source_destroy, contextOfSource(object))

// Running a context takes its lock on the way in and gives it back on the way out.
int g_main_context_iteration(void* context, int mayBlock) {
    REAL(g_main_context_iteration, int (*)(void*, int));
    void* locked = contextOrDefault(context);
    lockAndUnlock(locked);
    int dispatched = real_g_main_context_iteration(context, mayBlock);
    lockAndUnlock(locked);
    return dispatched;
}
void g_main_loop_run(void* loop) {
    REAL(g_main_loop_run, void (*)(void*));
    void* locked = contextOfLoop(loop);
    lockAndUnlock(locked);
    real_g_main_loop_run(loop);
    lockAndUnlock(locked);
}
unsigned g_source_attach(void* source, void* context) {
    REAL(g_source_attach, unsigned (*)(void*, void*));
    void* locked = contextOrDefault(context);
    lockAndUnlock(locked);
    unsigned id = real_g_source_attach(source, context);
    lockAndUnlock(locked);
    return id;
}
