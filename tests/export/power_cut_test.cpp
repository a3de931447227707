// One race over four runs of the program, with the power cut after every
// change of the disk in turn, once with every unsynced change lost and once
// with every one kept, and then with the unsynced bytes lost and each name
// change since the last folder sync kept or lost apart from the others, as
// a disk that writes them out of order may leave them. Each state left
// starts again: no key whose record was on the disk is lost, an ended race
// never comes back as an earlier state beside its report and archive,
// lapo-export reads the same race from the same folder, and no numbered
// file is ever torn. It lives with the export's tests for the export's
// reading of a folder, which it links.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "control/main_loop.hpp"
#include "control/startup.hpp"
#include "core/race_state.hpp"
#include "files/journal.hpp"
#include "files/snapshot.hpp"
#include "host_folder.hpp"
#include "platform/key_codes.hpp"
#include "export/race_source.hpp"
#include "support/harness.hpp"

namespace {

using memory_platform::DiskChange;
using memory_platform::FileOp;
using memory_platform::FolderImage;

constexpr const char* start_list =
    "<Vypadek 2026>\n"
    "1 +0 \"Alfa Adam\" 'Muzi'\n"
    "2 +10 \"Beta Bohdan\" 'Muzi'\n"
    "3 +10 \"Gama Gita\" 'Zeny'\n"
    "4 +10 \"Delta Dana\" 'Zeny'\n"
    "5 +10 \"Epsilon Eva\" 'Zeny'\n";

// What a restart sets anew from the start list it reads again, and so may
// differ from the race as it ran: the list view's cursor and first row, and
// whether the list shows finish times.
constexpr size_t show_finish_times_at = 754;
constexpr size_t list_cursor_at = 10658;
constexpr size_t list_top_at = 10660;

std::string comparable(std::string image) {
    image[show_finish_times_at] = 0;
    for (size_t i = 0; i < 4; ++i) image[list_cursor_at + i] = 0;
    return image;
}

const char* op_name(FileOp op) {
    switch (op) {
    case FileOp::open_read: return "open";
    case FileOp::read: return "read";
    case FileOp::create: return "create";
    case FileOp::create_exclusive: return "create exclusive";
    case FileOp::open_append: return "open append";
    case FileOp::write: return "write";
    case FileOp::sync: return "sync";
    case FileOp::rename: return "rename";
    case FileOp::publish: return "publish";
    case FileOp::remove: return "remove";
    case FileOp::folder_sync: return "folder sync";
    case FileOp::close: return "close";
    case FileOp::lock: return "lock";
    default: return "?";
    }
}

// A folder a power cut may leave when the disk wrote only some of the name
// changes since the last folder sync, and which ones it wrote.
struct Reordered {
    std::string written;
    FolderImage folder;
};

// The disk right after one change, in both models and reordered, and how
// far the race had got: the key being handled (or the last one before a
// start-up or a lost terminal's save), and the last key whose journal
// record each model holds.
struct CutState {
    DiskChange change;
    std::string during;
    int key = 0;
    int held_if_lost = 0;
    int held_if_kept = 0;
    int64_t clock_ms = 0;
    FolderImage lost;
    FolderImage kept;
    std::vector<Reordered> reordered;  // the unsynced bytes lost, as in lost
};

// Up to this many pending name changes are kept or lost each apart; of more,
// the earlier ones are kept or lost together.
constexpr size_t changes_apart = 6;

std::string change_text(const DiskChange& change) {
    return std::to_string(change.index) + " (" + op_name(change.op) + " " + change.name +
           (change.to.empty() ? "" : " to " + change.to) + ")";
}

// Every folder that a cut now may leave with some of the pending name
// changes written and the others not, but for the one with none written.
std::vector<Reordered> reordered_folders(const FolderImage& none_written, size_t& most_pending) {
    const std::vector<DiskChange> pending = memory_platform::pending_name_changes();
    most_pending = std::max(most_pending, pending.size());
    // A mask holds 64 of them; any beyond stay lost.
    const size_t count = std::min<size_t>(pending.size(), 64);
    const size_t apart = std::min(count, changes_apart);
    const size_t together = count - apart;
    std::vector<Reordered> folders;
    for (uint64_t earlier : {uint64_t{0}, (uint64_t{1} << together) - 1}) {
        for (uint64_t bits = 0; bits < uint64_t{1} << apart; ++bits) {
            const uint64_t kept = earlier | bits << together;
            FolderImage folder = memory_platform::folder_after_power_cut(kept);
            bool seen = folder == none_written;
            for (const Reordered& other : folders) seen = seen || other.folder == folder;
            if (seen) continue;
            std::string written;
            for (size_t i = 0; i < count; ++i)
                if ((kept >> i & 1u) != 0)
                    written += (written.empty() ? "" : ", ") + change_text(pending[i]);
            folders.push_back(Reordered{written, std::move(folder)});
        }
        if (together == 0) break;
    }
    return folders;
}

struct Scenario {
    std::vector<std::string> images;  // the race after key i; [0] before the first
    std::vector<std::string> keys;    // what key i was, for the messages
    std::vector<CutState> cuts;
    std::string archive;  // the finished race's lapo001.dat and lapo001.rep
    std::string report;
    int run = 1;
    std::string during;
    int key = 0;
    int held_if_lost = 0;
    int held_if_kept = 0;
    size_t most_pending = 0;  // name changes between two folder syncs
};

Scenario* recording = nullptr;

void note_change(const DiskChange& change) {
    Scenario& s = *recording;
    // A key is on the disk once its record is written (kept) or synced (lost).
    if (change.name == journal_name && change.op == FileOp::write) s.held_if_kept = s.key;
    if (change.name == journal_name && change.op == FileOp::sync) s.held_if_lost = s.key;
    FolderImage lost = memory_platform::folder_after_power_cut();
    std::vector<Reordered> reordered = reordered_folders(lost, s.most_pending);
    s.cuts.push_back(CutState{change, s.during, s.key, s.held_if_lost, s.held_if_kept,
                              memory_platform::clock_ms(), std::move(lost),
                              memory_platform::folder_as_seen(), std::move(reordered)});
}

void press(Scenario& s, int code, const std::string& name) {
    ++s.key;
    s.keys.push_back(name + " (run " + std::to_string(s.run) + ")");
    s.during = "key " + std::to_string(s.key) + " " + s.keys.back();
    harness::press(code);
    s.images.push_back(harness::snapshot_image(race));
}

void type_number(Scenario& s, const char* digits) {
    for (const char* c = digits; *c != 0; ++c) press(s, *c, std::string("digit ") + *c);
}

void restart(Scenario& s) {
    ++s.run;
    s.during = "start of run " + std::to_string(s.run);
    harness::restart();
}

// Finishes typed and saved with U; a Ctrl-F10 that cannot save and a
// finish after it; a Ctrl-F10 that saves; U in the next run and a finish
// after it, then a crash; the replay and one key more, until the terminal
// goes; the lap stopped and the race ended with F10.
void drive_race(Scenario& s) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    recording = &s;
    memory_platform::watch_disk_changes(note_change);
    s.keys.emplace_back("start (run 1)");
    s.during = "start of run 1";
    harness::start();
    s.images.push_back(harness::snapshot_image(race));

