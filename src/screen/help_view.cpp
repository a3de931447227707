// The help text and its view: loading lapo.txt as DOS text, paging through it,
// and the warnings about what did not fit.
#include "screen/help_view.hpp"

#include <cstdio>
#include <cstring>

#include "core/race_state.hpp"
#include "platform/platform.hpp"
#include "screen/frame.hpp"

static constexpr const char* help_file_name = "lapo.txt";
// The installed copy's full name, when the race folder has none of its own.
static char installed_help_name[512];
static constexpr int ctrl_z = 26;  // DOS editors leave it behind the text
static constexpr int16_t cut_lines = 1;
static constexpr int16_t cut_text = 2;
static constexpr int message_width = 79;  // the message line after its blank

// The words of the help text: only the view shows them.
struct HelpText {
    char lines[help_line_limit][help_line_width + 1] = {};
};
static HelpText help_text;

void help_view_reset() { help_text = HelpText{}; }

const char* help_line(int index) {
    return index >= 0 && index < help_line_limit ? help_text.lines[index] : "";
}

// Buffered bytes of the file being read.
static platform::FileHandle help_file = -1;
static unsigned char read_buffer[512];
static size_t buffer_length = 0;
static size_t buffer_position = 0;

// The next byte of the file, or -1 at its end (or a read error).
static int next_byte() {
    if (buffer_position == buffer_length) {
        buffer_length = platform::file_read(help_file, read_buffer, sizeof read_buffer);
        buffer_position = 0;
        if (buffer_length == 0) return -1;
    }
    return read_buffer[buffer_position++];
}

// A TAB or another control byte would move the terminal's cursor or show a
// strange glyph; on the page it is a blank.
static char shown_byte(int c) { return c < 32 || c == 127 ? ' ' : static_cast<char>(c); }

// Reads one line into the help text's line index. False when the end of the file was
// met, so this was the last line.
static bool read_help_line(int index) {
    char* line = help_text.lines[index];
    int column = 0;
    bool more = true;
    for (;;) {
        int c = next_byte();
        if (c < 0 || c == ctrl_z) {
            more = false;
            break;
        }
        if (c == '\n') break;
        if (c == '\r') continue;  // CR LF files count their lines without it
        if (column < help_line_width) {
            line[column++] = shown_byte(c);
        } else {
            race.help_truncated |= cut_lines;
        }
    }
    line[column] = 0;
    if (column >= 3 && std::memcmp(line, "###", 3) == 0) {
        race.help_top = static_cast<int16_t>(index);
        std::memmove(line, line + 3, static_cast<size_t>(column - 3 + 1));
    }
    return more;
}

// The help text installed with the program, for a race folder without one.
static platform::FileHandle open_installed_help() {
    const char* folder = platform::installed_data_folder();
    if (folder == nullptr) return -1;
    int length = std::snprintf(installed_help_name, sizeof installed_help_name, "%s/%s", folder,
                               help_file_name);
    if (length < 0 || length >= static_cast<int>(sizeof installed_help_name)) return -1;
    return platform::file_open_read(installed_help_name);
}

void load_help_file() {
    race.help_top = 0;
    race.help_truncated = 0;
    // The race folder's own text comes first: an organiser may write one
    // for the race.
    help_file = platform::file_open_read(help_file_name);
    if (help_file < 0) help_file = open_installed_help();
    if (help_file < 0) {
        race.help_line_count = -1;
        return;
    }
    buffer_length = 0;
    buffer_position = 0;
    race.help_line_count = 0;
    bool more = true;
    while (more) {
        more = read_help_line(race.help_line_count);
        ++race.help_line_count;
        if (race.help_line_count >= help_line_limit) {
            race.help_truncated |= cut_text;
            break;
        }
    }
    platform::file_close(help_file);
    help_file = -1;
}

void clamp_help_top() {
    if (race.help_line_count - race.help_top < page_rows()) {
        int top = race.help_line_count - page_rows();
        race.help_top = static_cast<int16_t>(top < 0 ? 0 : top);
    }
}

static void go_to_text_row(int i) {
    platform::console_set_attribute(plain_attribute);
    platform::console_goto(1, i - race.help_top + 3);
}

void draw_help_line(int16_t i) {
    if (i < race.help_top || i > last_on_page(race.help_top)) return;
    go_to_text_row(i);
    const char* line = help_text.lines[i];
    size_t length = std::strlen(line);
    platform::console_write(line, length);
    // A full line leaves the cursor past the last column: nothing to clear.
    if (length < static_cast<size_t>(help_line_width)) platform::console_clear_to_eol();
}

void draw_help_page() {
    for (int i = race.help_top; i < race.help_top + page_rows(); ++i) {
        if (i < race.help_line_count) {
            draw_help_line(static_cast<int16_t>(i));
        } else {
            go_to_text_row(i);
            platform::console_clear_to_eol();
        }
    }
}

static void show_cut_warning() {
    switch (race.help_truncated) {
    case cut_lines: show_message("Pozor, zobrazeno pouze prvnich 80 znaku na radku !"); break;
    case cut_text: show_message("Pozor, zobrazeno pouze prvnich 400 radku !"); break;
    case cut_lines | cut_text:
        show_message("Pozor, zobrazeno pouze prvnich 400 radku a prvnich 80 znaku na radku !");
        break;
    default: break;
    }
}

// Where the operator can get a help text: the installation's folder when
// the program runs from one, else the sources' demo race.
static void show_missing_help() {
    const char* folder = platform::installed_data_folder();
    char text[message_width + 1];
    int length = -1;
    if (folder != nullptr)
        length = std::snprintf(text, sizeof text, "Soubor lapo.txt s napovedou neni zde ani v %s !",
                               folder);
    if (length >= 0 && length < static_cast<int>(sizeof text)) {
        show_message(text);
    } else if (folder != nullptr) {
        show_message("Soubor lapo.txt s napovedou chybi zde i v instalaci (share/lapo) !");
    } else {
        show_message("Soubor lapo.txt s napovedou nebyl nalezen ! Vzor: examples/demo/lapo.txt");
    }
}

void open_help() {
    if (race.help_line_count < 0) {
        show_missing_help();
        return;
    }
    race.view_before_help = race.view_mode;
    race.view_mode = VIEW_HELP;
    // The page opens where the last visit left it, as it was.
    draw_frame();
    draw_column_heads();
    draw_key_line();
    draw_help_page();
    show_cut_warning();
}

static void redraw_help() {
    draw_column_heads();
    draw_help_page();
}

// True while the last line of the text is below the page.
static bool more_below() { return race.help_top + page_step() < race.help_line_count - 1; }

void help_line_up() {
    if (race.help_top <= 0) return;
    --race.help_top;
    redraw_help();
}

void help_line_down() {
    if (!more_below()) return;
    ++race.help_top;
    redraw_help();
}

void help_page_up() {
    for (int k = 0; k < page_step() && race.help_top > 0; ++k) --race.help_top;
    redraw_help();
}

void help_page_down() {
    for (int k = 0; k < page_step() && more_below(); ++k) ++race.help_top;
    redraw_help();
}

void help_go_home() {
    race.help_top = 0;
    redraw_help();
}

void help_go_end() {
    int top = race.help_line_count - 1 - page_step();
    race.help_top = static_cast<int16_t>(top < 0 ? 0 : top);
    redraw_help();
}

void close_help() { race.view_mode = race.view_before_help; }
