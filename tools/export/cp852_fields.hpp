// Names, categories and the race name are CP852 bytes, as the start list
// was typed on the timing machine; every output speaks UTF-8.
#pragma once

#include <string>

// The text of a fixed field (up to its first NUL, at most width bytes) in UTF-8.
std::string cp852_field_to_utf8(const char* field, int width);
