// lapo-export: the results of a lapo race as CSV, HTML, JSON, plain text,
// a workbook and IOF XML, once or again at every change while the race
// goes on.
#include <getopt.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/program_texts.hpp"
#include "export/csv_output.hpp"
#include "export/export_model.hpp"
#include "headless/entries_file.hpp"
#include "headless/headless_race.hpp"
#include "core/cp852.hpp"
#include "host/exit_status.hpp"
#include "host/failure_text.hpp"
#include "host/file_read.hpp"
#include "host/file_write.hpp"
#include "host/folder_watch.hpp"
#include "host/host_clock.hpp"
#include "host/paths.hpp"
#include "host/race_file_guard.hpp"
#include "export/host_files.hpp"
#include "export/html_output.hpp"
#include "export/iof_output.hpp"
#include "export/json_output.hpp"
#include "export/race_source.hpp"
#include "export/result_texts.hpp"
#include "export/plain_text_output.hpp"
#include "export/publish.hpp"
#include "export/xlsx_output.hpp"

namespace {

// Changes closer together than this are one change: a save renames
// lapo.dat and then starts a new journal.
constexpr int settle_ms = 100;
constexpr int settle_limit_ms = 400;
// While a lap is measured the page still changes with the clock: who is on
// the course, how long the lap has run.
constexpr int measuring_refresh_ms = 10000;

struct Options;
// An output's bytes, whole; a writer that fails says why and the old file
// stays as it was.
using Writer = std::string (*)(const ExportRace& race, const Options& options, std::string& why);

struct Options {
    std::string snapshot = "lapo.dat";
    // One per row of the outputs table; empty when not asked for.
    std::string csv, html, json, text, xlsx, iof_results, iof_startlist;
    bool watch = false;
    std::string then;  // --then: run after each write of --watch
    bool fixed_time = false;
    int64_t at_seconds = 0;
    IofOptions iof;  // --iof-laps, --zero
    CsvDialect csv_dialect = CsvDialect::rfc4180;
    bool csv_dialect_given = false;
};

std::string write_csv(const ExportRace& race, const Options& options, std::string& /*why*/) {
    return csv_text(race, options.csv_dialect);
}
std::string write_html(const ExportRace& race, const Options& options, std::string& /*why*/) {
    return html_text(race, options.watch);
}
std::string write_json(const ExportRace& race, const Options& /*options*/, std::string& /*why*/) {
    return json_text(race);
}
std::string write_text(const ExportRace& race, const Options& /*options*/, std::string& /*why*/) {
    return text_results(race);
}
std::string write_xlsx(const ExportRace& race, const Options& /*options*/, std::string& why) {
    return xlsx_bytes(race, why);
}
std::string write_iof_results(const ExportRace& race, const Options& options, std::string& why) {
    return iof_result_list(race, why, options.iof);
}
std::string write_iof_startlist(const ExportRace& race, const Options& options, std::string& why) {
    // Said once: --watch would say it again at every change.
    static std::string said;
    std::string note = iof_start_list_note(race, options.iof);
    if (!note.empty() && note != said) std::fprintf(stderr, "lapo-export: pozor: %s\n", note.c_str());
    said = note;
    return iof_start_list(race, why, options.iof);
}

// Every output the export writes: its option (--NAME FILE), where its file
// name is kept, the name beside the snapshot when no output is named
// (nullptr: only when asked for), its line of the usage text and its writer.
struct Output {
    const char* option;
    std::string Options::*file;
    const char* default_name;
    const char* help;
    Writer write;
};
const Output outputs[] = {
    {"csv", &Options::csv, "lapo.csv", "vysledky jako CSV (- je standardni vystup)", write_csv},
    {"html", &Options::html, "lapo.html", "vysledky jako stranka HTML", write_html},
    {"json", &Options::json, "lapo.json", "vysledky jako JSON", write_json},
    {"text", &Options::text, nullptr,
     "vysledky jako prosty text k tisku (lapo-export --text - | lp)", write_text},
    {"xlsx", &Options::xlsx, nullptr, "vysledky jako sesit XLSX (list celkem a kazde kategorie)",
     write_xlsx},
    {"iof-results", &Options::iof_results, nullptr, "vysledky jako IOF XML 3.0 (ResultList)",
     write_iof_results},
    {"iof-startlist", &Options::iof_startlist, nullptr,
     "startovni listina jako IOF XML 3.0 (StartList)", write_iof_startlist},
};
constexpr int output_count = static_cast<int>(sizeof outputs / sizeof outputs[0]);

// getopt_long's codes of the options that are not outputs; an output's code
// is first_output + its row.
enum OptionCode : int {
    code_help = 'h',
    code_watch = 256,
    code_then,
    code_at,
    code_version,
    code_iof_laps,
    code_zero,
    code_csv_dialect,
    first_output
};

std::string usage_text() {
    std::string text =
        "Pouziti: lapo-export [volby] [SNIMEK]\n"
        "Vysledky zavodu ze snimku lapo.dat (vychozi, v aktualni slozce), z archivu\n"
        "lapoNNN.dat nebo ze slozky zavodu. Bez voleb vystupu zapise lapo.csv,\n"
        "lapo.html a lapo.json vedle snimku.\n";
    for (const Output& output : outputs) {
        std::string left = std::string("  --") + output.option + " SOUBOR";
        // A long option takes a line of its own, its text under the others'.
        if (left.size() >= 18) left += "\n";
        left.resize(left.back() == '\n' ? left.size() + 18 : 18, ' ');
        text += left + output.help + "\n";
    }
    text +=
        "  --csv-dialect excel-cs\n"
        "                  CSV pro cesky Excel a LibreOffice: strednik, desetinna carka;\n"
        "                  vychozi rfc4180 (carka, desetinna tecka) je pro programy\n"
        "                  a anglicke tabulkove procesory\n"
        "  --watch         bezi dal a zapisuje vystupy znovu pri kazde zmene snimku,\n"
        "                  zaznamu klaves nebo startlistu; konci Ctrl-C, SIGTERM nebo SIGHUP\n"
        "  --then PRIKAZ   s --watch: po kazdem zapisu spusti PRIKAZ v /bin/sh na pozadi\n"
        "                  (napr. 'rsync -a vysledky/ web:/var/www/zavod/'), vzdy jen jeden\n"
        "  --at SEKUNDY    export k danemu casu (sekundy od 1970 UTC) misto ted\n"
        "  --iof-laps      IOF XML s kazdym kolem jako samostatnym zavodem\n"
        "  --zero HH:MM[:SS]\n"
        "                  planovany start zavodu dnes, pro casy startu v IOF StartList\n"
        "  --help          tento text\n"
        "  --version       verze programu\n"
        "Jmeno souboru zacinajici pomlckou piste jako ./-jmeno.\n"
        "Navratove hodnoty: 0 v poradku, 1 chybne volby, 2 snimek nejde precist nebo je\n"
        "poskozeny, 3 vystup nejde zapsat.\n";
    return text;
}

// Two paths in one folder, however they are spelled.
bool same_folder(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    if (stat(host::folder_of(a).c_str(), &first) != 0 ||
        stat(host::folder_of(b).c_str(), &second) != 0)
        return host::folder_of(a) == host::folder_of(b);
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The snapshot under its own name, or a race file's name.
bool names_race_file(const std::string& path, const Options& options) {
    return is_race_file_name(path) || (host::last_part(path) == host::last_part(options.snapshot) &&
                                       same_folder(path, options.snapshot));
}

[[noreturn]] void usage_error(const std::string& why) { host::usage_error("lapo-export", why); }

// The long options that a prefix given on the command line could mean.
std::vector<std::string> options_starting(const std::string& prefix, const option* table) {
    std::vector<std::string> names;
    for (const option* o = table; o->name != nullptr; ++o)
        if (std::string(o->name).rfind(prefix, 0) == 0)
            names.push_back(std::string("--") + o->name);
    return names;
}

// The option as the user wrote it, without its value.
std::string as_written(const char* argument) {
    std::string written = argument;
    size_t equals = written.find('=');
    if (written.rfind("--", 0) == 0 && equals != std::string::npos) written.resize(equals);
    return written;
}

Options parse(int argc, char** argv) {
    std::vector<option> table;
    for (int row = 0; row < output_count; ++row)
        table.push_back({outputs[row].option, required_argument, nullptr, first_output + row});
    table.push_back({"watch", no_argument, nullptr, code_watch});
    table.push_back({"then", required_argument, nullptr, code_then});
    table.push_back({"at", required_argument, nullptr, code_at});
    table.push_back({"iof-laps", no_argument, nullptr, code_iof_laps});
    table.push_back({"zero", required_argument, nullptr, code_zero});
    table.push_back({"csv-dialect", required_argument, nullptr, code_csv_dialect});
    table.push_back({"help", no_argument, nullptr, code_help});
    table.push_back({"version", no_argument, nullptr, code_version});
    table.push_back({nullptr, 0, nullptr, 0});
    auto name_of = [&](int code) {
        for (const option& o : table)
            if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
        return std::string("-") + static_cast<char>(code);
    };

    Options options;
    opterr = 0;  // the messages are ours, in Czech
    optind = 1;
    for (;;) {
        int code = getopt_long(argc, argv, ":h", table.data(), nullptr);
        if (code == -1) break;
        if (code == ':') {
            if (optopt == code_at) usage_error("--at potrebuje pocet sekund od 1970");
            if (optopt == code_zero) usage_error("--zero potrebuje cas HH:MM");
            if (optopt == code_then) usage_error("--then potrebuje prikaz");
            if (optopt == code_csv_dialect)
                usage_error("--csv-dialect potrebuje excel-cs nebo rfc4180");
            usage_error(name_of(optopt) + " potrebuje jmeno souboru");
        }
        if (code == '?') {
            std::string written = as_written(argv[optind - 1]);
            bool long_option = written.rfind("--", 0) == 0;
            // A known long option that is given a value it does not take.
            if (optopt != 0 && long_option)
                usage_error("volba " + name_of(optopt) + " nebere hodnotu");
            if (optopt != 0)
                usage_error("neznama volba -" + std::string(1, static_cast<char>(optopt)));
            std::vector<std::string> meant = long_option
                                                 ? options_starting(written.substr(2), table.data())
                                                 : std::vector<std::string>{};
            if (meant.size() > 1) {
                std::string list;
                for (const std::string& name : meant) list += (list.empty() ? "" : ", ") + name;
                usage_error("volba " + written + " je nejednoznacna: " + list);
            }
            usage_error("neznama volba " + written);
        }
        if (code >= first_output && code < first_output + output_count) {
            const Output& output = outputs[code - first_output];
            std::string file = optarg;
            // "--csv --json x" is an output without its name, not a file "--json".
            if (file.empty() || (file[0] == '-' && file != "-")) {
                usage_error(std::string("--") + output.option + " potrebuje jmeno souboru" +
                            (file.empty() ? "" : ", ne \"" + file + "\""));
            }
            options.*output.file = file;
            continue;
        }
        switch (code) {
        case code_watch: options.watch = true; break;
        case code_then:
            options.then = optarg;
            if (options.then.find_first_not_of(" \t") == std::string::npos)
                usage_error("--then potrebuje prikaz");
            break;
        case code_at: {
            std::string v = optarg;
            char* end = nullptr;
            long long seconds = std::strtoll(v.c_str(), &end, 10);
            if (v.empty() || end == v.c_str() || *end != 0 || seconds < 0 || seconds > INT32_MAX)
                usage_error("--at potrebuje pocet sekund od 1970, ne \"" + v + "\"");
            options.fixed_time = true;
            options.at_seconds = seconds;
            break;
        }
        case code_iof_laps: options.iof.laps_as_races = true; break;
        case code_zero:
            options.iof.zero_seconds = zero_seconds_of(optarg);
            if (options.iof.zero_seconds < 0)
                usage_error(std::string("--zero potrebuje cas HH:MM nebo HH:MM:SS, ne \"") + optarg + "\"");
            break;
        case code_csv_dialect:
            if (!csv_dialect_named(optarg, options.csv_dialect))
                usage_error(std::string("--csv-dialect je excel-cs nebo rfc4180, ne \"") + optarg +
                            "\"");
            options.csv_dialect_given = true;
            break;
        case code_help: std::fputs(usage_text().c_str(), stdout); std::exit(0);
        case code_version: std::printf("lapo-export %s\n", program_version); std::exit(0);
        default: usage_error("neznama volba " + as_written(argv[optind - 1]));
        }
    }
    bool snapshot_named = optind < argc;
    if (optind + 1 < argc)
        usage_error(std::string("jen jeden snimek, navic je \"") + argv[optind + 1] + "\"");
    if (snapshot_named) options.snapshot = argv[optind];
    // A race folder stands for its working snapshot.
    struct stat named {};
    if (snapshot_named && stat(options.snapshot.c_str(), &named) == 0 && S_ISDIR(named.st_mode)) {
        while (options.snapshot.size() > 1 && options.snapshot.back() == '/')
            options.snapshot.pop_back();
        options.snapshot += options.snapshot == "/" ? "lapo.dat" : "/lapo.dat";
    }
    bool any_named = false;
    for (const Output& output : outputs) any_named = any_named || !(options.*output.file).empty();
    if (!any_named) {
        for (const Output& output : outputs)
            if (output.default_name != nullptr)
                options.*output.file = host::beside(options.snapshot, output.default_name);
    }
    int to_stdout = 0;
    for (int first = 0; first < output_count; ++first) {
        const std::string& name = options.*outputs[first].file;
        to_stdout += name == "-";
        for (int second = first + 1; second < output_count; ++second) {
            if (!name.empty() && name != "-" && name == options.*outputs[second].file)
                usage_error("dva vystupy do jednoho souboru " + name);
        }
    }
    if (to_stdout > 1) usage_error("na standardni vystup muze jit jen jeden vystup");
    if (to_stdout > 0 && options.watch) usage_error("--watch zapisuje soubory, vystup - nelze");
    if (options.csv_dialect_given && options.csv.empty())
        usage_error("--csv-dialect patri k vystupu CSV, ktery neni zapisovan (--csv SOUBOR)");
    if (!options.then.empty() && !options.watch)
        usage_error("--then patri k --watch: spousti prikaz po kazdem zapisu");
    // A race file's name is never a sensible output, in any folder, nor
    // the snapshot's under another name.
    host::RaceFiles race_files;
    race_files.named = [&](const std::string& path) { return names_race_file(path, options); };
    race_files.folders = {host::folder_of(options.snapshot)};
    race_files.files = {options.snapshot};
    for (const Output& output : outputs) {
        const std::string& out = options.*output.file;
        if (out == "-" || out.empty()) continue;
        std::string why = host::race_file_refusal(out, race_files);
        if (!why.empty()) usage_error(why);
    }
    return options;
}

// The moment --at asks for, 0 for now.
int64_t asked_moment_ms(const Options& options) {
    return options.fixed_time ? options.at_seconds * 1000 : 0;
}

enum class Outcome { written, snapshot_failed, output_failed, jury_failed };

bool measuring_now = false;
bool last_missing = false;
// The watch was told to stop: the outputs are written once more, saying so.
bool watch_ended = false;

// The race last exported, so that its archive can take over when lapo ends
// the race and removes lapo.dat.
struct LastRace {
    bool known = false;
    int32_t created_at = 0;
    TimeStamp time_base;
};
LastRace last_race;

void put_jury_line(const char* cp852_line, void* /*context*/) {
    if (cp852_line[0] == 0) return;
    std::fprintf(stderr, "lapo-export: %s\n", cp852_to_utf8(cp852_line, std::strlen(cp852_line)).c_str());
}

// lapo.ent and lapo.jury beside the snapshot, each when it is there. The
// jury's file is read against the race just loaded; one with a line that
// cannot be read is refused whole rather than published in part.
bool read_extras(const Options& options, JuryFile& jury, EntriesFile& entries,
                 RaceExtras& extras) {
    const std::string entries_path = host::beside(options.snapshot, entries_file_name);
    host::FileRead entries_file = host::read_file(entries_path, 16u << 20);
    if (entries_file.present && entries_file.error == 0 && !entries_file.cut) {
        std::string why;
        if (read_entries(entries_file.bytes, entries, why)) {
            extras.entries = &entries;
        } else {
            std::fprintf(stderr, "lapo-export: pozor: %s: %s, jmena a oddily jsou ze startlistu\n",
                         entries_path.c_str(), why.c_str());
        }
    } else if (entries_file.present || entries_file.error != ENOENT) {
        std::fprintf(stderr, "lapo-export: pozor: %s nejde precist: %s\n", entries_path.c_str(),
                     host::failure_text(entries_file.error != 0 ? entries_file.error : EFBIG));
    }
    const std::string jury_path = host::beside(options.snapshot, jury_file_name);
    host::FileRead jury_file = host::read_file(jury_path, 1u << 20);
    if (!jury_file.present && jury_file.error == ENOENT) return true;
    if (!jury_file.present || jury_file.error != 0 || jury_file.cut) {
        std::fprintf(stderr, "lapo-export: %s nejde precist: %s; vysledky nezapsany\n",
                     jury_path.c_str(),
                     host::failure_text(jury_file.error != 0 ? jury_file.error : EFBIG));
        return false;
    }
    headless::read_jury(jury_file.bytes, jury);
    if (jury.errors > 0) {
        write_jury_summary(jury, put_jury_line, nullptr);
        std::fprintf(stderr,
                     "lapo-export: %s ma chyby, vysledky nezapsany (opravte soubor a "
                     "spustte export znovu)\n",
                     jury_path.c_str());
        return false;
    }
    extras.jury = &jury;
    return true;
}

Outcome write_all_outputs(const Options& options, const LoadedRace& loaded) {
    if (!loaded.source.warning.empty())
        std::fprintf(stderr, "lapo-export: pozor: %s\n", loaded.source.warning.c_str());
    // While lapo saves, lapo.dat is new for a moment before its journal is:
    // only a single export says so.
    if (loaded.source.journal_foreign && !options.watch) {
        std::fprintf(stderr,
                     "lapo-export: pozor: zaznam klaves %s nepatri k tomuto snimku, "
                     "nebyl prehran\n",
                     host::beside(options.snapshot, "lapo.jrn").c_str());
    }
    if (loaded.saved_after_moment) {
        std::fprintf(stderr,
                     "lapo-export: pozor: %s je ulozen %s, az po case --at (%s); snimek nejde "
                     "vratit zpet, vysledky jsou ke stavu pri ulozeni\n",
                     loaded.source.file.c_str(), czech_date_time(loaded.source.saved_at).c_str(),
                     czech_date_time(options.at_seconds).c_str());
    }
    if (loaded.keys_after_moment > 0) {
        std::fprintf(stderr, "lapo-export: vynechano %d klaves zaznamenanych po %s\n",
                     static_cast<int>(loaded.keys_after_moment),
                     czech_date_time(loaded.moment_ms / 1000).c_str());
    }
    if (loaded.source.journal_torn) {
        std::fprintf(stderr,
                     "lapo-export: pozor: zaznam klaves %s je na konci poskozeny, prehrano %d "
                     "klaves; stisky za poskozenim ve vysledcich chybi\n",
                     host::beside(options.snapshot, "lapo.jrn").c_str(),
                     static_cast<int>(loaded.source.journal_keys));
    }
    static JuryFile jury;
    EntriesFile entries;
    RaceExtras extras;
    if (!read_extras(options, jury, entries, extras)) return Outcome::jury_failed;
    SourceInfo source = loaded.source;
    source.watch_ended = watch_ended;
    ExportRace results = build_export(
        loaded.moment_ms != 0 ? loaded.moment_ms : host::now_ms(), source, extras);
    for (const std::string& warning : results.warnings)
        std::fprintf(stderr, "lapo-export: pozor: %s\n", warning.c_str());

    measuring_now = results.measuring;
    last_race = LastRace{true, results.created_at, results.time_base};
    bool ok = true;
    std::string why;
    auto put = [&](const std::string& path, const std::string& text) {
        if (path.empty()) return;
        if (host::write_output(path, text, host::Existing::replace, why) !=
            host::WriteResult::written) {
            std::fprintf(stderr, "lapo-export: %s\n", why.c_str());
            ok = false;
        }
    };
    for (const Output& output : outputs) {
        const std::string& path = options.*output.file;
        if (path.empty()) continue;
        std::string failed;
        std::string bytes = output.write(results, options, failed);
        if (!failed.empty()) {
            std::fprintf(stderr, "lapo-export: %s: %s\n", path.c_str(), failed.c_str());
            ok = false;
            continue;
        }
        put(path, bytes);
    }
    // After the outputs, as what is left to do about them.
    if (!results.undecided.empty()) {
        std::string list;
        for (const std::string& bib : results.undecided) list += (list.empty() ? "" : ", ") + bib;
        std::fprintf(stderr, "lapo-export: bez rozhodnuti: %s - zapiste je do %s\n", list.c_str(),
                     host::beside(options.snapshot, jury_file_name).c_str());
    }
    return ok ? Outcome::written : Outcome::output_failed;
}

Outcome export_once(const Options& options) {
    LoadedRace loaded = load_race(options.snapshot, asked_moment_ms(options));
    if (!loaded.ok && options.watch && last_race.known &&
        host::last_part(options.snapshot) == "lapo.dat") {
        LoadedRace archived =
            load_archive_of(options.snapshot, last_race.created_at, last_race.time_base,
                            asked_moment_ms(options));
        if (archived.ok) loaded = archived;
    }
    last_missing = !loaded.ok && loaded.missing;
    if (!loaded.ok) {
        std::fprintf(stderr, "lapo-export: %s\n", loaded.error.c_str());
        if (!options.watch && loaded.missing && host::last_part(options.snapshot) == "lapo.dat") {
            std::vector<std::string> archives = archives_beside(options.snapshot);
            if (!archives.empty()) {
                std::fprintf(stderr, "lapo-export: ukonceny zavod je v archivu: lapo-export %s\n",
                             archives.back().c_str());
            }
        }
        return Outcome::snapshot_failed;
    }
    return write_all_outputs(options, loaded);
}

// Watching starts before the first export: a change made while it runs is
// not missed, and a signal from then on ends the run cleanly.
bool start_watching(const Options& options, std::vector<const char*>& names, std::string& own) {
    const std::string folder = host::folder_of(options.snapshot);
    own = host::last_part(options.snapshot);
    names = {own.c_str()};
    if (own == "lapo.dat") {
        names.push_back("lapo.jrn");
        names.push_back("lapo.sls");
    }
    names.push_back(entries_file_name);
    names.push_back(jury_file_name);
    if (!host::watch_start(folder.c_str())) {
        std::fprintf(stderr, "lapo-export: slozku %s nejde sledovat: %s\n", folder.c_str(),
                     host::failure_text(errno, host::Missing::folder));
        return false;
    }
    return true;
}

// While the command after a write runs, the watch looks this often
// whether it has ended; the folder's changes still wake it at once.
constexpr int publish_check_ms = 50;
// How long the end of the watch waits for the command to publish the page
// that says the watch ended.
constexpr int publish_finish_ms = 3000;

int watch(const Options& options, std::vector<const char*>& names, Publisher& publisher) {
    const std::string folder = host::folder_of(options.snapshot);
    std::fprintf(stderr, "lapo-export: sleduji %s, konec Ctrl-C\n", options.snapshot.c_str());
    const int count = static_cast<int>(names.size());
    int64_t refresh_at = host::steady_ms() + measuring_refresh_ms;
    for (;;) {
        int timeout = -1;
        if (measuring_now)
            timeout = static_cast<int>(std::max<int64_t>(0, refresh_at - host::steady_ms()));
        if (publish_busy(publisher))
            timeout = timeout < 0 ? publish_check_ms : std::min(timeout, publish_check_ms);
        int event = host::watch_wait(timeout, names.data(), count);
        publish_check(publisher);
        if (event == host::watch_stop) break;
        if (event == host::watch_failed) {
            std::fprintf(stderr, "lapo-export: slozka %s uz nejde sledovat\n", folder.c_str());
            publish_finish(publisher, publish_finish_ms);
            return host::exit_input;
        }
        if (event == host::watch_timeout && !(measuring_now && host::steady_ms() >= refresh_at))
            continue;
        if (event == host::watch_changed) {
            int waited = 0;
            while (waited < settle_limit_ms) {
                event = host::watch_wait(settle_ms, names.data(), count);
                if (event != host::watch_changed) break;
                waited += settle_ms;
            }
            if (event == host::watch_stop) break;
        }
        // A failed export keeps the last good files, and the next change tries again.
        if (export_once(options) == Outcome::written) publish_written(publisher);
        refresh_at = host::steady_ms() + measuring_refresh_ms;
    }
    // The page written last says that it is no longer live, and since when.
    watch_ended = true;
    if (export_once(options) == Outcome::written) publish_written(publisher);
    publish_finish(publisher, publish_finish_ms);
    const int stop = host::watch_stop_signal();
    std::fprintf(stderr, "lapo-export: sledovani ukonceno (%s)\n",
                 stop == SIGHUP ? "SIGHUP" : stop == SIGINT ? "SIGINT" : "SIGTERM");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that quits early (a pipe, a FIFO) is a failed write, said
    // and told by the exit status, not the end of the program.
    signal(SIGPIPE, SIG_IGN);
    Options options = parse(argc, argv);
    std::vector<const char*> names;
    std::string own;
    if (options.watch && !start_watching(options, names, own)) return host::exit_input;
    Outcome first = export_once(options);
    // Live results may be set up before lapo first runs in the folder: a
    // snapshot that is not there yet is waited for, a damaged one is not.
    bool awaited = options.watch && first == Outcome::snapshot_failed && last_missing;
    if (first == Outcome::snapshot_failed && !awaited) return host::exit_input;
    if (first == Outcome::jury_failed && !options.watch) return host::exit_usage;
    if (!options.watch) return first == Outcome::written ? 0 : host::exit_output;
    Publisher publisher;
    publisher.command = options.then;
    if (first == Outcome::written) publish_written(publisher);
    return watch(options, names, publisher);
}
