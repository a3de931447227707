// The first free number of a numbered output file, taken by an exclusive
// create so that an existing file is never truncated.
#include "files/numbered_file.hpp"

#include "core/race_state.hpp"

platform::FileHandle create_numbered_file(const char* name_template, int16_t* number,
                                          char* name_out) {
    int length = field_length(name_template, numbered_name_size - 1);
    for (int i = 0; i < length; ++i) name_out[i] = name_template[i];
    name_out[length] = 0;
    *number = 0;
    if (length < 7) {
        name_out[0] = 0;
        return cannot_create;
    }
    for (int16_t n = 1; n <= numbered_file_limit; ++n) {
        name_out[4] = static_cast<char>('0' + n / 100);
        name_out[5] = static_cast<char>('0' + n / 10 % 10);
        name_out[6] = static_cast<char>('0' + n % 10);
        platform::FileHandle file = platform::file_create_exclusive(name_out);
        if (file == platform::file_taken) continue;
        if (file < 0) {
            name_out[0] = 0;
            return cannot_create;
        }
        *number = n;
        return file;
    }
    name_out[0] = 0;
    return no_free_number;
}