    press(s, key::f9, "F9");
    harness::advance(60000, 500);
    press(s, key::tab, "Tab");
    type_number(s, "01");
    harness::advance(11000, 500);
    press(s, key::tab, "Tab");
    type_number(s, "02");
    press(s, 'u', "U");
    harness::advance(11000, 500);
    press(s, key::tab, "Tab");

    memory_platform::fail_create(true);
    press(s, key::ctrl_f10, "Ctrl-F10 (save fails)");
    press(s, 'a', "A (save fails)");
    memory_platform::fail_create(false);
    harness::advance(2000, 500);
    type_number(s, "03");
    harness::advance(9000, 500);
    press(s, key::tab, "Tab");
    type_number(s, "04");
    press(s, key::ctrl_f10, "Ctrl-F10");
    press(s, 'a', "A");

    restart(s);
    harness::advance(3000, 500);
    press(s, 'p', "P");
    press(s, 'u', "U");
    harness::advance(8000, 500);
    press(s, key::tab, "Tab");
    type_number(s, "05");
    harness::advance(2000, 500);
    press(s, 'p', "P");

    // Killed: what the program wrote stays, the next start replays it.
    restart(s);
    harness::advance(1000, 500);
    press(s, 'p', "P");
    harness::advance(1000, 500);
    s.during = "the lost terminal's save (run 3)";
    run_main_loop();

