// Frame, colours, cursor and message line.
#include "screen/frame.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/clock.hpp"
#include "core/countdown_stage.hpp"
#include "core/program_texts.hpp"
#include "core/race_state.hpp"
#include "core/time_format.hpp"
#include "core/wrap.hpp"
#include "platform/platform.hpp"

// Draws the lines around the body rows and keeps what they need between calls. A drawing function
// typically sets the attribute, moves the console position, writes through put_format or put_text,
// and clears to the end of the line so that no tail of a longer text remains. draw_frame must come
// first at a new screen height: it stores race.screen_rows, from which the message line, key line
// and page size are worked out. While drawing is held, the text writers return without output.
const uint8_t row_colours[row_style_count * 2] = {0x07, 0x07, 0x0F, 0x0F, 0x07, 0x0F,
                                                  0x0F, 0x7F, 0x07, 0x7F, 0x07, 0x70};
const uint8_t marker_colours[row_style_count * 2] = {0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E,
                                                     0x0E, 0x7E, 0x0E, 0x7E, 0x0E, 0x7E};

// A style outside the table falls back to 0. Style 3 on row 5 gives 3 * 2 + 1 = 7, so the row
// colour is 0x7F and the marker colour 0x7E.
static int style_index(int row) {
    int style = race.row_style >= 0 && race.row_style < row_style_count ? race.row_style : 0;
    return style * 2 + (row & 1);
}

uint8_t row_colour(int row) { return row_colours[style_index(row)]; }
uint8_t marker_colour(int row) { return marker_colours[style_index(row)]; }

// A replay of the journal runs thousands of passes that nobody sees; the
// screen is drawn whole after it.
static bool drawing_held = false;

void hold_drawing(bool hold) { drawing_held = hold; }

bool drawing_is_held() { return drawing_held; }

void put_format(const char* format, ...) {
    if (drawing_held) return;
    char text[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0) return;
    // vsnprintf returns the length the whole text would have had, so a 300-character result must
    // be brought back to the 255 bytes the buffer holds.
    if (length >= static_cast<int>(sizeof text)) length = sizeof text - 1;
    platform::console_write(text, static_cast<size_t>(length));
}

void print_time(int32_t tenths) {
    if (drawing_held) return;
    char text[time_text_width + 1];
    format_time(tenths, text);
    platform::console_write(text, time_text_width);
}

void put_text(const char* text) {
    if (!drawing_held) platform::console_write(text, std::strlen(text));
}

static void clear_frame_line(int line) {
    platform::console_goto(1, line);
    platform::console_clear_to_eol();
}

namespace {

struct HeaderTitle {
    char text[race_name_width + 1] = {};
    uint8_t attribute = frame_attribute;
    bool counts_down = false;
};

// The title as the header shows it now.
HeaderTitle title_drawn;

// Whoever starts next and the seconds to it, to the tenth the race clock
// shows: "Start [24] za 10 s", with "+2" when two more go off with him, and
// minutes from one minute on.
bool countdown_title(HeaderTitle& title) {
    if (!race.finish_countdown || !race.measuring || race.view_mode != VIEW_FINISH) return false;
    int32_t now = lap_tenths();
    NextStart next;
    if (!next_start_after(now, next)) return false;
    int32_t seconds = wrap_add(wrap_sub(next.start_time, now), 9) / 10;
    char wait[24];
    if (seconds < 60) {
        std::snprintf(wait, sizeof wait, "%i s", static_cast<int>(seconds));
    } else {
        std::snprintf(wait, sizeof wait, "%i:%02i", static_cast<int>(seconds / 60),
                      static_cast<int>(seconds % 60));
    }
    char others[16] = {};
    if (next.others > 0) std::snprintf(others, sizeof others, "+%i", next.others);
    char text[64] = {};
    std::snprintf(text, sizeof text, "Start [%i]%s za %s", race.view_order[next.row], others, wait);
    // Cut as the field is.
    std::memcpy(title.text, text, sizeof title.text - 1);
    title.text[sizeof title.text - 1] = 0;
    // From where the start list's strip begins and the beeps count.
    title.attribute = seconds <= 10 ? countdown_attribute : frame_attribute;
    title.counts_down = true;
    return true;
}

HeaderTitle wanted_title() {
    HeaderTitle title;
    if (countdown_title(title)) return title;
    int length = field_length(race.race_name, race_name_width);
    std::memcpy(title.text, race.race_name, static_cast<size_t>(length));
    title.text[length] = 0;
    return title;
}

// At (1, 1), in the frame's colours when it is done.
void put_header_title() {
    title_drawn = wanted_title();
    if (title_drawn.attribute != frame_attribute)
        platform::console_set_attribute(title_drawn.attribute);
    put_format(" %-22.22s", title_drawn.text);
    if (title_drawn.attribute != frame_attribute) platform::console_set_attribute(frame_attribute);
}

}  // namespace

