// Reading a zip archive in memory.
#include "import/zip_archive.hpp"

#include <strings.h>
#include <zlib.h>

namespace {

// Signatures as u32 reads them, lowest byte first: 0x04034b50 stands in the file as 50 4B 03 04,
// the "PK\x03\x04" that looks_like_zip tests.
constexpr uint32_t local_signature = 0x04034b50;
constexpr uint32_t directory_signature = 0x02014b50;
constexpr uint32_t end_signature = 0x06054b50;
// Sizes of the fixed parts only; names, extra fields and comments of varying length follow them.
constexpr size_t end_size = 22;
constexpr size_t directory_entry_size = 46;
constexpr size_t local_header_size = 30;
// A workbook has some ten parts; an archive of more is no workbook.
constexpr size_t entry_limit = 4096;

// Little-endian, whatever the machine: bytes 34 12 give 0x1234. The casts through unsigned char
// keep bytes from 0x80 up from being sign-extended. Neither this nor u32 checks bounds, so callers
// make sure of the range first.
uint32_t u16(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

uint32_t u32(const std::string& bytes, size_t at) {
    return u16(bytes, at) | u16(bytes, at + 2) << 16;
}

// The bytes from at on hold count more.
bool within(const std::string& bytes, size_t at, size_t count) {
    // Subtracting instead of adding at and count avoids a sum that could wrap; the first test
    // keeps the subtraction from going below zero.
    return at <= bytes.size() && count <= bytes.size() - at;
}

// Returns a fresh archive with ok false, so entries read before the damage was met are dropped.
ZipArchive damaged(const char* why) {
    ZipArchive archive;
    archive.error = std::string("archiv ZIP je poskozeny (") + why + ")";
    return archive;
}

}  // namespace

// An archive without entries starts with its end record, so it gives false here.
bool looks_like_zip(const std::string& bytes) { return bytes.rfind("PK\x03\x04", 0) == 0; }

ZipArchive read_zip_directory(const std::string& bytes) {
    // The end record is the last one, before a comment of at most 64 KiB.
    if (bytes.size() < end_size) return damaged("chybi konec archivu");
    size_t end = std::string::npos;
    // The lowest place the end record can start: for 100000 bytes, 100000 - 22 - 65535 = 34443.
    size_t lowest = bytes.size() > end_size + 0xFFFF ? bytes.size() - end_size - 0xFFFF : 0;
    // The decrement sits in the condition, so the first place tried is size - 22, the last is
    // lowest, and the unsigned index ends properly even when lowest is 0.
    for (size_t at = bytes.size() - end_size + 1; at-- > lowest;) {
        // The signature's bytes may also occur inside the comment, so the record counts only if
        // its comment length reaches exactly to the end of the file.
        if (u32(bytes, at) == end_signature &&
            at + end_size + u16(bytes, at + 20) == bytes.size()) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos) return damaged("chybi konec archivu");
    size_t count = u16(bytes, end + 10);
    size_t directory = u32(bytes, end + 16);
    if (u16(bytes, end + 4) != 0 || u16(bytes, end + 6) != 0 || u16(bytes, end + 8) != count)
        return damaged("archiv o vice dilech");
    // These all-ones values are ZIP64's sign that the real number is kept elsewhere.
    if (count == 0xFFFF || directory == 0xFFFFFFFF) return damaged("ZIP64");
    if (count > entry_limit) return damaged("prilis mnoho souboru");

    ZipArchive archive;
    size_t at = directory;
    for (size_t i = 0; i < count; ++i) {
        // The directory offset comes from the file, so the range is checked before any field is
        // read, for each entry anew.
        if (!within(bytes, at, directory_entry_size) || u32(bytes, at) != directory_signature)
            return damaged("adresar archivu");
        ZipEntry entry;
        entry.flags = static_cast<uint16_t>(u16(bytes, at + 8));
        entry.method = static_cast<uint16_t>(u16(bytes, at + 10));
        entry.crc = u32(bytes, at + 16);
        entry.packed_size = u32(bytes, at + 20);
        entry.size = u32(bytes, at + 24);
        size_t name_length = u16(bytes, at + 28);
        size_t extra_length = u16(bytes, at + 30);
        size_t comment_length = u16(bytes, at + 32);
        entry.local_header = u32(bytes, at + 42);
        if (entry.packed_size == 0xFFFFFFFF || entry.size == 0xFFFFFFFF ||
            entry.local_header == 0xFFFFFFFF)
            return damaged("ZIP64");
        // Moves past the fixed part, then past the three variable fields, to where the next entry
        // must begin.
        at += directory_entry_size;
        if (!within(bytes, at, name_length + extra_length + comment_length))
            return damaged("adresar archivu");
        entry.name = bytes.substr(at, name_length);
        at += name_length + extra_length + comment_length;
        archive.entries.push_back(entry);
    }
    archive.ok = true;
    return archive;
}

// The first of several equal names wins. The pointer leads into archive.entries, so it holds only
// while the archive lives and its entries are not changed.
const ZipEntry* find_zip_entry(const ZipArchive& archive, const std::string& name) {
    for (const ZipEntry& entry : archive.entries) {
        // Sizes are compared as well because strcasecmp stops at a NUL byte, which a name from the
        // file may contain.
        if (entry.name.size() == name.size() && strcasecmp(entry.name.c_str(), name.c_str()) == 0)
            return &entry;
    }
    return nullptr;
}

bool zip_entry_bytes(const std::string& bytes, const ZipEntry& entry, size_t limit,
                     std::string& out, std::string& why) {
    out.clear();
    why.clear();
    if ((entry.flags & 1) != 0) {
        why += "je zasifrovany";
        return false;
    }
    if (entry.method != 0 && entry.method != 8) {
        why += "je zkomprimovany neznamou metodou " + std::to_string(entry.method);
        return false;
    }
    // Checked before anything is allocated, as the buffer below is sized from this number. A size
    // equal to limit passes.
    if (entry.size > limit) {
        why += "je vetsi nez " + std::to_string(limit >> 20) + " MiB";
        return false;
    }
    size_t at = entry.local_header;
    if (!within(bytes, at, local_header_size) || u32(bytes, at) != local_signature) {
        why += "nema svou hlavicku";
        return false;
    }
    // The name and extra lengths are taken from the local header, since its extra field may differ
    // in length from the directory's. The sizes and the CRC come from the directory entry.
    at += local_header_size + u16(bytes, at + 26) + u16(bytes, at + 28);
    if (!within(bytes, at, entry.packed_size)) {
        why += "je useknuty";
        return false;
    }
    if (entry.method == 0) {
        if (entry.packed_size != entry.size) {
            why += "ma dve ruzne delky";
            return false;
        }
        out.assign(bytes, at, entry.size);
    } else {
        // One byte more than the directory says, to see an entry that is longer.
        out.assign(static_cast<size_t>(entry.size) + 1, '\0');
        z_stream stream{};
        // Negative window bits select raw deflate data, as zip entries hold it, without zlib's own
        // header and checksum.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            why += "nejde rozbalit (malo pameti)";
            return false;
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
        stream.avail_in = entry.packed_size;
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        // One call has to finish the whole stream. With size 10 the buffer has 11 bytes: an entry
        // that inflates to 11 ends with made 11, a longer one fills the buffer without
        // Z_STREAM_END, and both are refused.
        int status = inflate(&stream, Z_FINISH);
        size_t made = stream.total_out;
        inflateEnd(&stream);
        if (status != Z_STREAM_END || made != entry.size) {
            why += "nejde rozbalit (poskozena data)";
            out.clear();
            return false;
        }
        // Drops the spare byte, which must not be counted in the CRC below.
        out.resize(made);
    }
    // Stored and inflated entries both pass here; on a mismatch out is emptied so that no damaged
    // bytes reach the caller.
    if (crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())) !=
        entry.crc) {
        why += "ma spatny kontrolni soucet";
        out.clear();
        return false;
    }
    why.clear();
    return true;
}