    restart(s);
    press(s, key::f9, "F9");
    press(s, 'a', "A");
    press(s, key::f10, "F10");
    press(s, 'a', "A");

    memory_platform::watch_disk_changes(nullptr);
    recording = nullptr;
    s.archive = memory_platform::file_bytes("lapo001.dat");
    s.report = memory_platform::file_bytes("lapo001.rep");
}

bool has(const FolderImage& folder, const std::string& name) { return folder.count(name) != 0; }

// The finished race's report and archive, both whole under their numbers.
bool race_recorded(const FolderImage& folder, const Scenario& s) {
    return has(folder, "lapo001.dat") && folder.at("lapo001.dat") == s.archive &&
           has(folder, "lapo001.rep") && folder.at("lapo001.rep") == s.report;
}

// A numbered file that lapo writes or keeps: whole, or a fault.
std::string torn_numbered_file(const std::string& name, const std::string& bytes,
                               const Scenario& s) {
    static const std::regex numbered("lapo[0-9]{3}\\.(rep|dat|bad|jrn\\.bad)");
    std::smatch kind;
    if (!std::regex_match(name, kind, numbered)) return "";
    const std::string what = name + " of " + std::to_string(bytes.size()) + " bytes";
    if (kind[1] == "dat" && bytes != s.archive) return what + " is not the finished race";
    if (kind[1] == "rep" && bytes != s.report) return what + " is not the whole report";
    if (kind[1] == "bad" && bytes.size() != snapshot_size) return what + " is no whole snapshot";
    if (kind[1] == "jrn.bad") {
        JournalHeader header;
        bool whole = bytes.size() >= journal_header_size &&
                     (bytes.size() - journal_header_size) % journal_record_size == 0 &&
                     decode_journal_header(reinterpret_cast<const uint8_t*>(bytes.data()), header);
        if (!whole) return what + " is no whole journal";
    }
    return "";
}

std::string key_name(const Scenario& s, int key) {
    return key < 0 ? std::string("none")
                   : std::to_string(key) + " " + s.keys[static_cast<size_t>(key)];
}

// The key after which the live race was as image is, -1 for none.
int live_key_of(const Scenario& s, const std::string& image, int from, int to) {
    for (int j = to; j >= from; --j)
        if (comparable(s.images[static_cast<size_t>(j)]) == image) return j;
    return -1;
}

// The program started on a fresh machine with the folder: "" when it runs,
// or why it ended.
std::string start_on(const FolderImage& folder, int64_t clock_ms) {
    harness::reset();
    for (const auto& [name, bytes] : folder) memory_platform::put_file(name, bytes);
    memory_platform::set_clock_ms(clock_ms);
    memory_platform::exit_throws(true);
    try {
        harness::start();
    } catch (const memory_platform::ProgramExit& exit) {
        return "the start ended the program with status " + std::to_string(exit.status) + ": " +
               memory_platform::plain_output();
    }
    return "";
}

