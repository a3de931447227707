// lapo-export: the results of a lapo race as CSV, HTML and JSON, once or
// again at every change while the race goes on.
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "csv_output.hpp"
#include "export_model.hpp"
#include "html_output.hpp"
#include "json_output.hpp"
#include "output_file.hpp"
#include "platform/folder_watch.hpp"
#include "platform/host_clock.hpp"
#include "race_source.hpp"

namespace {

constexpr int exit_usage = 1;
constexpr int exit_snapshot = 2;
constexpr int exit_output = 3;

// Changes closer together than this are one change: a save renames
// lapo.dat and then starts a new journal.
constexpr int settle_ms = 100;
constexpr int settle_limit_ms = 400;
// While a lap is measured the page still changes with the clock: who is on
// the course, how long the lap has run.
constexpr int measuring_refresh_ms = 10000;

const char* const usage_text =
    "Pouziti: lapo-export [volby] [SNIMEK]\n"
    "Vysledky zavodu ze snimku lapo.dat (vychozi, v aktualni slozce), z archivu\n"
    "lapoNNN.dat nebo ze slozky zavodu jako CSV, HTML a JSON. Bez voleb vystupu\n"
    "zapise lapo.csv, lapo.html a lapo.json vedle snimku.\n"
    "  --csv SOUBOR    vysledky jako CSV (- je standardni vystup)\n"
    "  --html SOUBOR   vysledky jako stranka HTML\n"
    "  --json SOUBOR   vysledky jako JSON\n"
    "  --watch         bezi dal a zapisuje vystupy znovu pri kazde zmene snimku,\n"
    "                  zaznamu klaves nebo startlistu; konci Ctrl-C nebo SIGTERM\n"
    "  --at SEKUNDY    export k danemu casu (sekundy od 1970 UTC) misto ted\n"
    "  --help          tento text\n"
    "  --version       verze programu\n"
    "Navratove hodnoty: 0 v poradku, 1 chybne volby, 2 snimek nejde precist nebo je\n"
    "poskozeny, 3 vystup nejde zapsat.\n";

struct Options {
    std::string snapshot = "lapo.dat";
    std::string csv, html, json;
    bool watch = false;
    bool fixed_time = false;
    int64_t at_seconds = 0;
};

// Two paths in one folder, however they are spelled.
bool same_folder(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    if (stat(folder_of(a).c_str(), &first) != 0 || stat(folder_of(b).c_str(), &second) != 0)
        return folder_of(a) == folder_of(b);
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The snapshot under its own name, or a race file's name.
bool names_race_file(const std::string& path, const Options& options) {
    return is_race_file_name(path) ||
           (last_part(path) == last_part(options.snapshot) && same_folder(path, options.snapshot));
}

// The race file an output would replace under another name: through a link
// named like one, a link whose file is one, or a second name (a hard link) of
// the snapshot or a race file in the race's folder or the output's. Empty
// when there is none.
std::string race_file_behind(const std::string& output, const Options& options) {
    std::vector<std::string> folders = {folder_of(options.snapshot), folder_of(output)};
    std::string path = output;
    for (int depth = 0; depth < 16; ++depth) {
        struct stat link {};
        if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        char buffer[PATH_MAX];
        ssize_t length = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (length <= 0) break;
        std::string next(buffer, static_cast<size_t>(length));
        path = next[0] == '/' ? next : folder_of(path) + "/" + next;
        if (names_race_file(path, options)) return path;
        folders.push_back(folder_of(path));
    }
    struct stat out {};
    if (stat(output.c_str(), &out) != 0) return {};
    char resolved[PATH_MAX];
    if (realpath(output.c_str(), resolved) != nullptr) {
        if (names_race_file(resolved, options)) return resolved;
        folders.push_back(folder_of(resolved));
    }
    auto same = [&](const std::string& name) {
        struct stat file {};
        return stat(name.c_str(), &file) == 0 && file.st_dev == out.st_dev &&
               file.st_ino == out.st_ino;
    };
    if (same(options.snapshot)) return options.snapshot;
    for (const std::string& folder : folders) {
        DIR* listing = opendir(folder.c_str());
        if (listing == nullptr) continue;
        std::string found;
        while (dirent* entry = readdir(listing)) {
            std::string name = folder + "/" + entry->d_name;
            if (is_race_file_name(entry->d_name) && same(name)) {
                found = name;
                break;
            }
        }
        closedir(listing);
        if (!found.empty()) return found;
    }
    return {};
}

[[noreturn]] void usage_error(const std::string& why) {
    std::fprintf(stderr, "lapo-export: %s\n(lapo-export --help vypise pouziti)\n", why.c_str());
    std::exit(exit_usage);
}

Options parse(int argc, char** argv) {
    Options options;
    bool snapshot_named = false;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --csv=FILE as well as --csv FILE.
        std::string inline_value;
        bool has_inline = false;
        size_t equals = a.find('=');
        if (!options_ended && a.rfind("--", 0) == 0 && equals != std::string::npos) {
            inline_value = a.substr(equals + 1);
            a.resize(equals);
            has_inline = true;
        }
        auto value = [&](const char* option) {
            if (!has_inline && i + 1 >= argc)
                usage_error(std::string(option) + " potrebuje jmeno souboru");
            std::string v = has_inline ? inline_value : argv[++i];
            has_inline = false;
            if (v.empty()) usage_error(std::string(option) + " potrebuje jmeno souboru");
            return v;
        };
        if (!options_ended && a == "--csv") {
            options.csv = value("--csv");
        } else if (!options_ended && a == "--html") {
            options.html = value("--html");
        } else if (!options_ended && a == "--json") {
            options.json = value("--json");
        } else if (has_inline && a != "--at") {
            usage_error("volba " + a + " nebere hodnotu");
        } else if (!options_ended && a == "--watch") {
            options.watch = true;
        } else if (!options_ended && a == "--at") {
            std::string v = value("--at");
            char* end = nullptr;
            long long seconds = std::strtoll(v.c_str(), &end, 10);
            if (end == v.c_str() || *end != 0 || seconds < 0 || seconds > INT32_MAX)
                usage_error("--at potrebuje pocet sekund od 1970, ne \"" + v + "\"");
            options.fixed_time = true;
            options.at_seconds = seconds;
        } else if (!options_ended && (a == "--help" || a == "-h")) {
            std::fputs(usage_text, stdout);
            std::exit(0);
        } else if (!options_ended && a == "--version") {
            std::puts("lapo-export (Lapo v1.06)");
            std::exit(0);
        } else if (!options_ended && a == "--") {
            options_ended = true;
        } else if (!options_ended && a.size() > 1 && a[0] == '-') {
            usage_error("neznama volba " + a);
        } else if (snapshot_named) {
            usage_error("jen jeden snimek, navic je \"" + a + "\"");
        } else {
            options.snapshot = a;
            snapshot_named = true;
        }
    }
    // A race folder stands for its working snapshot.
    struct stat named {};
    if (snapshot_named && stat(options.snapshot.c_str(), &named) == 0 && S_ISDIR(named.st_mode)) {
        while (options.snapshot.size() > 1 && options.snapshot.back() == '/')
            options.snapshot.pop_back();
        options.snapshot += options.snapshot == "/" ? "lapo.dat" : "/lapo.dat";
    }
    if (options.csv.empty() && options.html.empty() && options.json.empty()) {
        options.csv = beside(options.snapshot, "lapo.csv");
        options.html = beside(options.snapshot, "lapo.html");
        options.json = beside(options.snapshot, "lapo.json");
    }
    const std::string* outputs[] = {&options.csv, &options.html, &options.json};
    for (int first = 0; first < 3; ++first) {
        for (int second = first + 1; second < 3; ++second) {
            const std::string& name = *outputs[first];
            if (!name.empty() && name != "-" && name == *outputs[second])
                usage_error("dva vystupy do jednoho souboru " + name);
        }
    }
    int to_stdout = (options.csv == "-") + (options.html == "-") + (options.json == "-");
    if (to_stdout > 1) usage_error("na standardni vystup muze jit jen jeden vystup");
    if (to_stdout > 0 && options.watch) usage_error("--watch zapisuje soubory, vystup - nelze");
    // A race file's name is never a sensible output, in any folder.
    for (const std::string* out : {&options.csv, &options.html, &options.json}) {
        if (*out == "-" || out->empty()) continue;
        if (names_race_file(*out, options))
            usage_error("vystup " + *out + " ma jmeno souboru zavodu, zvolte jine");
        std::string behind = race_file_behind(*out, options);
        if (!behind.empty()) usage_error("vystup " + *out + " by prepsal soubor zavodu " + behind);
    }
    return options;
}

int64_t export_time_ms(const Options& options) {
    return options.fixed_time ? options.at_seconds * 1000 : host::now_ms();
}

enum class Outcome { written, snapshot_failed, output_failed };

bool measuring_now = false;
bool last_missing = false;

// The race last exported, so that its archive can take over when lapo ends
// the race and removes lapo.dat.
struct LastRace {
    bool known = false;
    int32_t created_at = 0;
    TimeStamp time_base;
};
LastRace last_race;

Outcome write_all_outputs(const Options& options, const LoadedRace& loaded) {
    if (!loaded.source.warning.empty())
        std::fprintf(stderr, "lapo-export: pozor: %s\n", loaded.source.warning.c_str());
    // While lapo saves, lapo.dat is new for a moment before its journal is:
    // only a single export says so.
    if (loaded.source.journal_foreign && !options.watch) {
        std::fprintf(stderr,
                     "lapo-export: pozor: zaznam klaves %s nepatri k tomuto snimku, "
                     "nebyl prehran\n",
                     beside(options.snapshot, "lapo.jrn").c_str());
    }
    ExportRace results = build_export(export_time_ms(options), loaded.source);
    measuring_now = results.measuring;
    last_race = LastRace{true, results.created_at, results.time_base};
    bool ok = true;
    std::string why;
    auto put = [&](const std::string& path, const std::string& text) {
        if (path.empty()) return;
        if (!write_output(path, text, why)) {
            std::fprintf(stderr, "lapo-export: %s\n", why.c_str());
            ok = false;
        }
    };
    put(options.csv, csv_text(results));
    put(options.html, html_text(results, options.watch));
    put(options.json, json_text(results));
    return ok ? Outcome::written : Outcome::output_failed;
}

Outcome export_once(const Options& options) {
    LoadedRace loaded = load_race(options.snapshot);
    if (!loaded.ok && options.watch && last_race.known &&
        last_part(options.snapshot) == "lapo.dat") {
        LoadedRace archived =
            load_archive_of(options.snapshot, last_race.created_at, last_race.time_base);
        if (archived.ok) loaded = archived;
    }
    last_missing = !loaded.ok && loaded.missing;
    if (!loaded.ok) {
        std::fprintf(stderr, "lapo-export: %s\n", loaded.error.c_str());
        if (!options.watch && loaded.missing && last_part(options.snapshot) == "lapo.dat") {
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
    const std::string folder = folder_of(options.snapshot);
    own = last_part(options.snapshot);
    names = {own.c_str()};
    if (own == "lapo.dat") {
        names.push_back("lapo.jrn");
        names.push_back("lapo.sls");
    }
    if (!host::watch_start(folder.c_str())) {
        std::fprintf(stderr, "lapo-export: slozku %s nejde sledovat: %s\n", folder.c_str(),
                     failure_text(errno).c_str());
        return false;
    }
    return true;
}

int watch(const Options& options, std::vector<const char*>& names) {
    const std::string folder = folder_of(options.snapshot);
    std::fprintf(stderr, "lapo-export: sleduji %s, konec Ctrl-C\n", options.snapshot.c_str());
    const int count = static_cast<int>(names.size());
    for (;;) {
        int event =
            host::watch_wait(measuring_now ? measuring_refresh_ms : -1, names.data(), count);
        if (event == host::watch_stop) break;
        if (event == host::watch_failed) {
            std::fprintf(stderr, "lapo-export: slozka %s uz nejde sledovat\n", folder.c_str());
            return exit_snapshot;
        }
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
        export_once(options);
    }
    std::fprintf(stderr, "lapo-export: sledovani ukonceno\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    std::vector<const char*> names;
    std::string own;
    if (options.watch && !start_watching(options, names, own)) return exit_snapshot;
    Outcome first = export_once(options);
    // Live results may be set up before lapo first runs in the folder: a
    // snapshot that is not there yet is waited for, a damaged one is not.
    bool awaited = options.watch && first == Outcome::snapshot_failed && last_missing;
    if (first == Outcome::snapshot_failed && !awaited) return exit_snapshot;
    if (!options.watch) return first == Outcome::written ? 0 : exit_output;
    return watch(options, names);
}
