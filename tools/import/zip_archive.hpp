// The zip archive a workbook is (XLSX and ODS both are): its central
// directory, and an entry's bytes inflated by zlib and checked against
// their CRC-32. Only what a workbook needs: stored and deflated entries,
// no encryption, no ZIP64 (a start list is far from 4 GiB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ZipEntry {
    std::string name;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t packed_size = 0;
    uint32_t size = 0;
    uint32_t local_header = 0;  // offset of its local header in the archive
};

struct ZipArchive {
    bool ok = false;
    std::string error;  // Czech, when not ok
    std::vector<ZipEntry> entries;
};

// The bytes begin as a zip archive does.
bool looks_like_zip(const std::string& bytes);

ZipArchive read_zip_directory(const std::string& bytes);

// The entry of that name, compared without case as a workbook's package
// names are; null when there is none.
const ZipEntry* find_zip_entry(const ZipArchive& archive, const std::string& name);

// The entry's bytes; false with why ("je zasifrovany", said of the entry)
// when they cannot be had: encrypted, an unknown method, damaged, or more
// than limit bytes once inflated.
bool zip_entry_bytes(const std::string& bytes, const ZipEntry& entry, size_t limit,
                     std::string& out, std::string& why);
