/*
 * Tests how LibraryLoader reports a library that cannot be loaded and functions that a loaded
 * library lacks.
 */
#include <gtest/gtest.h>

#include "platform/base/LibraryLoader.h"

using platform::LibraryLoader;

TEST(LibraryLoaderTest, AbsentLibraryGivesTheLoadersReasonAndNoFunctions) {
    LibraryLoader lib("libdialer-absent.so.9");
    double (*cosine)(double) = nullptr;
    // A function that does exist elsewhere, so a null result shows that it was sought only in the
    // absent library.
    lib.find(cosine, "cos");
    EXPECT_EQ(nullptr, cosine);
    EXPECT_FALSE(lib.ok());
    // The loader's own words follow the name.
    EXPECT_EQ(0u, lib.error().rfind("cannot load libdialer-absent.so.9: ", 0)) << lib.error();
    // The expected prefix is 35 characters long, so this match must come from the loader's own
    // message.
    EXPECT_NE(std::string::npos, lib.error().find("libdialer-absent.so.9", 35)) << lib.error();
}

TEST(LibraryLoaderTest, FoundFunctionsWorkAndMissingOnesAreNamed) {
    LibraryLoader lib("libm.so.6");
    double (*cosine)(double) = nullptr;
    lib.find(cosine, "cos");
    ASSERT_NE(nullptr, cosine);
    EXPECT_EQ(1.0, cosine(0.0));
    EXPECT_TRUE(lib.ok());
    EXPECT_EQ("", lib.error());
    void (*absent)() = nullptr;
    lib.find(absent, "dialer_absent_one");
    // Misses add up, in the order they were sought.
    lib.find(absent, "dialer_absent_two");
    EXPECT_FALSE(lib.ok());
    EXPECT_EQ("libm.so.6 lacks dialer_absent_one, dialer_absent_two", lib.error());
}
