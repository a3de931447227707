// A library the export opens only when asked: what the operator is told
// when it is not there, or lacks a function the export needs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "export/shared_library.hpp"

// Declared for its type only: no library has it.
extern "C" int lapo_function_no_library_has(int);

namespace {

#define PRESENT_FUNCTIONS(F) F(atoi) F(strlen)
struct PresentFunctions {
    PRESENT_FUNCTIONS(LAPO_LIBRARY_SLOT)
    template <typename Bind>
    void each(Bind&& bind) {
        PRESENT_FUNCTIONS(LAPO_LIBRARY_EACH)
    }
};

#define ONE_MISSING_FUNCTIONS(F) F(atoi) F(lapo_function_no_library_has)
struct OneMissingFunctions {
    ONE_MISSING_FUNCTIONS(LAPO_LIBRARY_SLOT)
    template <typename Bind>
    void each(Bind&& bind) {
        ONE_MISSING_FUNCTIONS(LAPO_LIBRARY_EACH)
    }
};

TEST(SharedLibrary, FunctionsAreFoundOrTheMissingOneIsNamed) {
    std::string why;
    const PresentFunctions* present = library_functions<PresentFunctions>("libc.so.6", why);
    ASSERT_NE(present, nullptr) << why;
    EXPECT_EQ(present->atoi("-7"), -7);
    EXPECT_EQ(present->strlen("lapo"), 4u);
    EXPECT_EQ(library_functions<PresentFunctions>("libc.so.6", why), present);

    why.clear();
    EXPECT_EQ(library_functions<OneMissingFunctions>("libc.so.6", why), nullptr);
    EXPECT_EQ(why, "knihovna libc.so.6 nema funkci lapo_function_no_library_has");
}

TEST(SharedLibrary, AMissingLibraryIsNamed) {
    struct Absent : PresentFunctions {};
    std::string why;
    EXPECT_EQ(library_functions<Absent>("liblapo-none.so.9", why), nullptr);
    EXPECT_EQ(why.rfind("chybi knihovna liblapo-none.so.9 (", 0), 0u) << why;
}

}  // namespace