// Starts the program on what the cut left and returns what is wrong, ""
// for nothing.
std::string check_cut(const Scenario& s, const CutState& cut, const FolderImage& folder, int held,
                      const HostFolder& host) {
    std::vector<std::string> faults;
    std::string ended = start_on(folder, cut.clock_ms);
    if (!ended.empty()) return ended;
    const std::string message = harness::message();
    if (message.empty()) faults.emplace_back("no message at the start");
    const bool restored =
        race.restore_result == RESTORE_OK || startup_journal().journal == JOURNAL_NEW_RACE;
    const std::string image = comparable(harness::snapshot_image(race));
    const FolderImage after = memory_platform::folder_as_seen();

    const bool every_key = !restored || live_key_of(s, image, held, cut.key) >= 0;
    if (restored) {
        if (!every_key) {
            int was = live_key_of(s, image, 0, static_cast<int>(s.images.size()) - 1);
            faults.push_back("restored the race after key " + key_name(s, was) +
                             ", the disk held every key to " + key_name(s, held));
        }
        // Beside its records the ended race may only come back as it ended.
        if (race_recorded(folder, s) && image != comparable(s.archive)) {
            int was = live_key_of(s, image, 0, static_cast<int>(s.images.size()) - 1);
            faults.push_back("the race after key " + key_name(s, was) +
                             " comes back to be continued beside its report and archive");
        }
    } else if (held > 0 && !race_recorded(after, s)) {
        // Nothing to restore: only a race that F10 ended, whole in its records.
        faults.push_back("a new race, the disk held every key to " + key_name(s, held) +
                         " and no whole report and archive");
    }
    for (const char* temporary : {"lapo.dat.new", "lapo.jrn.new", "lapo.rep.new", "lapo.arc.new"})
        if (has(after, temporary))
            faults.push_back(std::string(temporary) + " left after the start");
    for (const auto& [name, bytes] : after) {
        std::string torn = torn_numbered_file(name, bytes, s);
        if (!torn.empty()) faults.push_back(torn);
    }
    const std::string kept_journal = kept_bad_journal_name();
    if (!kept_journal.empty() && !has(folder, kept_journal)) {
        if (message.find(kept_journal) == std::string::npos)
            faults.push_back("journal kept aside as " + kept_journal + " unsaid: \"" + message +
                             "\"");
        // The operator adds the keys of a journal kept aside from paper: the
        // race must then lack them, unless F10 had recorded it.
        if (restored && every_key && !race_recorded(folder, s))
            faults.push_back("journal kept aside as " + kept_journal +
                             " though the race restored holds every key on the disk");
    }

    // The start left the disk ready for the next cut: a key pressed now is
    // there after it, whichever of the start's name changes that cut keeps.
    harness::press('p');
    const std::string went_on = comparable(harness::snapshot_image(race));
    const int64_t went_on_at = memory_platform::clock_ms();
    const FolderImage none_written = memory_platform::folder_after_power_cut();
    size_t pending_after_start = 0;
    std::vector<Reordered> next_cuts = reordered_folders(none_written, pending_after_start);
    next_cuts.insert(next_cuts.begin(), Reordered{"", none_written});
    for (const Reordered& next : next_cuts) {
        const std::string how =
            next.written.empty() ? "" : " with only the name changes " + next.written + " written";
        ended = start_on(next.folder, went_on_at);
        if (!ended.empty()) {
            faults.push_back("after a key and another cut" + how + ", " + ended);
        } else if (comparable(harness::snapshot_image(race)) != went_on) {
            faults.push_back("a key pressed after the start is lost by the next power cut" + how);
        }
    }

    // lapo-export reads the same folder as lapo restored it. Where lapo
    // restored nothing, it may show the start list a new race would begin
    // with, never a race of laps.
    LoadedRace exported = host.load(folder);
    if (!restored && exported.ok && exported.source.start_list_only) {
        if (race.lap_count != 0)
            faults.push_back("lapo-export reads laps from a folder with only its start list");
    } else if (exported.ok != restored) {
        faults.push_back(std::string("lapo-export ") +
                         (exported.ok ? "reads a race where lapo restored none"
                                      : "reads no race (" + exported.error + ")"));
    } else if (restored && comparable(harness::snapshot_image(race)) != image) {
        int was = live_key_of(s, comparable(harness::snapshot_image(race)), 0,
                              static_cast<int>(s.images.size()) - 1);
        faults.push_back("lapo-export reads the race after key " + key_name(s, was) +
                         ", not the one lapo restored");
    }

    std::string text;
    for (const std::string& fault : faults) text += (text.empty() ? "" : "; ") + fault;
    return text;
}

