// lapo --check, --help, --version.
#include "control/command_line.hpp"

#include <cstdio>
#include <cstring>

#include "control/fatal_error.hpp"
#include "core/cp852.hpp"
#include "core/program_texts.hpp"
#include "files/race_settings.hpp"
#include "platform/platform.hpp"
#include "startlist/jury.hpp"
#include "startlist/start_list.hpp"
#include "startlist/start_list_check.hpp"

namespace {

// A console that shows no UTF-8 gets the names without their marks,
// readable as the program's own texts are.
void put_plain_line(const char* cp852_line, void* context) {
    bool utf8 = *static_cast<const bool*>(context);
    char line[256];
    size_t k = 0;
    for (; cp852_line[k] != 0 && k + 1 < sizeof line; ++k) {
        auto c = static_cast<unsigned char>(cp852_line[k]);
        line[k] = utf8 ? static_cast<char>(c) : cp852_ascii(c);
    }
    line[k] = 0;
    platform::plain_write(line);
    platform::plain_write("\n");
}

// What the next start will take from lapo.cfg and LAPO_TRIGGER, and from
// where; a line it cannot read stops that start, so it is an error here.
int check_settings(int status) {
    SettingsError error;
    bool read = read_race_settings(race_settings, error);
    if (!read) {
        platform::plain_write(error.text);
        return 2;
    }
    bool utf8 = platform::plain_output_utf8();
    write_settings_summary(race_settings, put_plain_line, &utf8);
    return status;
}

int check_start_list() {
    InputError error;
    StartListNotes notes;
    int16_t result = load_start_list_checked(error, notes);
    if (result == START_LIST_MISSING) fatal_input_error(InputError{INPUT_ERROR_CANNOT_OPEN, 0, 0});
    if (result == START_LIST_FAULTY) fatal_input_error(error);
    bool utf8 = platform::plain_output_utf8();
    write_start_list_summary(notes, put_plain_line, &utf8);
    int status = start_list_warning_count(notes) > 0 ? 1 : 0;
    // The jury's decisions are checked against the list just read.
    static JuryFile jury;
    load_jury_file(jury);
    if (jury.present) {
        write_jury_summary(jury, put_plain_line, &utf8);
        if (jury.errors > 0) return 2;
        if (jury.warnings > 0) status = 1;
    }
    return check_settings(status);
}

void print_help() {
    platform::plain_write(
        "lapo " LAPO_VERSION " - mereni casu zavodu s intervalovym startem\n"
        "\n"
        "Pouziti: lapo              zavod v tomto adresari: obnovi lapo.dat, cte lapo.sls\n"
        "         lapo SOUBOR.dat   obnovi zavod ze souboru (napr. lapo003.dat), lapo.sls necte\n"
        "         lapo --check      precte lapo.sls jako pri startu a vypise startlist\n"
        "                           s varovanimi, rozhodnuti jury z lapo.jury\n"
        "                           a nastaveni z lapo.cfg; nic nezapisuje\n"
        "         lapo --help, -h   tento text\n"
        "         lapo --version    verze programu\n"
        "\n"
        "Startlist lapo.sls je textovy soubor v kodovani CP852 nebo UTF-8.\n"
        "lapo --check konci 0 u startlistu v poradku, 1 s varovanimi, 2 pri chybe\n"
        "(i v lapo.jury a lapo.cfg).\n"
        "Podrobne: man lapo\n");
}

}  // namespace

bool run_command_line_option(int argc, char** argv, int& status) {
    // An option begins with a dash and a letter or a second dash; anything
    // else names a snapshot to restore.
    if (argc < 2 || argv[1][0] != '-' || argv[1][1] == 0) return false;
    const char* option = argv[1];
    status = 0;
    if (std::strcmp(option, "--check") == 0) {
        status = check_start_list();
    } else if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
        print_help();
    } else if (std::strcmp(option, "--version") == 0) {
        platform::plain_write("lapo " LAPO_VERSION "\n");
    } else {
        char text[200];
        std::snprintf(text, sizeof text, "lapo: neznama volba %.100s\nNapoveda: lapo --help\n",
                      option);
        platform::plain_write(text);
        status = 2;
    }
    return true;
}
