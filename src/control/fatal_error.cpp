// Fatal endings.
#include "control/fatal_error.hpp"

#include <cstdio>

#include "core/program_texts.hpp"
#include "platform/platform.hpp"
#include "screen/frame.hpp"

// The fatal endings print this banner and one message, then exit with status 2, so no caller gets
// control back. internal_error first takes the full screen down and then goes through
// fatal_input_error; the other two leave the screen mode alone.
static void put_banner() {
    platform::plain_write("\n");
    platform::plain_write(program_title);
    platform::plain_write(" - mereni casu zavodu s intervalovym startem\n");
    platform::plain_write("Program pro mereni a vyhodnocovani sportovnich zavodu\n\n");
}

void fatal_input_error(const InputError& error) {
    char message[160];
    format_input_error(error, message, sizeof message);
    put_banner();
    platform::plain_write("Chyba zadani: ");
    platform::plain_write(message);
    platform::plain_write("\n");
    platform::process_exit(2);
}

// reason must not be null: its first byte decides about the brackets. An empty one gives "Soubor
// lapo.dat nejde precist.", a filled one adds its text in brackets before the full stop.
void fatal_file_error(const char* name, const char* what, const char* reason) {
    char message[240];
    std::snprintf(message, sizeof message, "Soubor %s %s%s%s%s.\n", name, what,
                  reason[0] != 0 ? " (" : "", reason, reason[0] != 0 ? ")" : "");
    put_banner();
    platform::plain_write(message);
    platform::plain_write("Zavod v nem zustava, jak byl. Odstrante pricinu a spustte program znovu.\n");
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
