// Fatal endings.
#include "control/fatal_error.hpp"

#include "platform/platform.hpp"
#include "screen/frame.hpp"

void fatal_input_error(const InputError& error) {
    char message[160];
    format_input_error(error, message, sizeof message);
    platform::plain_write("\nLapo v1.06 - mereni casu zavodu s intervalovym startem\n");
    platform::plain_write("Program pro mereni a vyhodnocovani sportovnich zavodu\n\n");
    platform::plain_write("Chyba zadani: ");
    platform::plain_write(message);
    platform::plain_write("\n");
    platform::process_exit(2);
}

void internal_error() {
    // Only this error comes with the full screen up.
    platform::console_show_cursor(true);
    platform::console_set_attribute(plain_attribute);
    platform::console_clear_screen();
    platform::console_flush();
    platform::leave_full_screen();
    platform::plain_write("\n");
    fatal_input_error(InputError{INPUT_ERROR_INTERNAL, 0, 0});
}
