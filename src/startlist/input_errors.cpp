// Start list fault messages.
#include "startlist/input_errors.hpp"

#include <cstdio>

// The unknown character as the operator can see it: control bytes would
// drive the terminal or end the message, so they show as their code.
static void character_text(int16_t argument, char* out, int size) {
    // A byte above 127 may arrive as a negative number; the mask brings it back to 0..255, so -23
    // becomes 233 and is not taken for a control code.
    int c = argument & 0xFF;
    if (c < 32 || c == 127) {
        std::snprintf(out, size, "<%i>", c);
    } else {
        std::snprintf(out, size, "%c", static_cast<char>(c));
    }
}

// Writes exactly one message into out, cut to size if it is longer and still terminated. The line
// number appears in all texts but those for a file that cannot be opened and for an unknown code.
void format_input_error(const InputError& error, char* out, int size) {
    int line = error.line;
    int argument = error.argument;
    switch (error.code) {
    case INPUT_ERROR_CANNOT_OPEN:
        std::snprintf(out, size, "soubor lapo.sls se startlistem nejde otevrit");
        return;
    case INPUT_ERROR_UNEXPECTED:
        std::snprintf(out, size, "ve startlistu radek %i je neocekavany zapis", line);
        return;
    case INPUT_ERROR_DESCENDING_RANGE:
        std::snprintf(out, size, "ve startlistu radek %i je klesajici interval cisel", line);
        return;
    case INPUT_ERROR_NUMBER_TOO_BIG:
        // The limit is literal text here and not drawn from a constant, so a change of the limit
        // has to be made in this message as well.
        std::snprintf(out, size, "ve startlistu radek %i prekroceno maximalni cislo, tj. 99", line);
        return;
    case INPUT_ERROR_NUMBER_TWICE:
        std::snprintf(out, size, "ve startlistu radek %i podruhe zadano stejne cislo %i", line,
                      argument);
        return;
    case INPUT_ERROR_RACE_NAME_TWICE:
        std::snprintf(out, size, "ve startlistu radek %i podruhe zadan nazev zavodu", line);
        return;
    case INPUT_ERROR_START_TWICE:
        std::snprintf(out, size, "ve startlistu radek %i druha doba startu u cisla %i", line,
                      argument);
        return;
    case INPUT_ERROR_NAME_TWICE:
        std::snprintf(out, size, "ve startlistu radek %i druhe jmeno u cisla %i", line, argument);
        return;
    case INPUT_ERROR_CATEGORY_TWICE:
        std::snprintf(out, size, "ve startlistu radek %i druha kategorie u cisla %i", line,
                      argument);
        return;
    case INPUT_ERROR_UNKNOWN_CHARACTER: {
        // The longest form is a code such as <127>, five characters and the terminator, which
        // fits.
        char shown[8];
        character_text(error.argument, shown, sizeof shown);
        std::snprintf(out, size, "ve startlistu radek %i je neznamy znak %s", line, shown);
        return;
    }
    case INPUT_ERROR_NO_INTERVAL:
        std::snprintf(out, size, "ve startlistu radek %i neni za znakem + zadana doba", line);
        return;
    case INPUT_ERROR_SINGLE_DOT:
        std::snprintf(out, size, "ve startlistu radek %i je jen jedna tecka misto dvou", line);
        return;
    case INPUT_ERROR_UNTERMINATED_TEXT:
        std::snprintf(out, size, "ve startlistu radek %i je neukonceny retezec", line);
        return;
    case INPUT_ERROR_READ_FAILED:
        std::snprintf(out, size,
                      "soubor lapo.sls se startlistem nejde docist, chyba cteni na radku %i", line);
        return;
    case INPUT_ERROR_NOT_IN_CP852:
        // The character comes from its own 32-bit field, since code points above 32767 do not fit
        // the 16-bit argument. At least four hex digits are printed: 8364 shows as U+20AC.
        std::snprintf(out, size, "ve startlistu radek %i je znak U+%04X, ktery kodovani CP852 nema",
                      line, static_cast<unsigned>(error.character));
        return;
    case INPUT_ERROR_BAD_UTF8:
        // The mask undoes a sign extension: -61 prints as C3 and not as FFFFFFC3.
        std::snprintf(out, size, "ve startlistu radek %i je chybny zapis UTF-8 (bajt %02X)", line,
                      static_cast<unsigned>(argument & 0xFF));
        return;
    // INPUT_ERROR_INTERNAL and any unlisted code end here. So does 0, which means no fault, so the
    // code has to be tested before the call.
    default: std::snprintf(out, size, "chyba v software LAPOu, kontaktujte Brelika !!!"); return;
    }
}