bool header_title_stale() {
    // Nothing but the race name without the setting, as ever.
    if (!race.finish_countdown && !title_drawn.counts_down) return false;
    if (drawing_is_held() || race.screen_too_small) return false;
    HeaderTitle wanted = wanted_title();
    return wanted.attribute != title_drawn.attribute ||
           std::strcmp(wanted.text, title_drawn.text) != 0;
}

void draw_header_title() {
    platform::console_set_attribute(frame_attribute);
    platform::console_goto(1, 1);
    put_header_title();
}

void draw_frame() {
    // The header's clocks are cleared with it: the next pass draws them
    // again at once, not at the next second.
    race.tick_forced = flag_set;
    platform::console_set_attribute(plain_attribute);
    platform::console_clear_screen();
    platform::console_set_attribute(frame_attribute);
    platform::console_goto(1, 1);
    put_header_title();
    platform::console_clear_to_eol();
    if (race.lap_count > 1) {
        platform::console_goto(25, 1);
        put_format("#%i", race.lap_count);
    }
    draw_trigger_status();
    clear_frame_line(2);
    clear_frame_line(race.screen_rows - 1);
    clear_frame_line(race.screen_rows);
}

// What the message line says now, so that a screen drawn anew (a resize, a
// height the terminal gave late) says it again: it lasts until the next key.
static char message_on_line[sticky_message_size];
// A warning a question held back, to be said once it is answered.
static char held_warning[sticky_message_size * 2];

// The state last put in the header, which may lag behind the platform's until the next draw.
static int trigger_drawn = platform::trigger_none;

int trigger_status_drawn() { return trigger_drawn; }

// Forgets what the screen showed, as a new process would.
void trigger_status_reset() {
    trigger_drawn = platform::trigger_none;
    title_drawn = HeaderTitle{};
    message_on_line[0] = 0;
    held_warning[0] = 0;
}

void draw_trigger_status() {
    trigger_drawn = platform::trigger_state();
    platform::console_set_attribute(frame_attribute);
    platform::console_goto(70, 1);
    switch (trigger_drawn) {
    // Both state texts are 10 characters long, so one fully covers the other without clearing.
    case platform::trigger_connected: put_text("Cidlo: OK "); break;
    case platform::trigger_lost: put_text("Cidlo: NE!"); break;
    default: put_text(program_title); break;
    }
}

void draw_column_heads() {
    platform::console_set_attribute(frame_attribute);
    switch (race.view_mode) {
    case VIEW_LIST:
        platform::console_goto(1, 2);
        put_text(race.show_finish_times ? "  c. Cas_v_cili  " : "  c. Cas_startu  ");
        put_text("[xx]  Jmeno_ucastnika       Kategorie    ");
        // Measuring is tested first, so the countdown heading replaces the result columns even
        // when earlier laps exist.
        if (race.measuring) {
            put_text("  Odpocitavani!");
        } else if (race.lap_count > 0 && race.shown_lap == 0) {
            put_text("  Cas_celkem  PK. PC.");
        } else if (race.shown_lap >= 1 && race.lap_count >= 2) {
            put_format(" Cas_kola_#%i  PK. PC.", race.shown_lap);
        } else if (race.shown_lap >= 1 && race.lap_count == 1) {
            put_text("   Cas_jizdy  PK. PC.");
        }
        break;
    case VIEW_FINISH:
        platform::console_goto(1, 2);
        put_text("  c. Cas_v_cili  [xx]  Jmeno_ucastnika       Kategorie       Cas_jizdy");
        break;
    case VIEW_HELP:
        platform::console_goto(1, 2);
        // help_top counts from 0 and the operator's lines from 1: at the top of the text on a
        // 25-line screen this reads 1..21.
        put_format(" *** N.A.P.O.V.E.D.A. *** radky %i..%i z %i ***", race.help_top + 1,
                   race.help_top + page_rows(), race.help_line_count);
        break;
    default: return;
    }
    platform::console_clear_to_eol();
}

static KeyLineWords key_line_words = nullptr;

void set_key_line_words(KeyLineWords words) { key_line_words = words; }

