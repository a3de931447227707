// The finish trigger: a photocell or a button on a serial port records each
// finish at the clock reading of its impulse, whenever the main loop gets
// to it, under every question and view, through a replay after a kill and
// across a pulled cable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "control/main_loop.hpp"
#include "core/race_state.hpp"
#include "files/journal.hpp"
#include "files/journal_codec.hpp"
#include "platform/key_codes.hpp"
#include "platform/platform.hpp"
#include "support/harness.hpp"

namespace {

constexpr const char* start_list =
    "<Casovka 2026>\n"
    "1 +0 \"Alfa Adam\" 'Muzi'\n"
    "2 +0 \"Beta Bohdan\" 'Muzi'\n"
    "3 +0 \"Gama Gita\" 'Zeny'\n";

std::vector<int32_t> times() {
    std::vector<int32_t> out;
    for (int i = 0; i < race.finish_count; ++i) out.push_back(race.finish_log[i].time);
    return out;
}

// A race with a trigger on CTS, started by F9 at `started` (ms since the
// epoch); impulses are then given in ms after the start.
class FinishTrigger : public ::testing::Test {
protected:
    void begin(const std::string& setting = "/dev/ttyUSB0:cts") {
        harness::reset();
        memory_platform::put_file("lapo.sls", start_list);
        memory_platform::put_file("lapo.txt", "Napoveda\nradek 2\n");
        memory_platform::set_trigger(setting);
        harness::start();
        harness::press(key::f9);
        started = memory_platform::clock_ms();
    }
    // The clock moves to `ms` after the start, with a pass at the end.
    static void clock_at(int64_t ms) {
        memory_platform::set_clock_ms(started + ms);
        harness::pass();
    }
    static void press_at(int64_t ms) { memory_platform::trigger_press(started + ms); }
    static std::string race_clock() { return harness::text(58, 1, 10); }

