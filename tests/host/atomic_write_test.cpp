// The one atomic write of both tools on the real disk: a symbolic link is
// followed and its file written in that file's folder, a second name keeps
// what it held, a read-only file is refused, a replaced file keeps its mode
// and group, and with Existing::keep nothing that is there is replaced.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "host/file_write.hpp"

namespace {

namespace fs = std::filesystem;
using host::Existing;
using host::WriteResult;

// A file that cannot be opened gives an empty string, not an error, so a missing output shows as a
// mismatch with "new" or "old" in the comparison.
std::string contents(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Names a write left behind in a folder: its temporaries begin with a dot.
std::string hidden_names(const std::string& folder) {
    std::string names;
    DIR* listing = opendir(folder.c_str());
    // The callers expect an empty string, so a folder that cannot be listed must give some text:
    // otherwise it would pass for one without leftovers.
    if (listing == nullptr) return "no folder " + folder;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name[0] == '.' && name != "." && name != "..") names += name + " ";
    }
    closedir(listing);
    return names;
}

// A scratch folder with www/ (where the outputs are named) and real/
// (where links lead).
class AtomicWrite : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array. If it
        // fails, the ASSERT leaves SetUp and gtest skips the test body, which would otherwise work
        // on /www with an empty base.
        char path[] = "/tmp/lapo-host-test-XXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr);
        base = path;
        fs::create_directory(base + "/www");
        fs::create_directory(base + "/real");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
    // The temporary stream closes at the end of the statement, so the bytes are there for the next
    // call. The folder must exist already.
    void put(const std::string& name, const std::string& text) {
        std::ofstream(base + "/" + name) << text;
    }
    std::string base;
};

