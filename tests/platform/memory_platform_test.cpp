// The in-memory disk that crash-safety tests rely on: what a power cut keeps,
// the one-shot failure of each file operation, and names that hold no
// regular file.
#include "platform/memory/memory_platform.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace {

using memory_platform::FileOp;

// Returns the handle still open and nothing synced, so the caller picks what becomes durable.
// Creating over a name in use replaces its content: the cases below rewrite lapo.dat this way. The
// checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value.
platform::FileHandle write_new(const char* name, const std::string& bytes) {
    platform::FileHandle file = platform::file_create(name);
    EXPECT_GE(file, 0);
    EXPECT_EQ(platform::file_write(file, bytes.data(), bytes.size()), bytes.size());
    return file;
}

// Unlike write_new, it syncs and closes, so bytes added to a file whose name is already durable
// outlast a power cut. It makes no folder sync, so a name first created here would still be
// pending.
void append(const char* name, const std::string& bytes) {
    platform::FileHandle file = platform::file_open_append(name);
    ASSERT_GE(file, 0);
    EXPECT_EQ(platform::file_write(file, bytes.data(), bytes.size()), bytes.size());
    EXPECT_TRUE(platform::file_sync(file));
    EXPECT_TRUE(platform::file_close(file));
}

// Reads through the platform calls, as the program would. A file that cannot be opened gives a
// marker text, which keeps it apart from an empty file, whose result is "".
std::string read_all(const char* name) {
    platform::FileHandle file = platform::file_open_read(name);
    if (file < 0) return "<unreadable>";
    std::string bytes;
    // Kept small so that longer files take several reads: "report" comes as 4 bytes, then 2, then
    // the 0 that ends the loop.
    char buffer[4];
    size_t count;
    // A count of 0 means either the end of the file or a failed read, hence the file_failed check
    // after the loop.
    while ((count = platform::file_read(file, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, count);
    EXPECT_FALSE(platform::file_failed(file));
    platform::file_close(file);
    return bytes;
}

// Takes the live content from the memory platform itself, not through platform reads, so a failure
// armed with fail_call is not used up by looking. The map makes whole folders comparable in one
// check.
std::map<std::string, std::string> folder() {
    std::map<std::string, std::string> files;
    for (const std::string& name : memory_platform::file_names())
        files[name] = memory_platform::file_bytes(name);
    return files;
}

// Two things become durable separately: a file's bytes by file_sync and its name by folder_sync.
// Each case leaves one or both undone in some order, then the predicted folder is compared with
// the one a real cut leaves.
TEST(MemoryDisk, PowerCutKeepsOnlyWhatWasSynced) {
    using Folder = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        std::function<void()> steps;
        // The whole folder, not just the file at issue, so a leftover such as lapo.tmp also fails
        // the case.
        Folder after_power_cut;
    };
    const Case cases[] = {
        {"a put file is durable", [] {}, {{"lapo.dat", "old"}}},
        {"a new file never synced", [] { write_new("lapo.rep", "report"); }, {{"lapo.dat", "old"}}},
        {"a synced file whose entry was not made durable",
         [] { platform::file_sync(write_new("lapo.rep", "report")); },
         {{"lapo.dat", "old"}}},
        {"an entry made durable before its bytes",
         [] {
             // The folder sync covers the name but not the bytes, so the cut leaves lapo.rep
             // present and empty.
             write_new("lapo.rep", "report");
             platform::folder_sync();
         },
         {{"lapo.dat", "old"}, {"lapo.rep", ""}}},
        {"a file synced and its entry made durable",
         [] {
             platform::FileHandle file = write_new("lapo.rep", "report");
             platform::file_sync(file);
             platform::file_close(file);
             platform::folder_sync();
         },
         {{"lapo.dat", "old"}, {"lapo.rep", "report"}}},
        {"a rewrite in place without sync",
         [] { platform::file_close(write_new("lapo.dat", "new")); },
         {{"lapo.dat", "old"}}},
        {"bytes written after the last sync",
         [] {
             // The sync covers the two bytes written before it. The "w" that follows is visible at
             // once but goes with the power, leaving "ne" and not "new".
             platform::FileHandle file = write_new("lapo.dat", "ne");
             platform::file_sync(file);
             platform::file_write(file, "w", 1);
         },
         {{"lapo.dat", "ne"}}},
        {"appends after a sync",
         [] {
             // The helper syncs "+1"; the second append does not sync "+2". The name was durable
             // from the start, so no folder sync is needed for "old+1" to last.
             append("lapo.dat", "+1");
             platform::FileHandle file = platform::file_open_append("lapo.dat");
             platform::file_write(file, "+2", 2);
         },
         {{"lapo.dat", "old+1"}}},
        {"a remove not made durable",
         [] { platform::file_remove("lapo.dat"); },
         {{"lapo.dat", "old"}}},
        {"a remove made durable",
         [] {
             platform::file_remove("lapo.dat");
             platform::folder_sync();
         },
         {}},
        {"a temp file synced and renamed over, folder synced",
         [] {
             // The order matters: bytes synced first, then the rename, then the folder sync. The
             // next two cases drop one of the syncs and end with the old content or with an empty
             // lapo.dat.
             platform::FileHandle file = write_new("lapo.tmp", "new");
             platform::file_sync(file);
             platform::file_close(file);
             platform::file_rename("lapo.tmp", "lapo.dat");
             platform::folder_sync();
         },
         {{"lapo.dat", "new"}}},
        {"the same rename before the folder sync",
         [] {
             // Without a folder sync neither the creation of lapo.tmp nor the rename is durable.
             // The cut brings back the old lapo.dat, and the temp name is gone although its bytes
             // were synced.
             platform::FileHandle file = write_new("lapo.tmp", "new");
             platform::file_sync(file);
             platform::file_close(file);
             platform::file_rename("lapo.tmp", "lapo.dat");
         },
         {{"lapo.dat", "old"}}},
        {"a rename made durable before the bytes were synced",
         [] {
             // The worst order: the durable rename has already replaced the old file, while the
             // new bytes were never synced. Both contents are lost and an empty lapo.dat remains.
             platform::file_close(write_new("lapo.tmp", "new"));
             platform::file_rename("lapo.tmp", "lapo.dat");
             platform::folder_sync();
         },
         {{"lapo.dat", ""}}},
        {"a durable file renamed away, only the file synced",
         [] {
             // Syncing the file through its new name does not make that name durable, so the cut
             // returns the file to lapo.dat and lapo001.dat does not exist.
             platform::file_rename("lapo.dat", "lapo001.dat");
             platform::FileHandle file = platform::file_open_append("lapo001.dat");
             platform::file_sync(file);
         },
         {{"lapo.dat", "old"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases leave handles open and files behind, so every case starts from a fresh disk
        // holding one durable file.
        memory_platform::reset();
        memory_platform::put_file("lapo.dat", "old");
        c.steps();
        // The prediction is asked for before the cut and must not disturb the disk: the next check
        // still finds the live folder as it was.
        EXPECT_EQ(memory_platform::folder_after_power_cut(), c.after_power_cut);
        EXPECT_EQ(memory_platform::folder_as_seen(), folder());
        for (const auto& [name, bytes] : c.after_power_cut) {
            // Asked apart from the bytes, since a durable name with no synced content and a
            // missing name could both look like "".
            EXPECT_TRUE(memory_platform::durable_has_file(name)) << name;
            EXPECT_EQ(memory_platform::durable_bytes(name), bytes) << name;
        }
        memory_platform::lose_power();
        EXPECT_EQ(folder(), c.after_power_cut);
        for (const auto& [name, bytes] : c.after_power_cut)
            EXPECT_EQ(read_all(name.c_str()), bytes);
        // Nothing is lost twice: the machine is whole again after the cut.
        memory_platform::lose_power();
        EXPECT_EQ(folder(), c.after_power_cut);
    }
}

// A disk may write the name changes since the last folder sync in any
// order: a cut keeps any of them and loses the others.
TEST(MemoryDisk, NameChangesSinceTheFolderSyncAreKeptOrLostEachApart) {
    using Folder = std::map<std::string, std::string>;
    // Starts with a reset so it can be run again for each mask. It leaves three name changes
    // pending, in this order: the creation of lapo.tmp, its rename over lapo.dat, and the removal
    // of lapo.jrn. The bytes of lapo.tmp are synced, so only names are in question.
    auto steps = [] {
        memory_platform::reset();
        memory_platform::put_file("lapo.dat", "old");
        memory_platform::put_file("lapo.jrn", "j");
        platform::FileHandle file = write_new("lapo.tmp", "new");
        platform::file_sync(file);
        platform::file_close(file);
        platform::file_rename("lapo.tmp", "lapo.dat");
        platform::file_remove("lapo.jrn");
    };
    steps();
    // A rename is written "from>to"; a change with one name has an empty "to". The order checked
    // here is what gives the bits of the masks below their meaning.
    std::vector<std::string> pending;
    for (const memory_platform::DiskChange& change : memory_platform::pending_name_changes())
        pending.push_back(change.name + (change.to.empty() ? "" : ">" + change.to));
    EXPECT_EQ(pending, (std::vector<std::string>{"lapo.tmp", "lapo.tmp>lapo.dat", "lapo.jrn"}));
    const struct {
        // A bit mask over the pending changes, the lowest bit for the first. 1 keeps the creation
        // alone, so lapo.tmp appears beside the old lapo.dat. 2 keeps the rename without the
        // creation, which still puts "new" under lapo.dat. 4 keeps the removal, and 7 keeps all
        // three.
        uint64_t kept;
        Folder after_power_cut;
    } cases[] = {
        {0, {{"lapo.dat", "old"}, {"lapo.jrn", "j"}}},
        {1, {{"lapo.dat", "old"}, {"lapo.jrn", "j"}, {"lapo.tmp", "new"}}},
        {2, {{"lapo.dat", "new"}, {"lapo.jrn", "j"}}},
        {4, {{"lapo.dat", "old"}}},
        {7, {{"lapo.dat", "new"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        // The cut of the previous round settled its pending changes, so they have to be made again
        // before another mask can be tried.
        steps();
        EXPECT_EQ(memory_platform::folder_after_power_cut(c.kept), c.after_power_cut);
        memory_platform::lose_power(c.kept);
        EXPECT_EQ(folder(), c.after_power_cut);
        EXPECT_TRUE(memory_platform::pending_name_changes().empty());
    }
    // Once the folder is synced, nothing of them is left to lose.
    steps();
    // With the changes durable, a cut that keeps no pending change now gives the same folder as
    // mask 7 did.
    platform::folder_sync();
    EXPECT_TRUE(memory_platform::pending_name_changes().empty());
    EXPECT_EQ(memory_platform::folder_after_power_cut(), (Folder{{"lapo.dat", "new"}}));
}

TEST(MemoryDisk, WritesShowAtOnceAndHandlesDieWithThePower) {
    memory_platform::reset();
    platform::FileHandle file = write_new("lapo.tmp", "abc");
    EXPECT_EQ(memory_platform::file_bytes("lapo.tmp"), "abc");
    // Left with bytes unread after the one taken below, so the 0 it returns after the cut is not
    // the end of the file.
    platform::FileHandle reader = platform::file_open_read("lapo.tmp");
    char byte;
    EXPECT_EQ(platform::file_read(reader, &byte, 1), 1u);
    EXPECT_TRUE(platform::file_rename("lapo.tmp", "lapo.dat"));
    // The open handle writes on under the new name.
    EXPECT_EQ(platform::file_write(file, "d", 1), 1u);
    EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), "abcd");
    EXPECT_FALSE(memory_platform::has_file("lapo.tmp"));

    // Neither the bytes nor the name were ever synced, so the folder ends up empty. Both handles
    // were open at the cut: reads and writes on them move 0 bytes, and closing the writer reports
    // failure.
    memory_platform::lose_power();
    EXPECT_EQ(platform::file_write(file, "e", 1), 0u);
    EXPECT_EQ(platform::file_read(reader, &byte, 1), 0u);
    EXPECT_TRUE(platform::file_failed(file));
    EXPECT_FALSE(platform::file_close(file));
    EXPECT_TRUE(memory_platform::file_names().empty());
}

// Every operation goes through the same three calls: the first succeeds, the second fails, the
// third succeeds again. Around the failing call the folder is compared, so a failure that half did
// its work would show.
TEST(MemoryDisk, EachOperationFailsOnceAtTheChosenCallAndChangesNothing) {
    // Files f0..f2 exist; call(i) runs the operation for the i-th time, on
    // its own file or handle, and says whether it succeeded.
    struct Case {
        FileOp op;
        std::function<bool(int)> call;
    };
    // Static, so the lambdas in the table can use them without a capture. They are filled anew for
    // each operation.
    static platform::FileHandle readers[3];
    static platform::FileHandle writers[3];
    auto name = [](const char* stem, int i) { return std::string(stem) + std::to_string(i); };
    const Case cases[] = {
        {FileOp::open_read,
         [&](int i) { return platform::file_open_read(name("f", i).c_str()) >= 0; }},
        {FileOp::read,
         [](int i) {
             // The buffer is larger than the file on purpose: a good read of "ab" returns 2, and a
             // failed one returns 0.
             char buffer[8];
             return platform::file_read(readers[i], buffer, sizeof buffer) == 2;
         }},
        {FileOp::create, [&](int i) { return platform::file_create(name("g", i).c_str()) >= 0; }},
        {FileOp::create_exclusive,
         [&](int i) { return platform::file_create_exclusive(name("g", i).c_str()) >= 0; }},
        {FileOp::open_append,
         [&](int i) { return platform::file_open_append(name("g", i).c_str()) >= 0; }},
        {FileOp::write, [](int i) { return platform::file_write(writers[i], "xy", 2) == 2; }},
        {FileOp::sync, [](int i) { return platform::file_sync(writers[i]); }},
        {FileOp::rename,
         [&](int i) { return platform::file_rename(name("f", i).c_str(), name("g", i).c_str()); }},
        {FileOp::remove, [&](int i) { return platform::file_remove(name("f", i).c_str()); }},
        {FileOp::folder_sync, [](int) { return platform::folder_sync(); }},
        {FileOp::close, [](int i) { return platform::file_close(writers[i]); }},
        {FileOp::lock,
         [&](int i) {
             // A different name for each call, so that none is answered from a lock already held.
             return platform::folder_lock(name("lock", i).c_str()) == platform::lock_taken;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        memory_platform::reset();
        for (int i = 0; i < 3; ++i) {
            memory_platform::put_file(name("f", i), "ab");
            readers[i] = platform::file_open_read(name("f", i).c_str());
            writers[i] = platform::file_create(name("w", i).c_str());
            platform::file_write(writers[i], "w", 1);
        }
        // Makes the names w0..w2 durable but not the byte written to each. That is why the durable
        // content of w1 is expected to be "" after the failed call, a failed sync included.
        platform::folder_sync();
        // The number is how many calls pass before the failing one: with 1, call(0) succeeds and
        // call(1) fails. Armed after the setup, whose own calls would otherwise be counted.
        memory_platform::fail_call(c.op, 1);
        EXPECT_TRUE(c.call(0));

        // A failed folder sync can be seen only if a name change is waiting. The removal comes
        // after call(0), which would have made it durable, and before files_before is taken, so
        // that snapshot already lacks f1.
        if (c.op == FileOp::folder_sync) platform::file_remove("f1");
        auto files_before = folder();
        EXPECT_FALSE(c.call(1));
        EXPECT_EQ(folder(), files_before);
        EXPECT_EQ(memory_platform::durable_bytes("w1"), "");
        if (c.op == FileOp::folder_sync) {
            EXPECT_TRUE(memory_platform::durable_has_file("f1"));
        }
        if (c.op == FileOp::read) {
            EXPECT_TRUE(platform::file_failed(readers[1]));
        }
        if (c.op == FileOp::write) {
            EXPECT_TRUE(platform::file_failed(writers[1]));
        }
        // The failure was used up by call(1), so this second refusal comes from the handle itself,
        // which is no longer open.
        if (c.op == FileOp::close) {
            EXPECT_FALSE(platform::file_close(writers[1]));  // closed all the same
        }

        EXPECT_TRUE(c.call(2));  // once only
    }
}

// A test that cuts the power after each change in turn learns of every one,
// through the resets of a scenario of several runs, and of nothing else.
TEST(MemoryDisk, EveryChangeOfTheDiskIsReportedOnce) {
    // Static so that the hook, which captures nothing, can reach it; cleared because a static
    // keeps its content if the test is run again in one process.
    static std::vector<std::string> seen;
    seen.clear();
    memory_platform::watch_disk_changes([](const memory_platform::DiskChange& change) {
        seen.push_back(std::to_string(change.index) + " " +
                       std::to_string(static_cast<int>(change.op)) + " " + change.name +
                       (change.to.empty() ? "" : ">" + change.to));
    });
    // The hook is set before the reset and outlives it. Neither the reset nor put_file is
    // reported: the first change seen is the lock's.
    memory_platform::reset();
    memory_platform::put_file("lapo.dat", "old");
    platform::folder_lock("lapo.lck");
    // Already held, so nothing on the disk changes and no second line is expected. The failed
    // write further on is left out for the same reason.
    platform::folder_lock("lapo.lck");
    platform::FileHandle file = platform::file_create("lapo.tmp");
    platform::file_write(file, "new", 3);
    memory_platform::fail_call(FileOp::write);
    platform::file_write(file, "x", 1);
    platform::file_sync(file);
    platform::file_close(file);
    platform::file_rename("lapo.tmp", "lapo.dat");
    platform::folder_sync();
    // The index runs on across the reset: the folder sync was 7 and the exclusive create after it
    // is 8.
    memory_platform::reset();
    EXPECT_GE(platform::file_create_exclusive("lapo001.rep"), 0);
    EXPECT_EQ(platform::file_create_exclusive("lapo001.rep"), platform::file_taken);
    platform::FileHandle reader = platform::file_open_read("lapo001.rep");
    char byte;
    platform::file_read(reader, &byte, 1);
    // The name is new, so opening it to append creates the file and counts as a change. The open
    // for reading and the read before it do not.
    platform::file_open_append("lapo.jrn");
    platform::file_remove("lapo001.rep");
    // The name is already gone, so this remove changes nothing and is not reported.
    platform::file_remove("lapo001.rep");
    // The count starts afresh here: ten changes were reported, yet the one remove that follows
    // makes disk_changes() 1, not 11.
    memory_platform::watch_disk_changes(nullptr);
    platform::file_remove("lapo.jrn");

    auto op = [](FileOp o) { return " " + std::to_string(static_cast<int>(o)) + " "; };
    const std::vector<std::string> expected = {
        "1" + op(FileOp::lock) + "lapo.lck",
        "2" + op(FileOp::create) + "lapo.tmp",
        "3" + op(FileOp::write) + "lapo.tmp",
        "4" + op(FileOp::sync) + "lapo.tmp",
        "5" + op(FileOp::close) + "lapo.tmp",
        "6" + op(FileOp::rename) + "lapo.tmp>lapo.dat",
        "7" + op(FileOp::folder_sync),
        "8" + op(FileOp::create_exclusive) + "lapo001.rep",
        "9" + op(FileOp::open_append) + "lapo.jrn",
        "10" + op(FileOp::remove) + "lapo001.rep",
    };
    // Comparing the whole list checks the order and the numbering, and that nothing else was
    // reported.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(memory_platform::disk_changes(), 1);  // counted on without a hook
}

TEST(MemoryDisk, ReadErrorIsToldFromTheEndOfTheFile) {
    memory_platform::reset();
    memory_platform::put_file("lapo.sls", "1 +30");
    char buffer[16];
    platform::FileHandle file = platform::file_open_read("lapo.sls");
    EXPECT_EQ(platform::file_read(file, buffer, sizeof buffer), 5u);
    EXPECT_EQ(platform::file_read(file, buffer, sizeof buffer), 0u);
    EXPECT_FALSE(platform::file_failed(file));
    platform::file_close(file);

    // One read passes, the second fails. Three of the five bytes are still unread at that point,
    // so the 0 is the error and file_failed has to say so.
    memory_platform::fail_call(FileOp::read, 1);
    file = platform::file_open_read("lapo.sls");
    EXPECT_EQ(platform::file_read(file, buffer, 2), 2u);
    EXPECT_EQ(platform::file_read(file, buffer, 2), 0u);
    EXPECT_TRUE(platform::file_failed(file));
}

TEST(MemoryDisk, NamesThatHoldNoFileOrAreTaken) {
    memory_platform::reset();
    // A name in use without a regular file behind it. It cannot be opened, created or appended to,
    // and file_exists denies it, yet an exclusive create finds it taken. So file_exists returning
    // false does not mean the name is free.
    memory_platform::put_special("lapo.sls");
    memory_platform::put_file("lapo001.rep", "report");
    EXPECT_EQ(platform::file_open_read("lapo.sls"), -1);
    EXPECT_FALSE(platform::file_exists("lapo.sls"));
    EXPECT_EQ(platform::file_create_exclusive("lapo.sls"), platform::file_taken);
    EXPECT_EQ(platform::file_create("lapo.sls"), -1);
    EXPECT_EQ(platform::file_open_append("lapo.sls"), -1);

    EXPECT_EQ(platform::file_create_exclusive("lapo001.rep"), platform::file_taken);
    EXPECT_EQ(memory_platform::file_bytes("lapo001.rep"), "report");
    platform::FileHandle fresh = platform::file_create_exclusive("lapo002.rep");
    EXPECT_GE(fresh, 0);
    EXPECT_EQ(memory_platform::file_names(),
              (std::vector<std::string>{"lapo.sls", "lapo001.rep", "lapo002.rep"}));

    // The file stays in the folder, but for the program it can neither be opened nor found by
    // file_exists.
    memory_platform::fail_open_read("lapo001.rep");
    EXPECT_FALSE(platform::file_exists("lapo001.rep"));
    EXPECT_EQ(platform::file_open_read("lapo001.rep"), -1);
}

// These stay in force until switched back, unlike fail_call, which strikes one call.
TEST(MemoryDisk, StandingSwitches) {
    memory_platform::reset();
    memory_platform::fail_create(true);
    EXPECT_EQ(platform::file_create("a"), -1);
    EXPECT_EQ(platform::file_create_exclusive("a"), -1);
    EXPECT_EQ(platform::file_open_append("a"), -1);
    EXPECT_TRUE(memory_platform::file_names().empty());
    memory_platform::fail_create(false);

    // A limit in bytes, not calls: of "abcde" the first 3 are written and stay in the file, and
    // the short count marks the handle as failed. The close then reports failure too, although
    // fail_close is not yet on.
    memory_platform::fail_writes_after(3);
    platform::FileHandle file = platform::file_create("a");
    EXPECT_EQ(platform::file_write(file, "abcde", 5), 3u);
    EXPECT_TRUE(platform::file_failed(file));
    EXPECT_EQ(memory_platform::file_bytes("a"), "abc");
    EXPECT_FALSE(platform::file_close(file));
    memory_platform::fail_writes_after(-1);

    memory_platform::fail_close(true);
    file = platform::file_create("b");
    EXPECT_FALSE(platform::file_close(file));
    EXPECT_FALSE(platform::file_close(file));  // gone all the same
}

TEST(MemoryDisk, FolderLock) {
    memory_platform::reset();
    // Stands in for another running copy that has the lock. It affects a lock still to be taken,
    // not one this program already holds, as the last part of the test shows.
    memory_platform::lock_held_elsewhere(true);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_held_elsewhere);
    memory_platform::lock_held_elsewhere(false);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);  // already ours
    EXPECT_TRUE(memory_platform::has_file("lapo.lck"));
    // Held all along, though another copy would now hold the name's lock.
    memory_platform::lock_held_elsewhere(true);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);
    memory_platform::lock_held_elsewhere(false);
}

// A lock guards the file it was taken on: once its name is removed or
// another file renamed over it, the next call takes the name again, unless
// a copy started meanwhile has it.
TEST(MemoryDisk, FolderLockOfARemovedOrReplacedFileIsTakenAgain) {
    memory_platform::reset();
    ASSERT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);
    ASSERT_TRUE(platform::file_remove("lapo.lck"));
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);
    EXPECT_TRUE(memory_platform::has_file("lapo.lck"));

    // The lock taken above was on the file now replaced, so the next call must compete for the new
    // one.
    memory_platform::put_file("other", "x");
    ASSERT_TRUE(platform::file_rename("other", "lapo.lck"));
    memory_platform::lock_held_elsewhere(true);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_held_elsewhere);
    // Asked twice because the first refusal must not leave the name recorded as locked by us.
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_held_elsewhere);
    memory_platform::lock_held_elsewhere(false);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);
    // Taking the lock on an existing file leaves its content alone.
    EXPECT_EQ(memory_platform::file_bytes("lapo.lck"), "x");

    // Removed first, so the next call has to take the lock anew and meets the armed failure. That
    // gives lock_unavailable, a result apart from lock_held_elsewhere, and the call after it
    // succeeds.
    ASSERT_TRUE(platform::file_remove("lapo.lck"));
    memory_platform::fail_call(memory_platform::FileOp::lock);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_unavailable);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);
}

}  // namespace
