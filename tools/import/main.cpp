// lapo-import: lapo.sls from the start list an organiser has: a table
// saved by a spreadsheet (CSV or tab-separated, UTF-8 or a Windows code
// page), the workbook itself (XLSX, ODS) or an IOF XML 3.0 StartList from
// an entry system.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "core/program_texts.hpp"
#include "host/exit_status.hpp"
#include "host/failure_text.hpp"
#include "host/file_read.hpp"
#include "host/paths.hpp"
#include "host/user_locale.hpp"
#include "headless/entries_file.hpp"
#include "import/iof_input.hpp"
#include "import/output_file.hpp"
#include "import/read_back.hpp"
#include "import/sheet_input.hpp"
#include "import/start_list_plan.hpp"
#include "startlist/start_list_check.hpp"
#include "import/table_input.hpp"
#include "import/input_encoding.hpp"

namespace {

using host::exit_input;
using host::exit_output;
using host::exit_usage;

// A start list of 100 entrants is a few kilobytes, an entry system's XML
// of them some hundred; more is no start list.
constexpr size_t input_limit = 16u << 20;

// Printed to the console as it stands, without shown(), so it is kept to plain ASCII letters. The
// limits and defaults it names are set elsewhere, in Options, long_options and parse, and have to
// be changed together with it.
const char* const usage_text =
    "Pouziti: lapo-import [volby] VSTUP\n"
    "Zapise startovni listinu lapo.sls (v kodovani CP852) a vedle ni soubor\n"
    "prihlasek lapo.ent (cela jmena, oddily, registrace; UTF-8) z tabulky CSV nebo\n"
    "s tabulatory (oddelovac ; , nebo TAB podle hlavicky) nebo ze startovni\n"
    "listiny IOF XML 3.0 nebo z prvniho listu sesitu XLSX ci ODS. VSTUP - je\n"
    "standardni vstup.\n"
    "  -o, --output SOUBOR   kam zapsat (vychozi lapo.sls; - je standardni\n"
    "                        vystup; slozka dostane lapo.sls)\n"
    "  --force               prepsat existujici soubor (soubory zavodu lapo nikdy)\n"
    "  --encoding KODOVANI   kodovani vstupu (CP1250, CP1252, UTF-16LE, ...);\n"
    "                        bez volby UTF-8 nebo UTF-16 podle BOM, jinak\n"
    "                        CP1250, CP1252 nebo ISO-8859-2 podle pismen\n"
    "  --columns POLE=SLOUPEC,...\n"
    "                        sloupce s neobvyklym nazvem: pole cislo, jmeno,\n"
    "                        prijmeni, krestni, kategorie, start, oddil,\n"
    "                        idoddilu, registrace, narodnost; sloupec\n"
    "                        nazvem z hlavicky nebo poradim od 1\n"
    "  --zero HH:MM:SS       cas dne startu zavodu (vychozi nejdrivejsi start)\n"
    "  --start-format h:mm|m:ss\n"
    "                        jak cist casy startu tabulky: h:mm casy dne\n"
    "                        (10:01 je 10 h 01 min), m:ss odstupy od startu\n"
    "                        (10:01 je 10 min 01 s)\n"
    "  --interval SEKUNDY    vstup bez casu startu: intervalovy start v poradi\n"
    "                        souboru, prvni v case 0\n"
    "  --assign-numbers      zavodnici bez cisla dostanou volna cisla\n"
    "  --last-two-digits     cisla nad 99 se v lapo zadavaji poslednimi dvema\n"
    "                        cislicemi (101 jako 01), jsou-li u vsech ruzne\n"
    "  --strict              text delsi nez jeho pole je chyba, ne zkraceni\n"
    "  --title NAZEV         nazev zavodu (jinak z IOF XML, z CSV jmeno souboru)\n"
    "  --race N              ze souboru IOF s vice zavody starty zavodu N\n"
    "  --help                tento text\n"
    "  --version             verze programu\n"
    "Navratove hodnoty: 0 zapsano, 1 chybne volby, 2 vstup nejde precist nebo\n"
    "ma chyby, 3 vystup nejde zapsat.\n";

// What parse gathers from the command line. An empty encoding leaves the choice to the bytes,
// race_number 0 means that no race was chosen, and plan is handed on whole to plan_start_list.
struct Options {
    std::string input;
    std::string output = "lapo.sls";
    bool force = false;
    std::string encoding;
    std::vector<ColumnChoice> columns;
    int race_number = 0;
    ImportOptions plan;
};

// noreturn matters to the callers: parse and main go on after a failed check as if the value were
// good, with no return of their own.
[[noreturn]] void usage_error(const std::string& why) { host::usage_error("lapo-import", why); }

// Takes digits only, so signs, blanks and an empty text are refused. At most nine of them are let
// through, which keeps stoll from overflowing or throwing. With a limit of 3600, "3600" passes and
// "3601" does not, though value is set in both cases.
bool whole_number(const std::string& text, long long limit, long long& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoll(text);
    return value <= limit;
}

// Options with a short form use its letter as their code, so -o and --output reach the same case.
// Those with only a long form start at 256, above any character, which lets parse tell them from a
// short letter in optopt.
enum OptionCode : int {
    code_output = 'o',
    code_help = 'h',
    code_force = 256,
    code_encoding,
    code_columns,
    code_zero,
    code_start_format,
    code_interval,
    code_assign_numbers,
    code_last_two_digits,
    code_strict,
    code_title,
    code_race,
    code_version,
};

// The closing row of zeros is how getopt_long finds the end of the table. A new option needs a row
// here, a case in parse and, if it takes a value, one in value_wanted.
const option long_options[] = {
    {"output", required_argument, nullptr, code_output},
    {"force", no_argument, nullptr, code_force},
    {"encoding", required_argument, nullptr, code_encoding},
    {"columns", required_argument, nullptr, code_columns},
    {"zero", required_argument, nullptr, code_zero},
    {"start-format", required_argument, nullptr, code_start_format},
    {"interval", required_argument, nullptr, code_interval},
    {"assign-numbers", no_argument, nullptr, code_assign_numbers},
    {"last-two-digits", no_argument, nullptr, code_last_two_digits},
    {"strict", no_argument, nullptr, code_strict},
    {"title", required_argument, nullptr, code_title},
    {"race", required_argument, nullptr, code_race},
    {"help", no_argument, nullptr, code_help},
    {"version", no_argument, nullptr, code_version},
    {nullptr, 0, nullptr, 0},
};

// What an option's value is, for the message when it has none.
const char* value_wanted(int code) {
    // Has a case for each option that long_options marks with required_argument; the default is
    // only a general word for one added without its own text.
    switch (code) {
    case code_output: return "jmeno souboru";
    case code_encoding: return "jmeno kodovani";
    case code_columns: return "POLE=SLOUPEC";
    case code_zero: return "cas HH:MM:SS";
    case code_start_format: return "h:mm nebo m:ss";
    case code_interval: return "pocet sekund";
    case code_title: return "nazev zavodu";
    case code_race: return "cislo zavodu";
    default: return "hodnotu";
    }
}

std::string long_name(int code) {
    // The last row has no name and is skipped by the null test. As codes are shared, a mistake
    // with -o is reported under the name --output.
    for (const option& o : long_options)
        if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
    return "";
}

// The option as it was written, without a value given after '='.
std::string written_option(const char* argument) {
    std::string written = argument;
    size_t equals = written.find('=');
    if (equals != std::string::npos) written.resize(equals);
    return written;
}

void take_input(Options& options, bool& named, const char* input) {
    // The same flag serves inputs found among the options and those after "--", so a second input
    // is refused wherever it stands.
    if (named) usage_error(std::string("jen jeden vstup, navic je \"") + input + "\"");
    options.input = input;
    named = true;
}

Options parse(int argc, char** argv) {
    Options options;
    bool input_named = false;
    opterr = 0;  // the messages are ours
    optind = 1;
    int code = 0;
    // '-' first: the input comes in its place among the options, as code 1.
    while ((code = getopt_long(argc, argv, "-:o:h", long_options, nullptr)) != -1) {
        // The ':' after the '-' in the option string makes getopt_long return ':' for a missing
        // value, apart from '?' for an unknown option, and optopt then holds the code of the
        // option.
        if (code == ':') usage_error(long_name(optopt) + " potrebuje " + value_wanted(optopt));
        std::string value = optarg != nullptr ? optarg : "";
        // "--title=" does give a value, but an empty one, and it gets the same message as a
        // missing value. Code 1 is left out because it is an input name and not an option's value.
        if (code != 1 && optarg != nullptr && value.empty())
            usage_error(long_name(code) + " potrebuje " + value_wanted(code));
        switch (code) {
        case 1: take_input(options, input_named, optarg); break;
        case code_output: options.output = value; break;
        case code_force: options.force = true; break;
        case code_encoding:
            // From here on the encoding is in the form iconv knows, not as it was typed. Empty
            // would mean that the bytes decide, so an unknown name has to stop here and not slip
            // through as no choice.
            options.encoding = known_encoding(value);
            if (options.encoding.empty())
                usage_error("nezname kodovani \"" + value + "\" (iconv -l je vypise)");
            break;
        case code_columns: {
            std::string why;
            if (!parse_column_choices(value, options.columns, why)) usage_error(why);
            break;
        }
        case code_zero: {
            int64_t zero = parse_time_of_day(value);
            if (zero < 0) usage_error("--zero potrebuje cas dne HH:MM:SS, ne \"" + value + "\"");
            // A separate flag, because 00:00:00 is a valid time of day and gives 0, the same as a
            // field that was not filled in.
            options.plan.zero_given = true;
            options.plan.zero = zero;
            break;
        }
        case code_start_format:
            if (!parse_start_format(value, options.plan.start_format))
                usage_error("--start-format potrebuje h:mm (casy dne) nebo m:ss (odstupy), ne \"" +
                            value + "\"");
            break;
        case code_interval: {
            long long seconds = 0;
            // 0 is accepted as an interval, so interval_given is what tells it from an option that
            // was not used.
            if (!whole_number(value, 3600, seconds))
                usage_error("--interval potrebuje cele sekundy 0 az 3600, ne \"" + value + "\"");
            options.plan.interval_given = true;
            options.plan.interval = seconds;
            break;
        }
        case code_assign_numbers: options.plan.assign_numbers = true; break;
        case code_last_two_digits: options.plan.last_two_digits = true; break;
        case code_strict: options.plan.strict = true; break;
        case code_title:
            options.plan.title_given = true;
            options.plan.title = value;
            break;
        case code_race: {
            long long number = 0;
            // 0 is refused although it is a whole number, because race_number 0 already stands for
            // no race chosen.
            if (!whole_number(value, 999, number) || number == 0)
                usage_error("--race potrebuje cislo zavodu 1 az 999, ne \"" + value + "\"");
            options.race_number = static_cast<int>(number);
            break;
        }
        // Help and version end the program as soon as they are met: a mistake written before them
        // is still reported, and whatever follows them is not looked at.
        case code_help: std::fputs(usage_text, stdout); std::exit(0);
        case code_version: std::printf("lapo-import %s\n", program_version); std::exit(0);
        default:
            // Unknown, or one that takes no value given one after '='.
            if (optopt == 0) usage_error("neznama volba " + written_option(argv[optind - 1]));
            // A known long option that was given a value it does not take, such as --force=1,
            // comes here with its own code in optopt. The letter h is tested apart because --help
            // shares it; as -h is a known short option, h cannot mean an unknown letter.
            if (optopt >= code_force || optopt == code_help)
                usage_error("volba " + long_name(optopt) + " nebere hodnotu");
            usage_error(std::string("neznama volba -") + static_cast<char>(optopt));
        }
    }
    // After "--" everything is the input, whatever it begins with.
    for (; optind < argc; ++optind) take_input(options, input_named, argv[optind]);
    if (!input_named) usage_error("chybi vstup: soubor CSV, tabulka s tabulatory nebo IOF XML");
    // Before anything is read: no list is worth a race.
    std::string refused = refused_output(options.output);
    if (!refused.empty()) usage_error(refused);
    return options;
}

// Exactly one of the two results is filled: bytes on true, why on false. The tests go from the
// earliest failure to the latest: not opened, not read, longer than input_limit. The limit is said
// in MiB, 16 << 20 shifted back to 16.
bool read_input(const std::string& name, std::string& bytes, std::string& why) {
    host::FileRead input = host::read_input(name, input_limit);
    if (!input.present) {
        why = name + ": nejde otevrit: " + host::failure_text(input.error);
    } else if (input.error != 0) {
        why = name + ": nejde precist: " + host::failure_text(input.error);
    } else if (input.cut) {
        why = name + ": vstup je vetsi nez " + std::to_string(input_limit >> 20) +
              " MiB, startovni listina to neni";
    } else {
        bytes = std::move(input.bytes);
        return true;
    }
    return false;
}

// Set by main before anything else and then only read, by shown(). Until it is set, letters are
// shown without their marks.
bool utf8_console = false;

// Names from the input in what the console shows.
std::string shown(const std::string& utf8) { return utf8_console ? utf8 : ascii_text(utf8); }

// A file of thousands of rows is told in its first mistakes.
constexpr size_t lines_told = 30;

// Prints at most lines_told lines and then the number of the rest: of 45 lines, 30 are shown and
// 15 counted. kind is the whole prefix with its colon and blank, or "" for plain notes. All of it
// goes to stderr, which keeps stdout free for the list when the output is "-".
void say(const char* kind, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size() && i < lines_told; ++i)
        std::fprintf(stderr, "lapo-import: %s%s\n", kind, shown(lines[i]).c_str());
    if (lines.size() > lines_told)
        std::fprintf(stderr, "lapo-import: %s... a dalsich %zu\n", kind, lines.size() - lines_told);
}

