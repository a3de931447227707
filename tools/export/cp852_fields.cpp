// CP852 fields to UTF-8.
#include "export/cp852_fields.hpp"

#include "core/cp852.hpp"
#include "core/race_state.hpp"

// Measures the field first, so bytes past its text are not converted.
std::string cp852_field_to_utf8(const char* field, int width) {
    return cp852_to_utf8(field, static_cast<size_t>(field_length(field, width)));
}
