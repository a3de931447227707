// Endings of the program.
#include "control/endings.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/program_texts.hpp"
#include "core/race_state.hpp"
#include "files/journal.hpp"
#include "files/report.hpp"
#include "files/snapshot.hpp"
#include "measuring/corrections.hpp"
#include "platform/platform.hpp"
#include "screen/frame.hpp"

void farewell(const char* final_lines) {
    platform::console_set_attribute(plain_attribute);
    platform::console_clear_screen();
    platform::console_flush();
    platform::leave_full_screen();
    platform::plain_write("\n*** ");
    platform::plain_write(program_title);
    platform::plain_write(" *** Program pro mereni a vyhodnocovani sportovnich zavodu\n");
    platform::plain_write(final_lines);
    platform::speaker_tone_off();
    race.tone_on = 0;
    race.program_ended = true;
}

namespace {

// Appends to the farewell's lines; what does not fit is cut.
void add_lines(char* lines, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void add_lines(char* lines, size_t size, const char* format, ...) {
    size_t used = std::strlen(lines);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(lines + used, size - used, format, arguments);
    va_end(arguments);
}

}  // namespace

void end_program() {
    race.ended_at = platform::clock_calendar_seconds();
    int report = write_report();
    int archive = save_snapshot(false);
    // A lapo.dat that should have gone but stayed, in the system's words.
    bool working_kept = false;
    char working_error[100] = "";
    if (report >= 0 && archive >= 0) {
        // Both records are on the disk: the working file has done its job,
        // unless it holds another race than the one just ended.
        if (working_snapshot_is_ours()) {
            // lapo.dat goes first, and is gone on the disk before the
            // journal goes: restored without the journal's keys it would be
            // an earlier state of the race, live again. The journal without
            // lapo.dat is only kept aside by the next start.
            bool working_gone = !platform::name_exists(working_snapshot_name) ||
                                platform::file_remove(working_snapshot_name);
            if (!working_gone) {
                working_kept = true;
                std::snprintf(working_error, sizeof working_error, "%s",
                              platform::file_error_text());
            }
            // The journal's keys are in both records too; a lapo.dat that
            // stays keeps its journal, so the next start restores the race
            // as it was ended.
            if (working_gone && platform::folder_sync()) {
                journal_remove();
                platform::folder_sync();
            }
        }
    } else {
        // Keep the finished race restorable, so that it can be ended again.
        save_snapshot(true);
    }
    char lines[600] = "";
    add_lines(lines, sizeof lines, "Program ukoncen !\n");
    if (report < 0) {
        add_lines(lines, sizeof lines, "Textovy soubor s vysledky nemohl byt vytvoren !\n");
    } else {
        add_lines(lines, sizeof lines, "Vysledky jsou ulozeny v textovem souboru lapo%03i.rep\n",
                  report);
    }
    if (archive < 0) {
        add_lines(lines, sizeof lines,
                  "Soubor s daty pro pozdejsi zpracovani nemohl byt vytvoren !\n");
    } else {
        add_lines(lines, sizeof lines,
                  "Data pro pozdejsi zpracovani jsou ulozeny v souboru lapo%03i.dat\n", archive);
    }
    if (working_kept) {
        // Otherwise the operator meets the ended race again at the next
        // start and does not know why.
        add_lines(lines, sizeof lines,
                  "Pracovni soubor %s nejde smazat (%s) !\n"
                  "Pri dalsim spusteni se zavod obnovi (novy zavod: smazte %s a %s) !\n",
                  working_snapshot_name, working_error, working_snapshot_name, journal_name);
    }
    farewell(lines);
}

// Each closing line ends its line, so the shell's prompt starts on its own.
void interrupt_program() { farewell("Program prerusen, pro obnoveni ho pustte znovu !\n"); }

void quick_exit() { farewell("Program ukoncen !\n"); }

void keyboard_lost() {
    // Saved here, from the main loop, never from the signal handler.
    drop_unconfirmed_time_edit();
    // A lapo.dat of another race stays where the next start finds it.
    bool saved = (working_snapshot_is_ours() || !platform::name_exists(working_snapshot_name)) &&
                 save_snapshot(true) >= 0;
    farewell(saved ? "Program prerusen zvenku (odpojeny terminal nebo signal) !\n"
                     "Program prerusen, pro obnoveni ho pustte znovu !\n"
                   : "Program prerusen zvenku (odpojeny terminal nebo signal) !\n"
                     "Mezivysledky se nepodarilo ulozit !\n");
    race.exit_status = 1;
}
