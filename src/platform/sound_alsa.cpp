// Tones through ALSA: a small audio thread plays a square wave while a tone
// is on. Writes are paced by the clock, a few milliseconds ahead of it, since
// some devices (null, file) never block; a stop drops what is still queued.
#include "platform/sound.hpp"

#if LAPO_HAVE_ALSA

#include <alsa/asoundlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned wanted_rate = 48000;
constexpr unsigned wanted_period_us = 5000;  // a tone starts within one period
constexpr unsigned wanted_buffer_us = 20000;
constexpr int16_t amplitude = 8000;  // a square wave is loud: well below full scale

struct Audio {
    snd_pcm_t* pcm = nullptr;
    unsigned rate = 0;
    unsigned channels = 1;
    snd_pcm_uframes_t period = 0;
    std::vector<int16_t> samples;  // one period, interleaved
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by mutex: what the race wants to hear. Every tone_on is a new
    // tone, even at the frequency of the last one.
    int frequency = 0;
    unsigned tone_serial = 0;
    bool quit = false;
};

// Never destroyed: a thread still running at exit must not meet a destructor.
Audio& audio = *new Audio;

// ALSA prints its complaints on stderr, which is the screen.
void quiet(const char*, int, const char*, int, const char*, ...) {}

bool set_up(snd_pcm_t* pcm) {
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    if (snd_pcm_hw_params_any(pcm, hw) < 0) return false;
    if (snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) return false;
    if (snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) < 0) return false;
    unsigned channels = 1;
    if (snd_pcm_hw_params_set_channels_near(pcm, hw, &channels) < 0) return false;
    unsigned rate = wanted_rate;
    if (snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) < 0) return false;
    unsigned period_us = wanted_period_us;
    snd_pcm_hw_params_set_period_time_near(pcm, hw, &period_us, nullptr);
    unsigned buffer_us = wanted_buffer_us;
    snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer_us, nullptr);
    if (snd_pcm_hw_params(pcm, hw) < 0) return false;
    snd_pcm_uframes_t period = 0;
    snd_pcm_uframes_t buffer = 0;
    if (snd_pcm_hw_params_get_period_size(hw, &period, nullptr) < 0 || period == 0) return false;
    if (snd_pcm_hw_params_get_buffer_size(hw, &buffer) < 0 || buffer < period) return false;

    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    if (snd_pcm_sw_params_current(pcm, sw) < 0) return false;
    // Playing starts with the first period written, not with a full buffer.
    snd_pcm_sw_params_set_start_threshold(pcm, sw, period);
    snd_pcm_sw_params_set_avail_min(pcm, sw, period);
    if (snd_pcm_sw_params(pcm, sw) < 0) return false;

    audio.rate = rate;
    audio.channels = channels == 0 ? 1 : channels;
    audio.period = period;
    audio.samples.assign(period * audio.channels, 0);
    return true;
}

// Fills one period of the square wave; phase counts cycles, 0..1.
void fill_period(int frequency, double& phase) {
    double step = static_cast<double>(frequency) / audio.rate;
    size_t at = 0;
    for (snd_pcm_uframes_t frame = 0; frame < audio.period; ++frame) {
        int16_t value = phase < 0.5 ? amplitude : static_cast<int16_t>(-amplitude);
        for (unsigned c = 0; c < audio.channels; ++c) audio.samples[at++] = value;
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
    }
}

// True while the tone that started as serial is still wanted.
bool still_wanted(unsigned serial) {
    return !audio.quit && audio.frequency != 0 && audio.tone_serial == serial;
}

// Plays one tone until it is no longer wanted; the lock is held except while
// writing. Returns with the stream dropped.
void play(std::unique_lock<std::mutex>& lock) {
    int frequency = audio.frequency;
    unsigned serial = audio.tone_serial;
    snd_pcm_t* pcm = audio.pcm;
    const int64_t lead_frames = 2 * static_cast<int64_t>(audio.period);
    double phase = 0;
    int64_t written = 0;
    bool prepared = false;
    Clock::time_point start = Clock::now();
    while (still_wanted(serial)) {
        int64_t elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count() *
            audio.rate / 1000000;
        int64_t ahead = written - elapsed;
        if (ahead >= lead_frames) {
            // Sleep until one period has been played, or the tone changes.
            int64_t wait_us = (ahead - lead_frames + 1) * 1000000 / audio.rate + 1;
            audio.wake.wait_for(lock, std::chrono::microseconds(wait_us));
            continue;
        }
        lock.unlock();
        if (!prepared) {
            snd_pcm_prepare(pcm);
            prepared = true;
        }
        fill_period(frequency, phase);
        snd_pcm_sframes_t done = snd_pcm_writei(pcm, audio.samples.data(), audio.period);
        if (done == -EAGAIN) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (done < 0) {
            // An underrun or a suspended device: start over; a dead device
            // leaves the tone silent.
            if (snd_pcm_recover(pcm, static_cast<int>(done), 1) < 0) {
                lock.lock();
                break;
            }
            start = Clock::now();  // what was lost is not made up in a burst
            written = 0;
        } else {
            written += done;
        }
        lock.lock();
    }
    lock.unlock();
    if (prepared) snd_pcm_drop(pcm);
    lock.lock();
}

void run() {
    std::unique_lock<std::mutex> lock(audio.mutex);
    for (;;) {
        audio.wake.wait(lock, [] { return audio.quit || audio.frequency != 0; });
        if (audio.quit) return;
        play(lock);
        // A tone that ended on its own (a dead device) is not started again
        // until the race asks for a new one.
        if (audio.frequency != 0) {
            unsigned serial = audio.tone_serial;
            audio.wake.wait(lock, [serial] { return audio.quit || audio.tone_serial != serial; });
        }
    }
}

}  // namespace

namespace sound {

bool alsa_open(const char* device) {
    if (audio.pcm != nullptr) return true;
    snd_lib_error_set_handler(quiet);
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so that a busy device cannot stall the race.
    if (snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    if (!set_up(pcm)) {
        snd_pcm_close(pcm);
        return false;
    }
    audio.pcm = pcm;
    audio.frequency = 0;
    audio.quit = false;
    audio.thread = std::thread(run);
    return true;
}

void alsa_tone_on(int frequency_hz) {
    if (audio.pcm == nullptr || frequency_hz <= 0) return;
    {
        std::lock_guard<std::mutex> guard(audio.mutex);
        audio.frequency = frequency_hz;
        ++audio.tone_serial;
    }
    audio.wake.notify_one();
}

void alsa_tone_off() {
    if (audio.pcm == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(audio.mutex);
        audio.frequency = 0;
    }
    audio.wake.notify_one();
}

void alsa_close() {
    if (audio.pcm == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(audio.mutex);
        audio.quit = true;
        audio.frequency = 0;
    }
    audio.wake.notify_one();
    if (audio.thread.joinable()) audio.thread.join();
    snd_pcm_close(audio.pcm);
    audio.pcm = nullptr;
}

unsigned alsa_rate() { return audio.pcm != nullptr ? audio.rate : 0; }

}  // namespace sound

#else  // built without libasound

namespace sound {

bool alsa_open(const char*) { return false; }
void alsa_tone_on(int) {}
void alsa_tone_off() {}
void alsa_close() {}
unsigned alsa_rate() { return 0; }

}  // namespace sound

#endif
