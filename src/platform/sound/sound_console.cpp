// The Linux console's tone: KIOCSOUND on the virtual console the program runs
// on, or else the PC speaker's input device (EV_SND, SND_TONE). Either tone
// keeps sounding after the process has gone, so fatal signals stop it first.
#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

#include "platform/sound/sound.hpp"

namespace {

// Sounds a tone through one descriptor, device_fd, with kind telling which of two protocols it
// speaks. console_open tries the standard descriptors first, then the input devices, and sets both
// values before chain_signals installs the handler. console_tone_on sends the frequency in that
// protocol; silence ends the tone for console_tone_off, console_close and on_signal alike. While
// kind is none, tone calls do nothing.
enum class Kind { none, virtual_console, input_device };

// Read by the signal handler, so plain values only.
volatile sig_atomic_t kind = 0;
volatile sig_atomic_t device_fd = -1;
bool own_fd = false;  // opened here, closed at the end

constexpr int kiocsound_clock = 1193180;  // the PC timer's input frequency

bool is_virtual_console(int fd) {
    int mode = 0;
    // KDGETMODE fails on a terminal emulator's pty, which isatty accepts. The KIOCSOUND of 0 shows
    // that the tone call is allowed here, and makes no sound.
    return ioctl(fd, KDGETMODE, &mode) == 0 && ioctl(fd, KIOCSOUND, 0) == 0;
}

// Async-signal-safe.
void silence(int fd, int how) {
    if (fd < 0) return;
    if (how == static_cast<int>(Kind::virtual_console)) {
        ioctl(fd, KIOCSOUND, 0);
    } else if (how == static_cast<int>(Kind::input_device)) {
        input_event event{};
        event.type = EV_SND;
        event.code = SND_TONE;
        event.value = 0;
        ssize_t ignored = write(fd, &event, sizeof event);
        (void)ignored;
    }
}

bool has_tone(int fd) {
    // One bit per sound code, rounded up to whole words: with 64-bit longs and SND_MAX at 7, (7 +
    // 64) / 64 gives one word, and SND_TONE, 2, is bit 2 of it.
    unsigned long bits[(SND_MAX + 8 * sizeof(unsigned long)) / (8 * sizeof(unsigned long))] = {};
    if (ioctl(fd, EVIOCGBIT(EV_SND, sizeof bits), bits) < 0) return false;
    constexpr size_t word_bits = 8 * sizeof(unsigned long);
    return (bits[SND_TONE / word_bits] >> (SND_TONE % word_bits)) & 1;
}

int open_speaker_input() {
    for (int i = 0; i < 32; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/dev/input/event%d", i);
        int fd = open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (has_tone(fd)) return fd;
        close(fd);
    }
    return -1;
}

// The handlers that were there before ours; each signal is passed on to them.
constexpr int watched[] = {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int watched_count = sizeof watched / sizeof watched[0];
struct sigaction previous[watched_count];
bool chained = false;

void on_signal(int number, siginfo_t* info, void* context) {
    silence(device_fd, kind);
    for (int i = 0; i < watched_count; ++i) {
        if (watched[i] != number) continue;
        const struct sigaction& before = previous[i];
        if (before.sa_flags & SA_SIGINFO) {
            if (before.sa_sigaction != nullptr) before.sa_sigaction(number, info, context);
        } else if (before.sa_handler == SIG_DFL) {
            // The signal is blocked while its own handler runs, so the raise stays pending and the
            // default action strikes once on_signal returns.
            signal(number, SIG_DFL);
            raise(number);
        } else if (before.sa_handler != SIG_IGN && before.sa_handler != nullptr) {
            before.sa_handler(number);
        }
        return;
    }
}

void chain_signals() {
    // A second round would store on_signal as its own previous handler, and a signal would then
    // make it call itself without end. The handlers stay installed after console_close; silence
    // then returns at once, as device_fd is -1.
    if (chained) return;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_sigaction = on_signal;
    action.sa_flags = SA_SIGINFO;
    for (int i = 0; i < watched_count; ++i) sigaction(watched[i], &action, &previous[i]);
    chained = true;
}

}  // namespace

namespace sound {

bool console_open() {
    if (kind != static_cast<int>(Kind::none)) return true;
    for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
        if (isatty(fd) && is_virtual_console(fd)) {
            device_fd = fd;
            own_fd = false;
            kind = static_cast<int>(Kind::virtual_console);
            chain_signals();
            return true;
        }
    }
    int fd = open_speaker_input();
    if (fd < 0) return false;
    device_fd = fd;
    own_fd = true;
    kind = static_cast<int>(Kind::input_device);
    chain_signals();
    return true;
}

void console_tone_on(int frequency_hz) {
    if (frequency_hz <= 0) return;
    if (kind == static_cast<int>(Kind::virtual_console)) {
        // The ioctl takes a period in timer ticks, not hertz: 440 Hz gives 1193180 / 440 = 2711.
        ioctl(device_fd, KIOCSOUND, kiocsound_clock / frequency_hz);
    } else if (kind == static_cast<int>(Kind::input_device)) {
        input_event event{};
        event.type = EV_SND;
        event.code = SND_TONE;
        event.value = frequency_hz;
        ssize_t ignored = write(device_fd, &event, sizeof event);
        (void)ignored;
    }
}

void console_tone_off() { silence(device_fd, kind); }

void console_close() {
    silence(device_fd, kind);
    // Standard input or output used as the console stays open; only a descriptor from
    // open_speaker_input is closed.
    if (own_fd && device_fd >= 0) ::close(device_fd);
    own_fd = false;
    device_fd = -1;
    kind = static_cast<int>(Kind::none);
}

}  // namespace sound
