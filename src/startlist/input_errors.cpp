// Fatal input errors.
#include "startlist/input_errors.hpp"

#include <cstdio>

#include "platform/platform.hpp"

int16_t line_number = 1;
int16_t error_argument = 0;

void format_input_error(int16_t code, char* out, int size) {
    int line = line_number;
    int argument = error_argument;
    switch (code) {
    case 2: std::snprintf(out, size, "soubor lapo.sls se startlistem nejde otevrit"); return;
    case 3: std::snprintf(out, size, "ve startlistu radek %i je neocekavany zapis", line); return;
    case 4:
        std::snprintf(out, size, "ve startlistu radek %i je klesajici interval cisel", line);
        return;
    case 5:
        std::snprintf(out, size, "ve startlistu radek %i prekroceno maximalni cislo, tj. 99", line);
        return;
    case 6:
        std::snprintf(out, size, "ve startlistu radek %i podruhe zadano stejne cislo %i", line,
                      argument);
        return;
    case 7:
        std::snprintf(out, size, "ve startlistu radek %i podruhe zadan nazev zavodu", line);
        return;
    case 8:
        std::snprintf(out, size, "ve startlistu radek %i druha doba startu u cisla %i", line,
                      argument);
        return;
    case 9:
        std::snprintf(out, size, "ve startlistu radek %i druhe jmeno u cisla %i", line, argument);
        return;
    case 10:
        std::snprintf(out, size, "ve startlistu radek %i druha kategorie u cisla %i", line,
                      argument);
        return;
    case 11:
        std::snprintf(out, size, "ve startlistu radek %i je neznamy znak %c", line,
                      static_cast<char>(argument));
        return;
    case 12:
        std::snprintf(out, size, "ve startlistu radek %i neni za znakem + zadana doba", line);
        return;
    case 13:
        std::snprintf(out, size, "ve startlistu radek %i je jen jedna tecka misto dvou", line);
        return;
    case 14: std::snprintf(out, size, "ve startlistu radek %i je neukonceny retezec", line); return;
    default: std::snprintf(out, size, "chyba v software LAPOu, kontaktujte Brelika !!!"); return;
    }
}

void fatal_input_error(int16_t code) {
    if (code == 1) {
        // The full screen is up only for the internal error.
        platform::console_show_cursor(true);
        platform::console_set_attribute(0x07);
        platform::console_clear_screen();
        platform::console_flush();
        platform::leave_full_screen();
        platform::plain_write("\n");
    }
    char message[160];
    format_input_error(code, message, sizeof message);
    platform::plain_write("\nLapo v1.06 - mereni casu zavodu s intervalovym startem\n");
    platform::plain_write("Program pro mereni a vyhodnocovani sportovnich zavodu\n\n");
    platform::plain_write("Chyba zadani: ");
    platform::plain_write(message);
    platform::plain_write("\n");
    platform::process_exit(2);
}
