// The speaker of the terminal program: picks a tone generator at the first
// beep and switches it off at exit.
#include "platform/sound/sound.hpp"

#include <cstdlib>
#include <cstring>

#include "platform/platform.hpp"
#include "platform/sound/sound_bell.hpp"

namespace {

// Routes each tone request to one generator, held in backend. speaker_tone_on reads the
// environment and calls choose before tone_on, so the first beep settles the choice and later
// beeps find it made. speaker_tone_off skips choose and does nothing while backend is still off.
// close_backend sets backend to off but leaves decided set, so a generator closed once is not
// opened again through choose.
bool decided = false;
sound::Backend backend = sound::Backend::off;

void close_at_exit() { sound::close_backend(); }

const char* alsa_device_from_environment() {
    const char* device = std::getenv("LAPO_ALSA_DEVICE");
    // An empty variable counts as unset.
    return device != nullptr && device[0] != 0 ? device : "default";
}

}  // namespace

namespace sound {

Request parse_request(const char* text) {
    if (text == nullptr) return Request::automatic;
    if (std::strcmp(text, "alsa") == 0) return Request::alsa;
    if (std::strcmp(text, "console") == 0) return Request::console;
    if (std::strcmp(text, "bell") == 0) return Request::bell;
    if (std::strcmp(text, "off") == 0) return Request::off;
    return Request::automatic;
}

Backend choose(Request request, const char* alsa_device) {
    if (decided) return backend;
    decided = true;
    bool any = request == Request::automatic;
    // With alsa named and alsa_open failing, any is false and the tests below fail too, so the
    // result is off. In automatic mode the same failure moves on to console_open, then to the
    // bell, which needs no opening.
    if ((any || request == Request::alsa) && alsa_open(alsa_device)) {
        backend = Backend::alsa;
    } else if ((any || request == Request::console) && console_open()) {
        backend = Backend::console;
    } else if (any || request == Request::bell) {
        backend = Backend::bell;
    } else {
        backend = Backend::off;
    }
    // Only these two have something to close. The decided check above keeps the handler from being
    // registered twice.
    if (backend == Backend::alsa || backend == Backend::console) std::atexit(close_at_exit);
    return backend;
}

Backend chosen() { return backend; }

void tone_on(int frequency_hz) {
    switch (backend) {
    case Backend::alsa: alsa_tone_on(frequency_hz); break;
    case Backend::console: console_tone_on(frequency_hz); break;
    case Backend::bell: ring_bell(); break;
    case Backend::off: break;
    }
}

void tone_off() {
    switch (backend) {
    case Backend::alsa: alsa_tone_off(); break;
    case Backend::console: console_tone_off(); break;
    case Backend::bell:
    case Backend::off: break;
    }
}

void close_backend() {
    switch (backend) {
    case Backend::alsa: alsa_close(); break;
    case Backend::console: console_close(); break;
    case Backend::bell:
    case Backend::off: break;
    }
    backend = Backend::off;
}

}  // namespace sound

namespace platform {

void speaker_tone_on(int frequency_hz) {
    sound::choose(sound::parse_request(std::getenv("LAPO_SOUND")), alsa_device_from_environment());
    sound::tone_on(frequency_hz);
}

// Before the first beep no generator is open, and none is opened to be silent.
void speaker_tone_off() { sound::tone_off(); }

}  // namespace platform
