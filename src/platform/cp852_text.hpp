// The program's texts and the start list's names are CP852 bytes, as on the
// screen; the plain console and the export's files speak UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Converted by the C library's iconv, or by the screen's own table where
// iconv lacks the code page or a byte.
std::string cp852_to_utf8(const char* bytes, size_t length);

}  // namespace platform
