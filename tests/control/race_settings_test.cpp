// lapo.cfg as the operator writes it: what each line sets, the lines that
// are refused with their number, LAPO_TRIGGER over the file, and what a
// start and lapo --check make of it.
#include "files/race_settings.hpp"

#include <gtest/gtest.h>

#include <string>

#include "control/command_line.hpp"
#include "core/race_state.hpp"
#include "platform/memory/memory_platform.hpp"
#include "support/harness.hpp"

namespace {

// One RaceSettings object goes through every read here, so a read has to overwrite what the one
// before it left. The first read also pins the defaults, which a missing lapo.cfg gives without
// counting as an error.
TEST(RaceSettings, WhatTheLinesSet) {
    harness::reset();
    RaceSettings settings;
    SettingsError error;
    // No file: everything as without it.
    ASSERT_TRUE(read_race_settings(settings, error));
    EXPECT_FALSE(settings.file_present);
    EXPECT_FALSE(settings.trigger_on);
    EXPECT_EQ(settings.trigger_limit_ms, 2000);
    EXPECT_FALSE(settings.finish_countdown);
    EXPECT_FALSE(settings.category_pursuit);
    EXPECT_EQ(settings.implausible_ride, 0);

    // The text mixes what editors leave behind: a byte order mark, CRLF and LF endings, an empty
    // line, a comment after a value, spaces before a key, none around '=', and a last line without
    // a newline. None of these may turn a good line into an error.
    memory_platform::put_file("lapo.cfg",
                              "\xef\xbb\xbf# zavod 2027\r\n"
                              "\n"
                              "trigger = /dev/ttyUSB0:line:9600   # casomira v cili\r\n"
                              "  trigger_channels=c1, C2\n"
                              "trigger_limit = 0.75\n"
                              "finish_countdown = on\n"
                              "category_pursuit = off\n"
                              "implausible_ride = 50");
    ASSERT_TRUE(read_race_settings(settings, error)) << error.text;
    EXPECT_TRUE(settings.trigger_on);
    EXPECT_STREQ(settings.trigger.device, "/dev/ttyUSB0");
    EXPECT_EQ(settings.trigger.baud, 9600);
    ASSERT_EQ(settings.trigger.channels.count, 2);
    // The file says c1. Channel names are stored in upper case.
    EXPECT_STREQ(settings.trigger.channels.names[0], "C1");
    // The file gives the limit in seconds and the setting holds milliseconds: 0.75 becomes 750.
    EXPECT_EQ(settings.trigger_limit_ms, 750);
    EXPECT_TRUE(settings.finish_countdown);
    EXPECT_FALSE(settings.category_pursuit);
    EXPECT_EQ(settings.origin[SETTING_TRIGGER].source, SettingSource::file);
    EXPECT_EQ(settings.origin[SETTING_TRIGGER].line, 3);
    EXPECT_EQ(settings.origin[SETTING_CATEGORY_PURSUIT].line, 7);
    EXPECT_EQ(settings.implausible_ride, 50);

    // The check of short rides is off with 0 or off, as without the key.
    for (const char* off : {"implausible_ride = 0\n", "implausible_ride = off\n"}) {
        // On the first pass the settings still hold 50 from the file above, so the 0 has to come
        // from this read.
        memory_platform::put_file("lapo.cfg", off);
        ASSERT_TRUE(read_race_settings(settings, error)) << error.text;
        EXPECT_EQ(settings.implausible_ride, 0) << off;
    }
}

TEST(RaceSettings, ABadLineIsNamed) {
    // The file is a std::string because one case builds its long line at run time. The error is
    // only a part of the expected text.
    struct Case {
        std::string file;
        const char* error;
    };
    // A value must fit as a whole: "2s" and "50 %" are refused, not read up to the first odd
    // character. A repeated key is refused as well, and the message names both lines, 3 and 1,
    // with the empty line between them counted. The length limit holds even for a line that is
    // nothing but a comment.
    const Case cases[] = {
        {"trigger = /dev/ttyUSB0:rts\n", "lapo: lapo.cfg, radek 1: cidlo ma spatny tvar"},
        {"# ok\ntrigger /dev/ttyUSB0:cts\n", "lapo: lapo.cfg, radek 2: chybi '='"},
        {"triger = /dev/ttyUSB0:cts\n", "lapo: lapo.cfg, radek 1: neznamy klic \"triger\""},
        {"finish_countdown = yes\n", "radek 1: hodnota muze byt jen on nebo off"},
        {"category_pursuit = 1\n", "radek 1: hodnota muze byt jen on nebo off"},
        {"trigger_limit = 0\n", "radek 1: mez ma spatny tvar"},
        // 100 % would doubt every new fastest rider.
        {"implausible_ride = 100\n", "radek 1: hodnota je procento 1 az 99"},
        {"implausible_ride = 50 %\n", "radek 1: hodnota je procento 1 az 99"},
        {"implausible_ride = -5\n", "radek 1: hodnota je procento 1 az 99"},
        {"trigger_limit = 2s\n", "radek 1: mez ma spatny tvar"},
        {"trigger_channels = C1,1C\n", "radek 1: kanaly maji spatny tvar"},
        {"trigger_channels = A,B,C,D,E,F,G,H,I\n", "radek 1: kanaly maji spatny tvar"},
        {"finish_countdown = on\n\nfinish_countdown = off\n",
         "lapo: lapo.cfg, radek 3: klic finish_countdown uz je na radku 1"},
        {"finish_countdown = on\n" + std::string(250, '#') + "\n", "radek 2: radek je prilis dlouhy"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters so that the case with 250 '#' doesn't flood the failure output.
        SCOPED_TRACE(c.file.substr(0, 60));
        harness::reset();
        memory_platform::put_file("lapo.cfg", c.file);
        RaceSettings settings;
        SettingsError error;
        EXPECT_FALSE(read_race_settings(settings, error));
        // Searching for a part lets most cases leave out the "lapo: lapo.cfg, " in front.
        EXPECT_NE(std::string(error.text).find(c.error), std::string::npos) << error.text;
    }
}

// The variable is weighed against the same file three times: with a good value, an empty one and a
// bad one.
TEST(RaceSettings, TheEnvironmentOverridesTheFilesTrigger) {
    harness::reset();
    memory_platform::put_file("lapo.cfg", "trigger = /dev/ttyUSB0:cts\ntrigger_channels = C1\n");
    RaceSettings settings;
    SettingsError error;
    memory_platform::set_trigger("/dev/ttyS1:line:19200");
    ASSERT_TRUE(read_race_settings(settings, error));
    EXPECT_STREQ(settings.trigger.device, "/dev/ttyS1");
    EXPECT_EQ(settings.origin[SETTING_TRIGGER].source, SettingSource::environment);
    // The file's channels stay with the device the variable names.
    EXPECT_EQ(settings.trigger.channels.count, 1);
    // Set but empty: no trigger, whatever the file says.
    memory_platform::set_environment("LAPO_TRIGGER", "");
    ASSERT_TRUE(read_race_settings(settings, error));
    EXPECT_FALSE(settings.trigger_on);
    // A bad one is named as before.
    memory_platform::set_environment("LAPO_TRIGGER", "/dev/ttyUSB0");
    // The file's trigger is valid, yet it is no fallback for a bad variable: the whole read fails.
    EXPECT_FALSE(read_race_settings(settings, error));
    EXPECT_EQ(std::string(error.text),
              "lapo: LAPO_TRIGGER ma spatny tvar, napr. /dev/ttyUSB0:cts, /dev/ttyS0:line:9600\n");
}

// A restart after a crash finds the trigger in the folder: nobody has to
// type LAPO_TRIGGER again.
TEST(RaceSettings, AStartTakesTheTriggerFromTheFile) {
    harness::reset();
    memory_platform::put_file("lapo.sls", "<Zavod>\n1 +0 \"Alfa Adam\" 'Muzi'\n");
    memory_platform::put_file("lapo.cfg", "trigger = /dev/ttyUSB0:cts\n");
    harness::start();
    EXPECT_EQ(harness::text(70, 1, 10), "Cidlo: OK ");
    // Nothing is put or set between the two starts, so the second one has only the lapo.cfg left
    // in the folder to go by.
    harness::restart();
    EXPECT_EQ(harness::text(70, 1, 10), "Cidlo: OK ");
    // Starting only reads the operator's file and leaves its bytes as they were.
    EXPECT_EQ(memory_platform::file_bytes("lapo.cfg"), "trigger = /dev/ttyUSB0:cts\n");
}

TEST(RaceSettings, ABadLineStopsTheStartBeforeTheFolderIsTouched) {
    harness::reset();
    // The program's exit arrives as a ProgramExit exception, so the test lives on to look at the
    // status and the folder.
    memory_platform::exit_throws(true);
    memory_platform::put_file("lapo.cfg", "trigger = /dev/ttyUSB0:cts\nodpocet = on\n");
    try {
        harness::start();
        ADD_FAILURE() << "started";
    } catch (const memory_platform::ProgramExit& exit) {
        EXPECT_EQ(exit.status, 2);
    }
    EXPECT_EQ(memory_platform::error_output(), "lapo: lapo.cfg, radek 2: neznamy klic \"odpocet\"\n");
    // No lock file: the settings are read before the folder is locked.
    EXPECT_FALSE(memory_platform::has_file("lapo.lck"));
}

// Runs lapo --check and returns its exit status. The status begins at -1, so one that was never
// set can't pass for the 0 or 2 the tests expect.
int check() {
    // argv takes pointers to writable char, which string literals are not, hence the local arrays.
    char name[] = "lapo";
    char option[] = "--check";
    char* argv[] = {name, option, nullptr};
    int status = -1;
    EXPECT_TRUE(run_command_line_option(2, argv, status));
    return status;
}

TEST(RaceSettings, CheckSaysWhatIsSetAndWhere) {
    harness::reset();
    memory_platform::put_file("lapo.sls", "<Zavod>\n1 +0 \"Alfa Adam\" 'Muzi'\n");
    EXPECT_EQ(check(), 0);
    EXPECT_NE(memory_platform::plain_output().find(
                  "Nastaveni (lapo.cfg neni, plati vychozi):\n"
                  "  trigger          = off                          (vychozi)\n"),
              std::string::npos)
        << memory_platform::plain_output();

    harness::reset();
    memory_platform::put_file("lapo.sls", "<Zavod>\n1 +0 \"Alfa Adam\" 'Muzi'\n");
    memory_platform::put_file("lapo.cfg", "trigger = /dev/ttyUSB0:line:9600\n"
                                          "trigger_channels = C1,C2\nfinish_countdown = on\n");
    memory_platform::set_trigger("/dev/ttyS0:line:9600");
    EXPECT_EQ(check(), 0);
    const std::string out = memory_platform::plain_output();
    // The limit is printed in seconds with three decimals, so the default 2000 ms shows as 2.000.
    EXPECT_NE(out.find("Nastaveni (lapo.cfg):\n"
                       "  trigger          = /dev/ttyS0:line:9600         (LAPO_TRIGGER)\n"
                       "  trigger_channels = C1,C2                        (lapo.cfg, radek 2)\n"
                       "  trigger_limit    = 2.000                        (vychozi)\n"
                       "  finish_countdown = on                           (lapo.cfg, radek 3)\n"
                       "  category_pursuit = off                          (vychozi)\n"
                       "  implausible_ride = off                          (vychozi)\n"),
              std::string::npos)
        << out;

    harness::reset();
    memory_platform::put_file("lapo.sls", "<Zavod>\n1 +0 \"Alfa Adam\" 'Muzi'\n");
    memory_platform::put_file("lapo.cfg", "trigger_limit = -1\n");
    // The same status 2 as a refused start, but here the message is looked for in the plain
    // output, not the error output.
    EXPECT_EQ(check(), 2);
    EXPECT_NE(memory_platform::plain_output().find("lapo: lapo.cfg, radek 1: mez ma spatny tvar"),
              std::string::npos);
}

}  // namespace
