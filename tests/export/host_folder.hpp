// A race folder of the in-memory machine put on the real disk, in a
// scratch folder of its own, and read there as lapo-export reads it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "files/snapshot.hpp"
#include "platform/memory/memory_platform.hpp"
#include "export/race_source.hpp"
#include "support/harness.hpp"

class HostFolder {
public:
    HostFolder() {
        char path[] = "/tmp/lapo-export-test-XXXXXX";
        if (mkdtemp(path) != nullptr) path_ = path;
    }
    ~HostFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    bool ready() const { return !path_.empty(); }

    // The folder's files, and nothing else, then the export's reading of them.
    LoadedRace load(const memory_platform::FolderImage& folder) const {
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : folder)
            harness::write_host_file(path_ + "/" + name, bytes);
        return load_race(path_ + "/" + working_snapshot_name);
    }

private:
    std::string path_;
};