TEST(PowerCut, EveryStateLeftStartsWithEveryKeyOnTheDisk) {
    auto s = std::make_unique<Scenario>();
    drive_race(*s);
    ASSERT_EQ(s->archive.size(), snapshot_size) << "the race did not end with F10";
    ASSERT_FALSE(s->report.empty());
    ASSERT_FALSE(s->cuts.empty());
    // The race as it ended is the race after its last key.
    EXPECT_EQ(s->archive, s->images.back());
    // Every kind of change the program makes is cut after somewhere.
    std::set<FileOp> kinds;
    for (const CutState& cut : s->cuts) kinds.insert(cut.change.op);
    for (FileOp op : {FileOp::lock, FileOp::create, FileOp::create_exclusive, FileOp::open_append,
                      FileOp::write, FileOp::sync, FileOp::close, FileOp::rename,
                      FileOp::publish, FileOp::remove, FileOp::folder_sync})
        EXPECT_EQ(kinds.count(op), 1u) << "no cut after a " << op_name(op);

    // A save's and an ending's name changes are among those reordered.
    size_t reordered_cuts = 0;
    for (const CutState& cut : s->cuts) reordered_cuts += cut.reordered.empty() ? 0 : 1;
    EXPECT_GT(reordered_cuts, 0u);

    HostFolder host;
    ASSERT_TRUE(host.ready());
    int covered_lost = 0;
    int covered_kept = 0;
    int covered_reordered = 0;
    int failed_lost = 0;
    int failed_kept = 0;
    int failed_reordered = 0;
    for (const CutState& cut : s->cuts) {
        const std::string where =
            "cut after change " + change_text(cut.change) + " in " + cut.during;
        std::string lost = check_cut(*s, cut, cut.lost, cut.held_if_lost, host);
        ++covered_lost;
        if (!lost.empty()) {
            ++failed_lost;
            ADD_FAILURE() << "unsynced lost, " << where << ": " << lost;
        }
        std::string kept = check_cut(*s, cut, cut.kept, cut.held_if_kept, host);
        ++covered_kept;
        if (!kept.empty()) {
            ++failed_kept;
            ADD_FAILURE() << "unsynced kept, " << where << ": " << kept;
        }
        for (const Reordered& state : cut.reordered) {
            std::string fault = check_cut(*s, cut, state.folder, cut.held_if_lost, host);
            ++covered_reordered;
            if (!fault.empty()) {
                ++failed_reordered;
                ADD_FAILURE() << "unsynced lost but for the name changes " << state.written << ", "
                              << where << ": " << fault;
            }
        }
    }
    RecordProperty("cut_points_unsynced_lost", covered_lost);
    RecordProperty("cut_points_unsynced_kept", covered_kept);
    RecordProperty("states_name_changes_reordered", covered_reordered);
    std::printf(
        "power cut: %d cut points with unsynced changes lost (%d failed), %d with them "
        "kept (%d failed), %d more states with only some name changes written (%d failed; "
        "at most %zu name changes between two folder syncs)\n",
        covered_lost, failed_lost, covered_kept, failed_kept, covered_reordered,
        failed_reordered, s->most_pending);
}

}  // namespace