    static int64_t started;
};

int64_t FinishTrigger::started = 0;

TEST_F(FinishTrigger, ImpulsesKeepTheirOwnReadingsWhenTheLoopTakesThemLater) {
    begin();
    EXPECT_EQ(harness::text(70, 1, 10), "Cidlo: OK ");
    // Two riders 0.4 s apart while the loop was busy: two finishes, one pass.
    press_at(12345);
    press_at(12745);
    clock_at(13300);
    EXPECT_EQ(times(), (std::vector<int32_t>{123, 127}));
    EXPECT_EQ(harness::text(1, 3, 15), "  1.     0:12.3");
    EXPECT_EQ(harness::text(1, 4, 15), "  2.     0:12.7");
    // One from before the last pass: its own time, and the header's race
    // clock does not go back to it.
    clock_at(30000);
    std::string shown = race_clock();
    EXPECT_NE(shown.find("0:30.0"), std::string::npos) << shown;
    press_at(29990);
    clock_at(30020);
    EXPECT_EQ(race.finish_log[2].time, 299);
    EXPECT_EQ(race_clock(), shown);
    // Tab goes on beside the trigger, at its pass's own reading.
    clock_at(31000);
    harness::press(key::tab);
    EXPECT_EQ(times(), (std::vector<int32_t>{123, 127, 299, 310}));
}

TEST_F(FinishTrigger, ABounceWithinTheDebounceIsOneFinish) {
    struct Case {
        const char* setting;
        std::vector<std::pair<int64_t, bool>> line;  // ms after the start, closed
        std::vector<int32_t> finishes;
    };
    const Case cases[] = {
        // Closing, bouncing open and closed for 4 ms, released with bounces.
        {"/dev/ttyUSB0:cts",
         {{5000, true}, {5002, false}, {5004, true}, {5200, false}, {5201, true}, {5203, false}},
         {50}},
        // Two riders 0.3 s apart are two finishes.
        {"/dev/ttyUSB0:dcd", {{5000, true}, {5050, false}, {5300, true}, {5350, false}}, {50, 53}},
        // A pulse too short to be seen: woken with the line open again.
        {"/dev/ttyUSB0:cts", {{5000, false}, {5010, false}}, {50}},
        // A debounce of 100 ms swallows a second closing 80 ms after release.
        {"/dev/ttyUSB0:cts:debounce=100", {{5000, true}, {5020, false}, {5100, true}}, {50}},
        // Without debounce every closing counts.
        {"/dev/ttyUSB0:cts:debounce=0", {{5000, true}, {5002, false}, {5004, true}}, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        begin(c.setting);
        for (const auto& [ms, closed] : c.line) memory_platform::trigger_line(started + ms, closed);
        clock_at(6000);
        EXPECT_EQ(times(), c.finishes);
    }
}

TEST_F(FinishTrigger, AnImpulseUnderAQuestionOrInTheHelpIsRecordedAsTabIs) {
    struct Case {
        const char* situation;
        std::vector<int> keys;
        int16_t confirm_mode;
        int16_t view_mode;
    };
    const Case cases[] = {
        {"delete question", {key::ctrl_del}, CONFIRM_DELETE, VIEW_FINISH},
        {"insert question", {key::ctrl_ins}, CONFIRM_INSERT, VIEW_FINISH},
        {"edit question", {key::ctrl_page_up}, CONFIRM_ASK_EDIT, VIEW_FINISH},
        {"time edit", {key::ctrl_page_up, 'a', key::up}, CONFIRM_EDITING, VIEW_FINISH},
        {"stop question", {'0', '1', key::f9}, CONFIRM_STOP, VIEW_FINISH},
        {"interrupt question", {key::ctrl_f10}, CONFIRM_INTERRUPT, VIEW_FINISH},
        {"help view", {key::f1}, CONFIRM_NONE, VIEW_HELP},
        {"start list view", {key::f2}, CONFIRM_NONE, VIEW_LIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        begin();
        press_at(10000);
        clock_at(10500);
        harness::press(c.keys);
        ASSERT_EQ(race.confirm_mode, c.confirm_mode) << harness::message();
        ASSERT_EQ(race.view_mode, c.view_mode);
        std::string asked = harness::message();
        press_at(15550);
        clock_at(16000);
        EXPECT_EQ(race.finish_count, 2);
        EXPECT_EQ(race.finish_log[1].time, 155);
        // The question or view stays as it was.
        EXPECT_EQ(race.confirm_mode, c.confirm_mode);
        EXPECT_EQ(race.view_mode, c.view_mode);
        if (c.confirm_mode != CONFIRM_NONE) {
            EXPECT_EQ(harness::message(), asked);
        }
    }
}

TEST_F(FinishTrigger, AReplayAfterAKillGivesTheSameFinishTimes) {
    begin();
    press_at(20010);
    press_at(20420);
    clock_at(21000);
    harness::type("1");
    harness::press(key::enter);
    press_at(44990);
    clock_at(45500);
    const std::vector<int32_t> before = times();
    ASSERT_EQ(before, (std::vector<int32_t>{200, 204, 449}));
    // Each impulse is in the journal with its own reading, kept apart from Tab.
    const std::string journal = memory_platform::file_bytes(journal_name);
    const auto* bytes = reinterpret_cast<const uint8_t*>(journal.data());
    const uint32_t header_check = journal_header_check(bytes);
    int impulses = 0;
    for (uint32_t index = 0; journal_records_offset + (index + 1) * journal_record_size <= journal.size();
         ++index) {
        JournalRecord record;
        ASSERT_TRUE(decode_journal_record(bytes + journal_records_offset + index * journal_record_size,
                                          header_check, index, record));
        if (record.key == key::trigger) ++impulses;
    }
    EXPECT_EQ(impulses, 3);
    // SIGKILL: nothing saved, the journal is all there is.
    memory_platform::advance_ms(60000);
    harness::restart();
    EXPECT_EQ(times(), before);
    EXPECT_EQ(race.finish_log[0].number, 1);
    EXPECT_EQ(harness::message(), "Program uspesne obnoven ! Prehrano klaves: 6");
}

TEST_F(FinishTrigger, APulledCableWarnsAndIsOpenedAgainEveryTwoSeconds) {
    const std::string warning =
        "Pozor ! Cidlo v cili je odpojene, zkousim ho znovu pripojit. Tab meri dal !";
    begin();
    clock_at(1000);
    memory_platform::unplug_trigger();
    clock_at(1010);
    EXPECT_EQ(harness::text(70, 1, 10), "Cidlo: NE!");
    EXPECT_EQ(harness::message(), warning);
    // Tab records all the same, and the warning comes back after its key.
    clock_at(4000);
    harness::press(key::tab);
    EXPECT_EQ(times(), (std::vector<int32_t>{40}));
    harness::press('2');
    EXPECT_EQ(harness::message(), warning);
    // Plugged in again: it is open at the next try, 2 s after the loss
    // and every 2 s after that.
    memory_platform::plug_trigger();
    clock_at(4900);
    EXPECT_EQ(harness::text(70, 1, 10), "Cidlo: NE!");
    clock_at(5010);
    EXPECT_EQ(harness::text(70, 1, 10), "Cidlo: OK ");
    EXPECT_EQ(harness::message(), "");
    press_at(7000);
    clock_at(7100);
    EXPECT_EQ(times(), (std::vector<int32_t>{40, 70}));
}

TEST_F(FinishTrigger, AWarningOfALossWaitsForTheQuestionToBeAnswered) {
    begin();
    press_at(1000);
    clock_at(1100);
    harness::press(key::ctrl_del);
    std::string question = harness::message();
    memory_platform::unplug_trigger();
    clock_at(1200);
    EXPECT_EQ(harness::message(), question);
    EXPECT_EQ(harness::text(70, 1, 10), "Cidlo: NE!");
    harness::press('n');
    EXPECT_EQ(harness::message(),
              "Pozor ! Cidlo v cili je odpojene, zkousim ho znovu pripojit. Tab meri dal !");
}

// A timer's lines that waited on the device when it was opened have no
// moment of their own: none is a finish, and the operator is told how many
// to insert by hand, at a start and at a reopen alike.
std::string dropped_lines_message(int lines) {
    return "Pozor ! Radky z cidla pred pripojenim zahozeny: " + std::to_string(lines) +
           ", vlozte ty cile Ctrl-Ins !";
}

TEST_F(FinishTrigger, LinesSentWhileLapoWasNotRunningAreCountedNotRecorded) {
    begin("/dev/ttyUSB0:line:9600");
    memory_platform::trigger_text_line(started + 10000);
    clock_at(10500);
    ASSERT_EQ(times(), (std::vector<int32_t>{100}));
    // Killed; two riders cross before the next start opens the device.
    memory_platform::advance_ms(5000);
    harness::restart({}, [] {
        memory_platform::set_trigger("/dev/ttyUSB0:line:9600");
        memory_platform::trigger_lines_waiting(2);
    });
    harness::pass();
    EXPECT_EQ(harness::message(), dropped_lines_message(2));
    EXPECT_EQ(times(), (std::vector<int32_t>{100}));
    // The next line is a finish at its own moment.
    memory_platform::trigger_text_line(started + 16000);
    clock_at(16100);
    EXPECT_EQ(times(), (std::vector<int32_t>{100, 160}));
}

TEST_F(FinishTrigger, LinesDroppedAtAReopenAreToldOnceTheQuestionIsAnswered) {
    begin("/dev/ttyUSB0:line:9600");
    clock_at(1000);
    memory_platform::unplug_trigger();
    clock_at(1010);
    harness::press(key::tab);
    harness::press(key::ctrl_del);
    const std::string question = harness::message();
    ASSERT_EQ(race.confirm_mode, CONFIRM_DELETE);
    memory_platform::trigger_lines_waiting(3);
    memory_platform::plug_trigger();
    clock_at(3100);
    EXPECT_EQ(harness::text(70, 1, 10), "Cidlo: OK ");
    EXPECT_EQ(harness::message(), question);
    harness::press('n');
    EXPECT_EQ(harness::message(), dropped_lines_message(3));
    EXPECT_EQ(times(), (std::vector<int32_t>{10}));
    // Told once: the next key's pass has nothing more to say.
    harness::press(key::down);
    EXPECT_EQ(harness::message(), "");
}

// The rider crosses while the loop sleeps: the impulse ends the sleep.
int64_t crossing_ms = 0;
void cross_during_the_sleep(int64_t at_ms, int) {
    if (crossing_ms == 0 || at_ms < crossing_ms) return;
    memory_platform::trigger_press(crossing_ms);
    crossing_ms = 0;
}

TEST_F(FinishTrigger, AnImpulseEndsTheLoopsSleep) {
    begin();
    clock_at(3000);
    crossing_ms = started + 3456;
    memory_platform::watch_waits(cross_during_the_sleep);
    memory_platform::clear_wait_log();
    memory_platform::sleep_until(started + 6000);
    run_main_loop();
    memory_platform::watch_waits(nullptr);
    ASSERT_EQ(times(), (std::vector<int32_t>{34}));
    // The wait that had the impulse waiting returned at once, and the next
    // one began at the same clock.
    const auto& waits = memory_platform::wait_log();
    bool woken = false;
    for (size_t i = 1; i < waits.size(); ++i)
        if (waits[i - 1].at_ms >= started + 3456 && waits[i].at_ms == waits[i - 1].at_ms) woken = true;
    EXPECT_TRUE(woken);
}

TEST(FinishTriggerSetting, ASettingThatCannotBeReadStopsTheStart) {
    harness::reset();
    memory_platform::exit_throws(true);
    memory_platform::set_trigger("/dev/ttyUSB0:rts");
    try {
        harness::start();
        ADD_FAILURE() << "started";
    } catch (const memory_platform::ProgramExit& exit) {
        EXPECT_EQ(exit.status, 2);
    }
    EXPECT_NE(memory_platform::error_output().find("LAPO_TRIGGER"), std::string::npos);
    EXPECT_FALSE(memory_platform::has_file("lapo.lck"));
}

// A second copy started in a folder already timing must not read the port:
// a timer's lines it took would be finishes the first copy never sees.
TEST(FinishTriggerSetting, ASecondCopyInTheFolderNeverOpensTheDevice) {
    harness::reset();
    memory_platform::exit_throws(true);
    memory_platform::set_trigger("/dev/ttyUSB0:line:9600");
    memory_platform::lock_held_elsewhere(true);
    try {
        harness::start();
        ADD_FAILURE() << "started";
    } catch (const memory_platform::ProgramExit& exit) {
        EXPECT_EQ(exit.status, 2);
    }
    memory_platform::lock_held_elsewhere(false);
    EXPECT_EQ(platform::trigger_state(), platform::trigger_none);
}

TEST(FinishTriggerSetting, WithoutATriggerTheHeaderShowsTheVersion) {
    harness::reset();
    harness::start();
    EXPECT_EQ(harness::text(70, 1, 10), "Lapo v1.06");
}

}  // namespace

namespace {

// A timer that sends its own time of day. lapo's clock is UTC here, so the
// time of day of a moment is its epoch time's.
std::string time_of_day(int64_t epoch_ms) {
    int64_t ms = epoch_ms % 86400000;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms % 1000));
    return text;
}

class TimedLines : public FinishTrigger {
protected:
    void begin_timed(const char* settings = "trigger = /dev/ttyUSB0:line:9600\n") {
        harness::reset();
        memory_platform::set_zone(0, 0);
        memory_platform::put_file("lapo.sls", start_list);
        memory_platform::put_file("lapo.cfg", settings);
        harness::start();
        harness::press(key::f2);
        harness::press(key::f9);
        started = memory_platform::clock_ms();
    }
    // A line whose time is `crossed` ms after the start, arriving at `arrives`.
    static void line(int64_t crossed, int64_t arrives, const char* channel = "C1") {
        memory_platform::trigger_text(started + arrives, std::string("0001 ") + channel + " " +
                                                             time_of_day(started + crossed));
    }
};

TEST_F(TimedLines, TheLinesTimeIsTheFinishAndItsOffsetIsShown) {
    begin_timed("trigger = /dev/ttyUSB0:line:9600\ntrigger_limit = 1.5\n");
    // 0.04 s apart, in one impulse's time: two lines, two times.
    line(10000, 10300);
    line(10040, 10310);
    clock_at(10400);
    EXPECT_EQ(times(), (std::vector<int32_t>{100, 100}));
    line(12345, 12400);
    clock_at(12500);
    EXPECT_EQ(race.finish_log[2].time, 123);
    EXPECT_EQ(harness::message(), "Cil z cidla 10:00:12.3, hodiny cidla proti lapo -0.05 s");
    // A timer whose clock runs 1.6 s ahead is beyond the limit: warned, and
    // its time taken all the same.
    line(20000, 18400);
    clock_at(18500);
    EXPECT_EQ(race.finish_log[3].time, 200);
    EXPECT_EQ(harness::message(), "Pozor ! Cil z cidla 10:00:20.0, hodiny cidla proti lapo +1.60 s !");
    // A line whose time cannot be read is a finish at its arrival.
    memory_platform::trigger_text(started + 21000, "0005 C1 10:00:21");
    clock_at(21100);
    EXPECT_EQ(race.finish_log[4].time, 210);
    EXPECT_EQ(harness::message(),
              "Pozor ! Cas v radce z cidla nejde precist, cil zaznamenan pri prichodu !");
}

TEST_F(TimedLines, ChannelsThatAreNoFinishesAreLeftOut) {
    begin_timed("trigger = /dev/ttyUSB0:line:9600\ntrigger_channels = C1\n");
    line(5000, 5050, "C0");
    memory_platform::trigger_text(started + 5060, "BAT 80");
    line(6000, 6050, "C1");
    clock_at(6100);
    EXPECT_EQ(times(), (std::vector<int32_t>{60}));
}

TEST_F(TimedLines, ALineBeforeTheLapStartOrEarlierThanTheLastFinishIsPlacedByItsTime) {
    begin_timed();
    line(-3000, 100);
    clock_at(200);
    EXPECT_TRUE(times().empty());
    EXPECT_EQ(harness::message(), "Pozor ! Cas z cidla je pred startem kola, dojezd nezaznamenan !");
    // Tab beside the timer, and a number typed beside the first.
    clock_at(30000);
    harness::press(key::tab);
    clock_at(31000);
    harness::press(key::tab);
    harness::type("3");
    harness::press(key::enter);
    ASSERT_EQ(race.finish_log[0].number, 3);
    // A line from 29.5 s comes late: its own row before both, no number,
    // and the numbers stay with their times.
    line(29500, 31500);
    clock_at(31600);
    EXPECT_EQ(times(), (std::vector<int32_t>{295, 300, 310}));
    EXPECT_EQ(race.finish_log[0].number, -1);
    EXPECT_EQ(race.finish_log[1].number, 3);
    EXPECT_EQ(harness::message(),
              "Pozor ! Cil z cidla drive nez predchozi, vlozen jako 1. dojezd bez cisla !");
    EXPECT_EQ(harness::text(1, 3, 15), "  1.     0:29.5");
}

// A line earlier than the finish under the cursor, while a question about
// that finish waits: its row goes in above, and the question names the row
// it acts on, there and then. The warning of the new row waits for the
// answer, and the answer acts on the entry it was asked about.
TEST_F(TimedLines, AQuestionNamesItsRowWhenALinesFinishGoesInAboveIt) {
    struct Case {
        const char* situation;
        std::vector<int> ask;
        const char* asked;  // with the cursor's row as %i
        std::vector<int> answer;
        std::vector<int32_t> finishes;
    };
    const Case cases[] = {
        {"delete",
         {key::ctrl_del},
         "Opravdu chcete vymazat %i. zaznamenany cas ?",
         {'a'},
         {295, 300}},
        {"insert",
         {key::ctrl_ins},
         "Opravdu chcete vlozit novy dojezd za %i. zaznamenany cas ?",
         {'a'},
         {295, 300, 310, 310}},
        {"edit question",
         {key::ctrl_page_up},
         "Opravdu chcete zmenit %i. zaznamenany cas ? Nesvindlovat !",
         {'a', key::up, key::enter},
         {295, 300, 311}},
        {"time edit",
         {key::ctrl_page_up, 'a', key::up},
         "Editace %i. zaznamenaneho casu dojezdu: +0.1s",
         {key::enter},
         {295, 300, 311}},
        {"typed time",
         {key::ctrl_page_up, 'a', '+', '2'},
         "Editace %i. casu dojezdu: zadano +2 -> 0:33.0 (+2.0s)",
         {key::enter},
         {295, 300, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        begin_timed();
        clock_at(30000);
        harness::press(key::tab);
        clock_at(31000);
        harness::press(key::tab);
        harness::type("3");
        harness::press(key::enter);
        ASSERT_EQ(race.finish_cursor, 1);
        harness::press(c.ask);
        char asked[96];
        std::snprintf(asked, sizeof asked, c.asked, 2);
        ASSERT_EQ(harness::message(), asked);
        line(29500, 31500);
        clock_at(31600);
        ASSERT_EQ(race.finish_count, 3);
        ASSERT_EQ(race.finish_log[0].time, 295);
        std::snprintf(asked, sizeof asked, c.asked, 3);
        EXPECT_EQ(harness::message(), asked);
        EXPECT_EQ(harness::text(1, 5, 15).substr(0, 4), "  3.");
        // The next key brings back the same question.
        harness::press(key::right);
        EXPECT_EQ(harness::message(), asked);
        harness::press(c.answer);
        EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
        EXPECT_EQ(times(), c.finishes);
        EXPECT_EQ(harness::message(),
                  "Pozor ! Cil z cidla drive nez predchozi, vlozen jako 1. dojezd bez cisla !");
        // Told once.
        harness::press(key::down);
        EXPECT_EQ(harness::message().find("Cil z cidla"), std::string::npos);
    }
}

// Under a question the message line keeps the question. A line's warning
// (its timer's clock beyond the limit, a time that cannot be read, a time
// before the lap's start) is said once the question is answered, in place
// of the answer's report; the plain offset of a line within the limit is
// not kept: the next line says it again.
TEST_F(TimedLines, ALinesWarningUnderAQuestionIsSaidOnceItIsAnswered) {
    struct Case {
        const char* situation;
        int64_t crossed;  // after the start; the line arrives at 9.5 s
        bool unreadable;
        const char* said;  // after the answer
    };
    const Case cases[] = {
        {"beyond the limit", 12000, false,
         "Pozor ! Cil z cidla 10:00:12.0, hodiny cidla proti lapo +2.50 s !"},
        {"time unread", 0, true,
         "Pozor ! Cas v radce z cidla nejde precist, cil zaznamenan pri prichodu !"},
        {"before the start", -1000, false,
         "Pozor ! Cas z cidla je pred startem kola, dojezd nezaznamenan !"},
        {"within the limit", 9600, false, "Vymazani neprovedeno."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        begin_timed();
        clock_at(5000);
        harness::press(key::tab);
        harness::press(key::ctrl_del);
        const std::string question = harness::message();
        ASSERT_EQ(race.confirm_mode, CONFIRM_DELETE);
        memory_platform::trigger_text(
            started + 9500,
            c.unreadable ? "0002 C1 10:00:12" : "0002 C1 " + time_of_day(started + c.crossed));
        clock_at(9600);
        EXPECT_EQ(harness::message(), question);
        harness::press(key::right);
        EXPECT_EQ(harness::message(), question);
        harness::press('n');
        EXPECT_EQ(harness::message(), c.said);
        harness::press(key::down);
        EXPECT_EQ(harness::message(), "");
    }
}

// Killed with a question open: the replay opens it again, and the line
// that waited meanwhile is said once it is answered.
TEST_F(TimedLines, ALineThatWaitedUnderAReplayedQuestionIsSaidAfterTheAnswer) {
    begin_timed();
    clock_at(5000);
    harness::press(key::tab);
    harness::press(key::ctrl_del);
    memory_platform::advance_ms(10000);
    harness::restart({}, [] {
        memory_platform::set_zone(0, 0);
        memory_platform::trigger_text_waiting("0002 C1 " + time_of_day(started + 12000));
    });
    harness::pass();
    EXPECT_EQ(times(), (std::vector<int32_t>{50, 120}));
    ASSERT_EQ(race.confirm_mode, CONFIRM_DELETE);
    harness::press(key::right);
    EXPECT_EQ(harness::message(), "Opravdu chcete vymazat 1. zaznamenany cas ?");
    harness::press('n');
    EXPECT_EQ(harness::message(),
              "Pozor ! Cil z cidla 10:00:12.0 cekal na pripojeni, zaznamenan s casem cidla !");
}

// Killed; the timer goes on sending while lapo is down. Its lines come in
// at their own times; a line without one is dropped as before. A replay of
// the journal then gives the same finishes.
TEST_F(TimedLines, LinesThatWaitedWhileLapoWasDownComeInWithTheirTimes) {
    begin_timed();
    line(10000, 10100);
    clock_at(10200);
    memory_platform::advance_ms(20000);
    harness::restart({}, [] {
        memory_platform::set_zone(0, 0);
        memory_platform::trigger_text_waiting("0002 C1 " + time_of_day(started + 15000));
        memory_platform::trigger_text_waiting("0003");
        memory_platform::trigger_text_waiting("0004 C1 " + time_of_day(started + 25678));
    });
    harness::pass();
    EXPECT_EQ(times(), (std::vector<int32_t>{100, 150, 256}));
    EXPECT_EQ(harness::message(), dropped_lines_message(1));
    std::vector<int32_t> before = times();
    // A kill: the journal alone gives them back, with no timer and no lapo.cfg.
    platform::file_remove("lapo.cfg");
    harness::restart();
    EXPECT_EQ(times(), before);
}

}  // namespace
