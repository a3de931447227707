// lapo --check, --help and --version as main() runs them, before the lock
// and the terminal: the exit statuses, the output, and a folder left as it was.
#include "control/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/memory_platform.hpp"
#include "support/harness.hpp"

namespace {

// The option as main() runs it, before the lock and the terminal.
int run(const std::vector<std::string>& arguments) {
    // The strings in store own the characters that argv points at, so store must be complete
    // before the pointers are taken; growing it later could move them.
    std::vector<std::string> store = {"lapo"};
    store.insert(store.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    // The closing null mirrors the argv of a real main(); the count passed below comes from store
    // and leaves it out.
    argv.push_back(nullptr);
    int status = -1;
    EXPECT_TRUE(run_command_line_option(static_cast<int>(store.size()), argv.data(), status));
    return status;
}

// A sound list ends with 0 and a list with warnings with 1. In "1 2 +0" only 2 is followed by a
// start interval, so number 1 ends up on no list and gives the one warning.
TEST(CommandLine, OptionStatusesAndAFolderLeftAlone) {
    struct Case {
        const char* what;
        std::string list;
        int status;
        const char* shown;
    };
    // The literal is split after \xA0 because a hex escape takes in every hex digit that follows,
    // and "da" would be read as part of it.
    const Case cases[] = {
        {"a sound list", "1 +0 \"\xA0" "da\"\n", 0, "Startlist je v poradku."},
        {"a list with a warning", "1 2 +0\n", 1, "Varovani: 1"},
    };
    for (const Case& c : cases) {
        harness::reset();
        memory_platform::put_file("lapo.sls", c.list);
        EXPECT_EQ(run({"--check"}), c.status) << c.what;
        EXPECT_NE(memory_platform::plain_output().find(c.shown), std::string::npos) << c.what;
        // Comparing the whole list of names catches a lock, journal or any other file left behind,
        // as well as a removed start list.
        EXPECT_EQ(memory_platform::file_names(), std::vector<std::string>{"lapo.sls"}) << c.what;
        EXPECT_FALSE(memory_platform::full_screen_active()) << c.what;
    }
}

// The start list is sound in each case, so the status comes from the jury's file alone: 0 for
// sound decisions, 1 for a warning, 2 for an error.
TEST(CommandLine, CheckReadsTheJurysFileBesideTheList) {
    struct Case {
        const char* what;
        const char* jury;
        int status;
        const char* shown;
    };
    const Case cases[] = {
        {"sound decisions", "# jury\n2 DNS\n1/2 +0:30 predcasny start\n", 0,
         "radek   3: cislo  1, 2. kolo trest +0:00:30       predcasny start"},
        {"a reason cut", "1 DSQ rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr\n", 1,
         "lapo.jury radek 1: varovani: duvod delsi nez 60 znaku"},
        {"a number not on the list", "2 DNS\n9 DNF\n", 2,
         "lapo.jury radek 2: chyba: cislo 9 neni na startlistu"},
    };
    for (const Case& c : cases) {
        harness::reset();
        memory_platform::put_file("lapo.sls", "1..2 +30\n");
        memory_platform::put_file("lapo.jury", c.jury);
        EXPECT_EQ(run({"--check"}), c.status) << c.what;
        const std::string& out = memory_platform::plain_output();
        EXPECT_NE(out.find(c.shown), std::string::npos) << c.what << "\n" << out;
        // After the start list's summary.
        EXPECT_LT(out.find("Startlist je v poradku."), out.find("Rozhodnuti jury lapo.jury:"))
            << out;
    }
}

// The accented CP852 letters must come out as their base letters, in the entrant's row and in the
// race name alike.
TEST(CommandLine, PlainAsciiWhereTheLocaleHasNoUtf8) {
    harness::reset();
    memory_platform::put_file("lapo.sls", "<Velk\xA0 cena T\xFD" "ebon\xD8>\n1 +0 \"\xAC" "ern\xEC\"\n");
    memory_platform::set_plain_utf8(false);
    EXPECT_EQ(run({"--check"}), 0);
    const std::string& out = memory_platform::plain_output();
    EXPECT_NE(out.find("     1     1   0:00  Cerny"), std::string::npos) << out;
    EXPECT_NE(out.find("Nazev zavodu: Velka cena Trebone\n"), std::string::npos) << out;
}

TEST(CommandLine, HelpVersionAndUnknownOptions) {
    harness::reset();
    EXPECT_EQ(run({"--version"}), 0);
    // The pattern is anchored at both ends, so nothing but the version line may be printed, while
    // the numbers themselves are free to change.
    EXPECT_TRUE(::testing::internal::RE::PartialMatch(memory_platform::plain_output(),
                                                      "^lapo [0-9]+\\.[0-9]+\n$"))
        << memory_platform::plain_output();
    harness::reset();
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(memory_platform::plain_output().find("lapo --check"), std::string::npos);
    EXPECT_NE(memory_platform::plain_output().find("CP852 nebo UTF-8"), std::string::npos);
    harness::reset();
    EXPECT_EQ(run({"-h"}), 0);
    EXPECT_NE(memory_platform::plain_output().find("lapo --check"), std::string::npos);
    harness::reset();
    EXPECT_EQ(run({"--chek"}), 2);
    EXPECT_EQ(memory_platform::plain_output(), "lapo: neznama volba --chek\nNapoveda: lapo --help\n");
    // A single dash and a letter is an option too, not a snapshot's name.
    harness::reset();
    EXPECT_EQ(run({"-x"}), 2);
    EXPECT_EQ(memory_platform::plain_output(), "lapo: neznama volba -x\nNapoveda: lapo --help\n");
    // A snapshot to restore is no option.
    int status = -1;
    // argv needs writable characters, hence arrays and not string literals.
    char name[] = "lapo003.dat";
    char program[] = "lapo";
    char* argv[] = {program, name, nullptr};
    // Called directly because run() expects the option to be handled; here false leaves the
    // argument to the normal start.
    EXPECT_FALSE(run_command_line_option(2, argv, status));
    EXPECT_TRUE(memory_platform::file_names().empty());
}

using CommandLineDeath = ::testing::Test;

// A faulty list ends the process inside run(), which never returns a status, so the exit code and
// the message are checked in a child process.
TEST(CommandLineDeath, FaultyOrMissingListEndsWithTheStartUpMessage) {
    // In this style the child runs the test again from its beginning, so the files put in place
    // before each EXPECT_EXIT exist there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    harness::reset();
    memory_platform::put_file("lapo.sls", "1 +0\n2 +30 -\n");
    EXPECT_EXIT(run({"--check"}), ::testing::ExitedWithCode(2),
                "Chyba zadani: ve startlistu radek 2 je neznamy znak -\n$");
    harness::reset();
    EXPECT_EXIT(run({"--check"}), ::testing::ExitedWithCode(2),
                "Chyba zadani: soubor lapo.sls se startlistem nejde otevrit\n$");
}

}  // namespace
