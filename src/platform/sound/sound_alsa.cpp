// Tones through ALSA: a small audio thread plays a square wave while a tone
// is on. Writes are paced by the clock, a few milliseconds ahead of it, since
// some devices (null, file) never block; a stop drops what is still queued.
#include <cstddef>

#include "platform/sound/sound.hpp"
#include "platform/sound/tone_render.hpp"

namespace sound {

ToneRender::ToneRender(int frequency_hz, unsigned rate, unsigned channels,
                       unsigned long period_frames, int64_t now_us)
    : rate_(rate == 0 ? 1 : rate),
      channels_(channels == 0 ? 1 : channels),
      period_frames_(period_frames),
      step_(frequency_hz > 0 ? static_cast<unsigned>(frequency_hz) % rate_ : 0),
      start_us_(now_us),
      samples_(period_frames * channels_, 0) {}

int64_t ToneRender::wait_us(int64_t now_us) const {
    const int64_t lead = 2 * static_cast<int64_t>(period_frames_);
    const int64_t elapsed = (now_us - start_us_) * rate_ / 1000000;
    const int64_t ahead = written_ - elapsed;
    if (ahead < lead) return 0;
    // Until one period has been played.
    return (ahead - lead + 1) * 1000000 / rate_ + 1;
}

// Integer phase: every half cycle is as long as the rate allows, across
// periods and partial writes alike.
const int16_t* ToneRender::period() {
    unsigned phase = phase_;
    size_t at = 0;
    for (unsigned long frame = 0; frame < period_frames_; ++frame) {
        const int16_t value =
            2 * static_cast<uint64_t>(phase) < rate_ ? amplitude : static_cast<int16_t>(-amplitude);
        for (unsigned c = 0; c < channels_; ++c) samples_[at++] = value;
        phase += step_;
        if (phase >= rate_) phase -= rate_;
    }
    return samples_.data();
}

void ToneRender::written(int64_t frames) {
    if (frames <= 0) return;
    written_ += frames;
    phase_ = static_cast<unsigned>(
        (phase_ + static_cast<uint64_t>(step_) * static_cast<uint64_t>(frames)) % rate_);
}

void ToneRender::restart(int64_t now_us) {
    start_us_ = now_us;
    written_ = 0;
}

}  // namespace sound

#if LAPO_HAVE_ALSA

#include <alsa/asoundlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned wanted_rate = 48000;
constexpr unsigned wanted_period_us = 5000;  // a tone starts within one period
constexpr unsigned wanted_buffer_us = 20000;

struct Audio {
    snd_pcm_t* pcm = nullptr;
    unsigned rate = 0;
    unsigned channels = 1;
    snd_pcm_uframes_t period = 0;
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
    return true;
}

// True while the tone that started as serial is still wanted.
bool still_wanted(unsigned serial) {
    return !audio.quit && audio.frequency != 0 && audio.tone_serial == serial;
}

int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

// Plays the tone of serial until it is no longer wanted; the lock is held
// except while writing. Returns with the stream dropped, false when the
// device gave up.
bool play(std::unique_lock<std::mutex>& lock, unsigned serial) {
    snd_pcm_t* pcm = audio.pcm;
    sound::ToneRender tone(audio.frequency, audio.rate, audio.channels, audio.period, now_us());
    bool prepared = false;
    bool dead = false;
    while (still_wanted(serial)) {
        int64_t wait = tone.wait_us(now_us());
        if (wait > 0) {
            // Until one period has been played, or the tone changes.
            audio.wake.wait_for(lock, std::chrono::microseconds(wait));
            continue;
        }
        lock.unlock();
        if (!prepared) {
            snd_pcm_prepare(pcm);
            prepared = true;
        }
        snd_pcm_sframes_t done = snd_pcm_writei(pcm, tone.period(), audio.period);
        if (done == -EAGAIN) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (done < 0) {
            // An underrun or a suspended device: start over; a dead device
            // leaves the tone silent.
            if (snd_pcm_recover(pcm, static_cast<int>(done), 1) < 0) {
                lock.lock();
                dead = true;
                break;
            }
            tone.restart(now_us());
        } else {
            tone.written(done);
        }
        lock.lock();
    }
    lock.unlock();
    if (prepared) snd_pcm_drop(pcm);
    lock.lock();
    return !dead;
}

void run() {
    std::unique_lock<std::mutex> lock(audio.mutex);
    for (;;) {
        audio.wake.wait(lock, [] { return audio.quit || audio.frequency != 0; });
        if (audio.quit) return;
        // A tone off and the next one on while this thread was held up is
        // the next tone, played at once. A tone the device gave up on is not
        // started again until the race asks for a new one.
        unsigned serial = audio.tone_serial;
        if (!play(lock, serial))
            audio.wake.wait(lock, [serial] { return audio.quit || audio.tone_serial != serial; });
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
