// The tone generators behind the speaker of the terminal program: ALSA, the
// Linux console's own tone, the terminal bell, or silence. The first that
// works is taken, unless LAPO_SOUND names one.
#pragma once

namespace sound {

enum class Backend { off, bell, console, alsa };

// LAPO_SOUND: auto (also unset, empty or unknown), alsa, console, bell, off.
enum class Request { automatic, alsa, console, bell, off };
Request parse_request(const char* text);

// Opens the backend the request names, or in automatic mode the first of
// ALSA, console and bell that can be had. Called once, at the first tone;
// later calls keep the first choice. Off when a named backend cannot be had.
Backend choose(Request request, const char* alsa_device);
Backend chosen();
void tone_on(int frequency_hz);
void tone_off();
// The speaker falls silent and the backend is closed; at exit too.
void close_backend();

// ALSA: an audio thread plays a square wave while a tone is on and writes
// nothing while silent. The device is an ALSA name ("default", "hw:0",
// "file:'/tmp/tone.raw',raw"). False when it cannot be opened and set up;
// always false in a build without libasound.
bool alsa_open(const char* device);
void alsa_tone_on(int frequency_hz);
void alsa_tone_off();
void alsa_close();  // stops the tone and the thread
// Frames per second the device runs at once open.
unsigned alsa_rate();

// The tone of a Linux virtual console (KIOCSOUND) or of the PC speaker's
// input device (EV_SND/SND_TONE). The tone sounds on in hardware after the
// program has gone, so a fatal signal also switches it off.
bool console_open();
void console_tone_on(int frequency_hz);
void console_tone_off();
void console_close();

}  // namespace sound
