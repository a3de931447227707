// lapo-import never writes one of lapo's own files, whatever the name it is
// given leads to: by its name in any folder, through a symbolic link named
// like one or leading to one, or under a second name of one. A start list
// of any other name may be written.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "import/output_file.hpp"

namespace {

namespace fs = std::filesystem;

// A scratch folder holding a race folder zavod/ with its files.
class OutputName : public ::testing::Test {
protected:
    void SetUp() override {
        char path[] = "/tmp/lapo-import-test-XXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr);
        base = path;
        fs::create_directory(base + "/zavod");
        for (const char* name : {"lapo.dat", "lapo.jrn", "lapo001.rep", "lapo.sls", "seznam.txt"})
            std::ofstream(base + "/zavod/" + name) << "kept " << name;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
    std::string base;
};

TEST_F(OutputName, LaposOwnFilesAreRefusedAndOthersTaken) {
    const std::string named = "ma jmeno souboru zavodu";
    const std::string behind = "by prepsal soubor zavodu";
    struct Case {
        const char* output;   // $ stands for the scratch folder
        const char* link;     // made at output first, leading here ("" for none)
        bool hard;            // a second name rather than a symbolic link
        std::string refusal;  // what the message says; "" when it is taken
    };
    const Case cases[] = {
        {"lapo.dat", "", false, named},
        {"zavod/lapo.jrn", "", false, named},
        {"$/zavod/lapo.dat", "", false, named},
        {"../lapo.lck", "", false, named},
        {"lapo.dat.new", "", false, named},
        {"lapo.jrn.new", "", false, named},
        {"lapo.rep.new", "", false, named},
        {"lapo.arc.new", "", false, named},
        {"lapo001.dat", "", false, named},
        {"zavod/lapo042.rep", "", false, named},
        {"lapo999.bad", "", false, named},
        {"lapo007.jrn.bad", "", false, named},
        {"lapo.jury", "", false, named},
        {"$/vypis.sls", "zavod/lapo.dat", false, behind},
        {"$/vypis.sls", "$/zavod/lapo001.rep", false, behind},
        {"$/vypis.sls", "zavod/lapo.jrn.new", false, behind},  // leads nowhere yet
        {"$/zavod/lapo.sls", "lapo.jrn", false, behind},
        // A second name is looked for in the folder it is in.
        {"$/zavod/vypis.sls", "zavod/lapo.dat", true, behind},
        {"-", "", false, ""},
        {"lapo.sls", "", false, ""},
        {"zavod/", "", false, ""},
        {"$/zavod/", "", false, ""},
        {"lapo1.dat", "", false, ""},
        {"lapo001.jrn", "", false, ""},
        {"$/vypis.sls", "zavod/seznam.txt", false, ""},
        {"$/zavod/vypis.sls", "zavod/seznam.txt", true, ""},
    };
    for (const Case& c : cases) {
        std::string output = c.output;
        if (output[0] == '$') output = base + output.substr(1);
        std::string target = c.link;
        if (!target.empty() && target[0] == '$') target = base + target.substr(1);
        SCOPED_TRACE(output + (target.empty() ? "" : " -> " + target));
        std::error_code ignored;
        if (!target.empty()) fs::remove(output, ignored);
        if (c.hard) {
            fs::create_hard_link(base + "/" + target, output);
        } else if (!target.empty()) {
            fs::create_symlink(target, output);
        }
        const std::string why = refused_output(output);
        if (c.refusal.empty()) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
            EXPECT_NE(why.find(output), std::string::npos) << why;
        }
        if (!target.empty()) fs::remove(output, ignored);
    }
}

}  // namespace
