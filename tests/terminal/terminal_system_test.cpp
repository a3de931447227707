// The terminal backend's folder lock on the real disk, without the screen:
// another copy of the program is stood in for by a second open and flock
// of the name, which conflicts with ours as another process's would.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.hpp"

// What terminal_system.cpp takes from the screen: never up here.
namespace terminal {
bool full_screen_up() { return false; }
}  // namespace terminal
namespace platform {
void leave_full_screen() {}
}  // namespace platform

namespace {

// Each test in a fresh folder of its own, as the program runs in its race folder.
class TerminalLock : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lapo-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ASSERT_EQ(chdir(folder_.c_str()), 0);
    }
    void TearDown() override {
        if (other_ >= 0) close(other_);
        unlink("lapo.lck");
        unlink("spare");
        ASSERT_EQ(chdir("/"), 0);
        rmdir(folder_.c_str());
    }

    // Another copy tries the name; it keeps a lock it got until let_go().
    bool other_copy_locks() {
        int fd = open("lapo.lck", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return false;
        }
        other_ = fd;
        return true;
    }
    void let_go() {
        close(other_);
        other_ = -1;
    }

    std::string folder_;
    int other_ = -1;
};

TEST_F(TerminalLock, HeldLockIsCheckedAgainstItsName) {
    ASSERT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);  // ours, not a conflict
    EXPECT_FALSE(other_copy_locks());

    // Deleted while we run: taken again under the name, so a second copy is refused.
    ASSERT_EQ(unlink("lapo.lck"), 0);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);
    EXPECT_EQ(access("lapo.lck", F_OK), 0);
    EXPECT_FALSE(other_copy_locks());

    // Replaced by another file: that one is locked now.
    int spare = open("spare", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(spare, 0);
    close(spare);
    ASSERT_EQ(rename("spare", "lapo.lck"), 0);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);
    EXPECT_FALSE(other_copy_locks());

    // Deleted, and another copy started meanwhile: it has the lock until it ends.
    ASSERT_EQ(unlink("lapo.lck"), 0);
    ASSERT_TRUE(other_copy_locks());
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_held_elsewhere);
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_held_elsewhere);
    let_go();
    EXPECT_EQ(platform::folder_lock("lapo.lck"), platform::lock_taken);
    EXPECT_FALSE(other_copy_locks());
}

}  // namespace