TEST_F(AtomicWrite, LinksSecondNamesAndReadOnlyFiles) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below capture nothing and reach the scratch
        // folder through t. That is why put and base are public in the fixture.
        void (*arrange)(AtomicWrite& t);
        Existing existing;
        WriteResult result;
        // Compared with the start of why, after base and a slash. The failures name www/out, even
        // when a link leads to the file at fault.
        const char* message;      // in why when it failed
        const char* written;      // where the new bytes are then, "" when nowhere
        const char* old;          // a name that holds "old" afterwards, or ""
        const char* reason = "";  // how why ends
    };
    const Case cases[] = {
        {"a new file", [](AtomicWrite&) {}, Existing::replace, WriteResult::written, "", "www/out",
         ""},
        {"a file", [](AtomicWrite& t) { t.put("www/out", "old"); }, Existing::replace,
         WriteResult::written, "", "www/out", ""},
        {"a link to a file",
         [](AtomicWrite& t) {
             t.put("real/page", "old");
             fs::create_symlink("../real/page", t.base + "/www/out");
         },
         Existing::replace, WriteResult::written, "", "real/page", ""},
        {"a chain of links",
         [](AtomicWrite& t) {
             t.put("real/page", "old");
             // Two steps, the first relative and the second absolute: www/out to real/step to
             // real/page. Following one step only would put the new file in place of real/step and
             // leave "old" in real/page.
             fs::create_symlink(t.base + "/real/page", t.base + "/real/step");
             fs::create_symlink("../real/step", t.base + "/www/out");
         },
         Existing::replace, WriteResult::written, "", "real/page", ""},
        {"a link to nothing yet",
         [](AtomicWrite& t) { fs::create_symlink("../real/page", t.base + "/www/out"); },
         Existing::replace, WriteResult::written, "", "real/page", ""},
        {"a second name",
         [](AtomicWrite& t) {
             t.put("real/page", "old");
             // Both names share one inode. Renaming a finished temporary over www/out gives that
             // name a new inode and leaves real/page with "old"; writing into the file in place
             // would change both.
             fs::create_hard_link(t.base + "/real/page", t.base + "/www/out");
         },
         Existing::replace, WriteResult::written, "", "www/out", "real/page"},
        {"a read-only file",
         [](AtomicWrite& t) {
             t.put("www/out", "old");
             // A rename needs write permission on the folder, not on the file, so it would replace
             // this file without complaint; the refusal has to come from looking at the file's own
             // mode.
             fs::permissions(t.base + "/www/out", fs::perms::owner_read | fs::perms::group_read);
         },
         Existing::replace, WriteResult::failed, "www/out: nejde zapsat: soubor je jen pro cteni",
         "", "www/out"},
        {"a link to a read-only file",
         [](AtomicWrite& t) {
             t.put("real/page", "old");
             fs::permissions(t.base + "/real/page", fs::perms::owner_read);
             fs::create_symlink("../real/page", t.base + "/www/out");
         },
         Existing::replace, WriteResult::failed, "www/out: nejde zapsat: soubor je jen pro cteni",
         "", "real/page"},
        {"a folder", [](AtomicWrite& t) { fs::create_directory(t.base + "/www/out"); },
         Existing::replace, WriteResult::failed, "www/out: je to slozka, ne soubor", "", ""},
        {"a link into a folder that is not there",
         [](AtomicWrite& t) { fs::create_symlink("../gone/page", t.base + "/www/out"); },
         Existing::replace, WriteResult::failed, "www/out: nejde vytvorit docasny soubor", "", "",
         ": slozka neexistuje"},
        {"a file kept", [](AtomicWrite& t) { t.put("www/out", "old"); }, Existing::keep,
         WriteResult::exists, "", "", "www/out"},
        {"a link to a file kept",
         [](AtomicWrite& t) {
             t.put("real/page", "old");
             fs::create_symlink("../real/page", t.base + "/www/out");
         },
         Existing::keep, WriteResult::exists, "", "", "real/page"},
        {"a second name kept",
         [](AtomicWrite& t) {
             t.put("real/page", "old");
             fs::create_hard_link(t.base + "/real/page", t.base + "/www/out");
         },
         Existing::keep, WriteResult::exists, "", "", "www/out"},
        {"a read-only file kept",
         [](AtomicWrite& t) {
             t.put("www/out", "old");
             // With Existing::keep the answer is exists, not failed: that the file is there counts
             // before its being read-only.
             fs::permissions(t.base + "/www/out", fs::perms::owner_read);
         },
         Existing::keep, WriteResult::exists, "", "", "www/out"},
        {"a new file, keeping", [](AtomicWrite&) {}, Existing::keep, WriteResult::written, "",
         "www/out", ""},
        {"a link to nothing yet, keeping",
         [](AtomicWrite& t) { fs::create_symlink("../real/page", t.base + "/www/out"); },
         Existing::keep, WriteResult::written, "", "real/page", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // Every case starts from two empty folders, since the one before may have left a link, a
        // folder or a read-only file under the same names.
        fs::remove_all(base + "/www", ignored);
        fs::remove_all(base + "/real", ignored);
        fs::create_directory(base + "/www");
        fs::create_directory(base + "/real");
        c.arrange(*this);
        const std::string out = base + "/www/out";
        // Taken before the write and compared after it. is_symlink looks at the link itself, so a
        // link to nothing counts too.
        const bool was_link = fs::is_symlink(out);
        std::string why;
        EXPECT_EQ(host::write_output(out, "new", c.existing, why), c.result) << why;
        if (c.result == WriteResult::failed) {
            // rfind with position 0 matches at the start only. An empty reason passes ends_with
            // for any text, so cases without one check just the beginning.
            EXPECT_EQ(why.rfind(base + "/" + c.message, 0), 0u) << why;
            EXPECT_TRUE(why.ends_with(c.reason)) << why;
        }
        if (c.written[0] != 0) {
            EXPECT_EQ(contents(base + "/" + c.written), "new");
        }
        if (c.old[0] != 0) {
            EXPECT_EQ(contents(base + "/" + c.old), "old");
        }
        EXPECT_EQ(fs::is_symlink(out), was_link);
        // Checked after failures and refusals as well, and in both folders: beside the link and
        // beside its target.
        EXPECT_EQ(hidden_names(base + "/www"), "");
        EXPECT_EQ(hidden_names(base + "/real"), "");
    }
}

// A web server that reads the page by its group is not locked out by the
// next export, through a link too.
TEST_F(AtomicWrite, ReplacedFileKeepsItsModeAndGroup) {
    put("real/page", "old");
    fs::create_symlink("../real/page", base + "/www/out");
    // Root may give any group; anyone else one of their own.
    gid_t group = getuid() == 0 ? 4242 : getgid();
    ASSERT_EQ(chown((base + "/real/page").c_str(), static_cast<uid_t>(-1), group), 0);
    // 0640 lets the group read but not others, so a new file with mode 0600 or another group would
    // shut such a reader out.
    ASSERT_EQ(chmod((base + "/real/page").c_str(), 0640), 0);
    std::string why;
    ASSERT_EQ(host::write_output(base + "/www/out", "new", Existing::replace, why),
              WriteResult::written)
        << why;
    struct stat info {};
    ASSERT_EQ(stat((base + "/real/page").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(contents(base + "/real/page"), "new");
}

}  // namespace