std::string now_text() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The format gives 16 characters for a year of four digits, so 32 bytes hold it with its
    // closing zero.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

}  // namespace

// Goes from bytes to text, to a SourceList, to a plan and to the bytes of the list, and reports
// each stage before it decides whether to go on. Nothing is written until the finished list has
// been read back and found equal to the plan and the entries file is ready too, so a run that
// stops earlier leaves the disk as it was.
int main(int argc, char** argv) {
    utf8_console = host::user_locale_utf8();
    Options options = parse(argc, argv);
    std::string bytes;
    std::string why;
    if (!read_input(options.input, bytes, why)) {
        std::fprintf(stderr, "lapo-import: %s\n", why.c_str());
        return exit_input;
    }

    // A workbook itself: its first sheet is read as the text of a table.
    std::string sheet_format;
    // Comes before the tests for XML and for encodings, since a workbook's bytes are not text.
    // After this block the sheet goes the same way as a table read from a file.
    if (SheetKind kind = sheet_kind(bytes); kind != SheetKind::none) {
        SheetResult sheet = read_sheet(bytes, kind);
        if (!sheet.ok) {
            std::fprintf(stderr, "lapo-import: %s: %s\n", options.input.c_str(),
                         sheet.error.c_str());
            return exit_input;
        }
        std::fprintf(stderr, "lapo-import: %s\n", shown(sheet.note).c_str());
        bytes = sheet.text;
        // The text made from the sheet is UTF-8, so an --encoding given by the user must not be
        // applied to it.
        options.encoding = "UTF-8";
        sheet_format = sheet.format;
    }

    SourceList source;
    bool usable = false;
    bool wrong_use = false;
    std::string encoding;
    // XML in UTF-16 shows its '<' only once decoded.
    bool xml = looks_like_xml(bytes);
    // Starts with the UTF-16 marks of both byte orders. The decoded text serves only to answer
    // whether this is XML: read_iof gets the original bytes and the named encoding and does its
    // own decoding.
    if (!xml && (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0)) {
        DecodedText wide = decode_text(bytes, "");
        xml = wide.ok && looks_like_xml(wide.text);
    }
    if (xml) {
        // Which options fit depends on what the input turns out to be, so this can be checked only
        // after its bytes were looked at, not in parse. The same holds for --race in the other
        // branch.
        if (options.plan.start_format != StartFormat::automatic)
            usage_error("--start-format plati jen pro tabulky");
        IofResult iof = read_iof(bytes, options.encoding, options.race_number);
        source = iof.list;
        usable = iof.usable;
        wrong_use = iof.wrong_use;
        encoding = "IOF XML";
    } else {
        if (options.race_number != 0) usage_error("--race plati jen pro IOF XML");
        DecodedText text = decode_text(bytes, options.encoding);
        if (!text.ok) {
            std::fprintf(stderr, "lapo-import: %s: %s\n", options.input.c_str(),
                         text.error.c_str());
            return exit_input;
        }
        encoding = text.encoding;
        std::fprintf(stderr, "lapo-import: kodovani vstupu: %s%s\n", text.encoding.c_str(),
                     text.why.c_str());
        if (!text.warning.empty()) say("pozor: ", {text.warning});
        TableResult table = read_table(text.text, options.columns);
        source = table.list;
        usable = table.usable;
        wrong_use = table.wrong_use;
    }
    // A sheet has passed through decode_text as UTF-8. Its workbook format takes the place of that
    // name here, so the list's comment and the entries file say what the user really gave.
    if (!sheet_format.empty()) encoding = sheet_format;
    if (usable) name_unnamed_race(source, options.input, options.plan);
    say("", source.notes);
    say("pozor: ", source.warnings);
    say("chyba: ", source.errors);
    // Decided only after the messages are printed, so the reasons are seen in either case.
    // wrong_use separates input that another choice of options would make readable from input that
    // is itself at fault.
    if (!usable) return wrong_use ? exit_usage : exit_input;

    ImportPlan plan = plan_start_list(source, options.plan);
    say("", plan.notes);
    say("pozor: ", plan.warnings);
    say("chyba: ", plan.errors);
    // One error is enough to write nothing. When the options are to blame, the count of errors is
    // left out, since it would read as mistakes in the list.
    if (!plan.errors.empty()) {
        if (plan.wrong_use) return exit_usage;
        std::fprintf(stderr, "lapo-import: startovni listina nezapsana, pocet chyb: %zu\n",
                     plan.errors.size());
        return exit_input;
    }

    std::string from =
        options.input == "-" ? "standardniho vstupu" : "souboru " + host::last_part(options.input);
    std::string comment =
        import_comment_start + from + " (" + encoding + import_comment_tool + now_text();
    // The comment is put together in UTF-8, because it may hold a file name, and is turned into
    // CP852 here like the rest of the list.
    std::string text = start_list_text(plan, utf8_to_cp852(comment).bytes);
    bool in_utf8 = false;
    // The finished text is read again and compared with the plan. If it could not be read, fault
    // says why; if it was read differently, mismatch does. Both stop the run before any file is
    // touched. in_utf8 is kept for the message after writing.
    ReadBack back = read_back_settled(text, plan, in_utf8);
    if (!back.read || !back.mismatch.empty()) {
        std::fprintf(stderr,
                     "lapo-import: vnitrni chyba, lapo by startovni listinu cetl jinak: %s\n",
                     shown(back.read ? back.mismatch : back.fault).c_str());
        return exit_output;
    }
    // The entries file goes with the list, by its rules: one that is there
    // already stops both before either is written.
    const std::string entries = entries_path(options.output);
    std::string entries_bytes;
    if (!entries.empty()) {
        std::string refused = refused_output(entries);
        struct stat there {};
        // An existing list is said by its own writer, first.
        bool list_there = stat(output_path(options.output).c_str(), &there) == 0;
        // Without --force an existing lapo.ent stops the run even though lapo.sls could be
        // created, so a new list is not put beside the entries of an older one. If the list exists
        // as well, this is passed over and write_start_list gives its own refusal.
        if (refused.empty() && !options.force && !list_there && stat(entries.c_str(), &there) == 0)
            refused = entries + " uz existuje; prepise ho jen volba --force";
        if (!refused.empty()) {
            std::fprintf(stderr, "lapo-import: %s\n", refused.c_str());
            return exit_output;
        }
        const std::string source_text =
            (options.input == "-" ? std::string("-") : host::last_part(options.input)) + " (" +
            encoding + ")";
        // Made before the list is written, so that between the two files nothing is left to do but
        // the writing itself.
        entries_bytes = entries_text(plan_entries(plan, source, source_text, now_text()));
    }
    // The list goes first. If it is refused or fails, the program ends here and the entries file
    // has not been touched.
    if (!write_start_list(options.output, text, options.force, why)) {
        std::fprintf(stderr, "lapo-import: %s\n", why.c_str());
        return exit_output;
    }
    if (!entries.empty() && !write_entries(entries, entries_bytes, options.force, why)) {
        std::fprintf(stderr, "lapo-import: %s\n", why.c_str());
        return exit_output;
    }
    if (in_utf8) {
        std::fprintf(stderr,
                     "lapo-import: startovni listina je v UTF-8 s BOM: v CP852 by ji lapo "
                     "cetl jako UTF-8\n");
    }
    // With "-" the list itself is on stdout, and a summary there would end up inside it, so it
    // moves to stderr.
    FILE* summary = options.output == "-" ? stderr : stdout;
    for (const std::string& line : back.summary) std::fprintf(summary, "%s\n", shown(line).c_str());
    if (entries.empty()) {
        std::fprintf(stderr, "lapo-import: vystup neni soubor ve slozce, %s se nezapisuje\n",
                     entries_file_name);
    }
    // Names the files as they were really written: output_path gives the list's full name when a
    // folder was given as the output, and the entries file is added only if there is one.
    if (options.output != "-") {
        std::fprintf(stderr, "lapo-import: zapsano %s%s%s\n", output_path(options.output).c_str(),
                     entries.empty() ? "" : " a ", entries.c_str());
    }
    return 0;
}
