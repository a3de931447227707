// The race folder's setting file lapo.cfg: what the operator set for this
// race once, so that every start finds it, also the one after a crash.
// `key = value` lines, `#` begins a comment, blank lines are passed over;
// docs/lapo.1 names the keys. lapo reads it at start-up and never writes it.
// LAPO_TRIGGER, when set, overrides the file's trigger. What a race does
// (the journal's replay) never depends on it: the file sets up the
// trigger's watch and what the message line says of it; category_pursuit
// (for the next Ctrl-G) and implausible_ride (the check of a typed number)
// are taken into the race, which the journal holds.
#pragma once

#include <cstdint>

#include "platform/trigger_setting.hpp"

inline constexpr char settings_file_name[] = "lapo.cfg";

// Where a setting's value came from.
enum class SettingSource : uint8_t { preset, file, environment };

struct SettingOrigin {
    SettingSource source = SettingSource::preset;
    int line = 0;  // of the file
};

// The keys, in the order lapo --check lists them.
enum SettingKey : uint8_t {
    SETTING_TRIGGER,
    SETTING_TRIGGER_CHANNELS,
    SETTING_TRIGGER_LIMIT,
    SETTING_FINISH_COUNTDOWN,
    SETTING_CATEGORY_PURSUIT,
    SETTING_IMPLAUSIBLE_RIDE,
    SETTING_KEY_COUNT,
};

inline constexpr int32_t default_trigger_limit_ms = 2000;

struct RaceSettings {
    bool file_present = false;
    // The finish trigger, as LAPO_TRIGGER gives it; trigger_on when set.
    bool trigger_on = false;
    char trigger_text[platform::trigger_device_size + 32] = {};
    platform::TriggerSetting trigger;
    // A timer's line whose time of day is farther than this from its arrival
    // is warned of.
    int32_t trigger_limit_ms = default_trigger_limit_ms;
    // Who starts next and the seconds to the start, in the finish view too.
    bool finish_countdown = false;
    // The next lap's start times by the time behind each category's leader.
    bool category_pursuit = false;
    // A typed number whose ride is shorter than this percentage of the
    // fastest other ride of its category is warned of; 0: no such check.
    int implausible_ride = 0;
    SettingOrigin origin[SETTING_KEY_COUNT];
};

extern RaceSettings race_settings;

inline constexpr int settings_error_size = 256;

struct SettingsError {
    int line = 0;  // 0: not a line of the file (LAPO_TRIGGER, the file itself)
    char text[settings_error_size] = {};  // a whole line of the error output
};

// Reads lapo.cfg (a missing file sets nothing) and then LAPO_TRIGGER into
// settings. False, with the error, on the first line that cannot be read
// or a LAPO_TRIGGER that cannot be.
bool read_race_settings(RaceSettings& settings, SettingsError& error);

// lapo --check's lines, each passed to put without its line break.
void write_settings_summary(const RaceSettings& settings, void (*put)(const char* line, void*),
                            void* context);
