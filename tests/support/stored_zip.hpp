// A zip archive of stored entries with their right CRC-32, as a plain zip
// tool writes it: workbooks made by hand for the sheet reader's tests and
// its fuzz target.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace stored_zip {

using Files = std::vector<std::pair<std::string, std::string>>;

// Low byte first, so 0x1234 goes out as 34 12; bits above the low 16 are dropped.
inline void put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

// Low half first, so the signature 0x04034b50 comes out as the bytes 50 4b 03 04, which start with
// "PK".
inline void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

inline std::string archive_of(const Files& files) {
    std::string archive, directory;
    for (const auto& file : files) {
        const std::string& name = file.first;
        const std::string& data = file.second;
        auto crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        // Taken before this entry's header is appended, so it points at that header: after a first
        // entry with a one-letter name and 3 bytes of data it is 30 + 1 + 3 = 34.
        auto offset = static_cast<uint32_t>(archive.size());
        // Both headers share the fields from the version needed to the extra length; the central
        // one adds its own before and after them.
        auto header = [&](std::string& out, bool central) {
            put32(out, central ? 0x02014b50 : 0x04034b50);
            if (central) put16(out, 20);
            put16(out, 20);
            put16(out, 0);  // flags
            put16(out, 0);  // stored
            put32(out, 0);  // time and date
            put32(out, crc);
            // Stored data is not compressed, so both sizes are the same.
            put32(out, static_cast<uint32_t>(data.size()));
            put32(out, static_cast<uint32_t>(data.size()));
            put16(out, static_cast<uint32_t>(name.size()));
            put16(out, 0);
            if (central) {
                put32(out, 0);  // comment, disk
                put16(out, 0);
                put32(out, 0);
                put32(out, offset);
            }
            out += name;
        };
        header(archive, false);
        archive += data;
        header(directory, true);
    }
    // The directory's start, read before it is appended, for the end record below.
    auto at = static_cast<uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put32(archive, 0);
    put16(archive, static_cast<uint32_t>(files.size()));
    put16(archive, static_cast<uint32_t>(files.size()));
    put32(archive, static_cast<uint32_t>(directory.size()));
    put32(archive, at);
    put16(archive, 0);
    return archive;
}

}  // namespace stored_zip
