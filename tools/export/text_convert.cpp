// CP852 to UTF-8 through iconv.
#include "text_convert.hpp"

#include <errno.h>
#include <iconv.h>

#include "core/race_state.hpp"

namespace {

iconv_t converter() {
    static iconv_t handle = iconv_open("UTF-8", "CP852");
    return handle;
}

bool usable(iconv_t handle) { return handle != reinterpret_cast<iconv_t>(-1); }

}  // namespace

bool cp852_converter_ready() { return usable(converter()); }

std::string cp852_field_to_utf8(const char* field, int width) {
    std::string text;
    int length = field_length(field, width);
    iconv_t handle = converter();
    if (!usable(handle)) return text;
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(field);
    size_t left = static_cast<size_t>(length);
    while (left > 0) {
        char out[256];
        char* out_at = out;
        size_t room = sizeof out;
        size_t result = iconv(handle, &in, &left, &out_at, &room);
        text.append(out, static_cast<size_t>(out_at - out));
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            // Every byte is a character of the code page; should the C
            // library lack one, it shows as the replacement character.
            text += "\xEF\xBF\xBD";
            ++in;
            --left;
            iconv(handle, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return text;
}