void draw_key_line() {
    if (drawing_is_held()) return;
    platform::console_set_attribute(frame_attribute);
    platform::console_goto(1, race.screen_rows);
    // A line the width of the screen, so that words that do not fit are
    // left out whole rather than cut at the last column.
    char text[platform::screen_columns + 1] = {};
    if (key_line_words != nullptr) key_line_words(text, sizeof text);
    put_text(text);
    platform::console_clear_to_eol();
}

void hide_cursor() { platform::console_show_cursor(false); }

void place_cursor() {
    switch (race.view_mode) {
    case VIEW_LIST:
        platform::console_goto(22, race.list_cursor - race.list_top + 3);
        platform::console_show_cursor(true);
        break;
    case VIEW_FINISH:
        platform::console_goto(race.at_units_digit ? 20 : 19,
                               race.finish_cursor - race.finish_top + 3);
        platform::console_show_cursor(true);
        break;
    default: break;  // the help view keeps the cursor hidden
    }
}

const char* message_shown() { return message_on_line; }

static void write_message_line(const char* text) {
    size_t length = std::strlen(text);
    if (length > sizeof message_on_line - 1) length = sizeof message_on_line - 1;
    std::memmove(message_on_line, text, length);
    message_on_line[length] = 0;
    platform::console_set_attribute(frame_attribute);
    platform::console_goto(1, race.screen_rows - 1);
    put_format(" %s", text);
    platform::console_clear_to_eol();
}

void show_message(const char* text) { write_message_line(text); }

void show_message_num(const char* prefix, int16_t number, const char* suffix) {
    char text[sticky_message_size * 2];
    std::snprintf(text, sizeof text, "%s%i%s", prefix, number, suffix);
    write_message_line(text);
}

// Keeps at most 79 characters and the terminator.
static void keep_sticky(const char* text) {
    size_t length = std::strlen(text);
    if (length > sizeof race.sticky_message - 1) length = sizeof race.sticky_message - 1;
    // memmove, unlike memcpy, also allows a text that already lies in the sticky buffer.
    std::memmove(race.sticky_message, text, length);
    race.sticky_message[length] = 0;
}

void keep_sticky_message(const char* text) { keep_sticky(text); }

void show_sticky_message(const char* text) {
    keep_sticky(text);
    // Shows the kept copy, so the first showing is cut just like the later ones.
    write_message_line(race.sticky_message);
}

void show_sticky_message_num(const char* prefix, int16_t number, const char* suffix) {
    char text[sticky_message_size * 2];
    std::snprintf(text, sizeof text, "%s%i%s", prefix, number, suffix);
    show_sticky_message(text);
}

void show_or_hold_warning(const char* text) {
    if (drawing_held) return;
    if (race.confirm_mode == CONFIRM_NONE) {
        write_message_line(text);
        return;
    }
    std::snprintf(held_warning, sizeof held_warning, "%s", text);
}

bool show_held_warning() {
    if (held_warning[0] == 0 || race.confirm_mode != CONFIRM_NONE) return false;
    hide_cursor();
    write_message_line(held_warning);
    place_cursor();
    held_warning[0] = 0;
    return true;
}

// Header, column heads, message line and key line take four lines: 25 leave 21.
int page_rows() { return race.screen_rows - 4; }
int last_on_page(int top) { return top + page_rows() - 1; }
int page_step() { return page_rows() - 1; }

int16_t top_for_cursor(int cursor, int top, int length) {
    // The cursor becomes the last row shown: with 21 rows, cursor 30 and top 0 give top 10.
    if (cursor > last_on_page(top)) return static_cast<int16_t>(cursor - page_step());
    // Too few rows remain below top to fill the page, so top moves back: length 30 and top 15 give
    // 9, and a list shorter than the page gives 0.
    if (length - top < page_rows()) {
        int fitted = length - page_rows();
        return static_cast<int16_t>(fitted < 0 ? 0 : fitted);
    }
    if (cursor < top) return static_cast<int16_t>(cursor);
    return static_cast<int16_t>(top);
}

void switch_text_mode() {
    // Chosen by the height stored at the last draw_frame; race.screen_rows stays unchanged here
    // until the caller redraws.
    platform::console_set_text_mode(race.screen_rows == 25 ? platform::text_mode_tall
                                                           : platform::text_mode_25);
}

void show_text_mode_message() {
    // Call after draw_frame has stored the new height, or the message names the old one.
    show_message(race.screen_rows == 25 ? "Obrazovka nastavena na 25 radku."
                                        : "Obrazovka nastavena na 43/50 radku.");
}
