// The first free number of a numbered output file, taken by an exclusive
// create or a link so that an existing file is never truncated or replaced.
#include "files/numbered_file.hpp"

#include "core/race_state.hpp"

namespace {

// The template's characters 4..6 become the number, hundreds first.
void put_number(char* name, int16_t n) {
    name[4] = static_cast<char>('0' + n / 100);
    name[5] = static_cast<char>('0' + n / 10 % 10);
    name[6] = static_cast<char>('0' + n % 10);
}

// False when the template is too short to hold a number.
bool copy_template(const char* name_template, char* name_out) {
    int length = field_length(name_template, numbered_name_size - 1);
    for (int i = 0; i < length; ++i) name_out[i] = name_template[i];
    name_out[length] = 0;
    return length >= 7;
}

}  // namespace

platform::FileHandle create_numbered_file(const char* name_template, int16_t* number,
                                          char* name_out) {
    *number = 0;
    if (!copy_template(name_template, name_out)) {
        name_out[0] = 0;
        return cannot_create;
    }
    for (int16_t n = 1; n <= numbered_file_limit; ++n) {
        put_number(name_out, n);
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

int16_t write_numbered_file(const char* name_template, const char* temporary_name,
                            const void* bytes, size_t length) {
    char name[numbered_name_size];
    if (!copy_template(name_template, name)) return cannot_create;
    // A temporary left by a power cut may already be a published file's
    // second name: it goes, and is never truncated.
    platform::file_remove(temporary_name);
    platform::FileHandle file = platform::file_create_exclusive(temporary_name);
    if (file < 0) return cannot_create;
    bool written = platform::file_write(file, bytes, length) == length;
    bool synced = written && platform::file_sync(file);
    bool closed = platform::file_close(file);
    if (!(written && synced && closed)) {
        platform::file_remove(temporary_name);
        return numbered_write_failed;
    }
    int16_t number = 0;
    for (int16_t n = 1; n <= numbered_file_limit && number == 0; ++n) {
        put_number(name, n);
        int published = platform::file_publish(temporary_name, name);
        if (published == platform::file_taken) continue;
        if (published != 0) {
            platform::file_remove(temporary_name);
            return cannot_create;
        }
        number = n;
    }
    // Whole under its number already; a temporary that stays is cleaned up later.
    platform::file_remove(temporary_name);
    if (number == 0) return no_free_number;
    if (!platform::folder_sync()) {
        // The operator reads that it could not be written, so none may stay.
        platform::file_remove(name);
        return numbered_write_failed;
    }
    return number;
}

bool keep_aside_numbered(const char* name, const char* name_template, char* kept_out,
                         size_t kept_size) {
    int length = field_length(name_template, static_cast<int>(kept_size) - 1);
    for (int i = 0; i < length; ++i) kept_out[i] = name_template[i];
    kept_out[length] = 0;
    for (int16_t n = 1; length >= 7 && n <= numbered_file_limit; ++n) {
        kept_out[4] = static_cast<char>('0' + n / 100);
        kept_out[5] = static_cast<char>('0' + n / 10 % 10);
        kept_out[6] = static_cast<char>('0' + n % 10);
        int published = platform::file_publish(name, kept_out);
        if (published == platform::file_taken) continue;
        if (published < 0) break;
        // A link leaves the old name too; a rename where links are missing
        // does not. The new name is on the disk before the old one goes: a
        // disk that wrote the removal first would lose the file.
        if (platform::name_exists(name) &&
            (!platform::folder_sync() || !platform::file_remove(name))) {
            platform::file_remove(kept_out);
            break;
        }
        platform::folder_sync();
        return true;
    }
    kept_out[0] = 0;
    return false;
}
