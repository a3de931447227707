// One tone of the ALSA backend as its audio thread writes it: the square
// wave, a period at a time, and when the next period is due. It knows no
// device, lock or clock: the thread gives it the steady clock, the tests a
// virtual one, so what a beep sounds like is checked without real time.
#pragma once

#include <cstdint>
#include <vector>

namespace sound {

class ToneRender {
public:
    static constexpr int16_t amplitude = 8000;  // a square wave is loud: well below full scale

    // A tone of frequency_hz at rate frames a second, channels interleaved,
    // its first period due at now_us.
    ToneRender(int frequency_hz, unsigned rate, unsigned channels, unsigned long period_frames,
               int64_t now_us);

    // Microseconds until the next period is due; 0 when it is due now. The
    // writes stay two periods ahead of the clock, since some devices (null,
    // file) never block.
    int64_t wait_us(int64_t now_us) const;
    // The next period of the wave, going on from the last frame written.
    const int16_t* period();
    unsigned long period_frames() const { return period_frames_; }
    // The device took this many frames of period(); fewer than a period go
    // on from where the device stopped taking them.
    void written(int64_t frames);
    // The device lost what was queued (an underrun, a suspend): writing goes
    // on from now, without a burst to make up for what was lost.
    void restart(int64_t now_us);

private:
    unsigned rate_;
    unsigned channels_;
    unsigned long period_frames_;
    unsigned step_;       // the frequency: the phase moves this much a frame
    unsigned phase_ = 0;  // 0 .. rate-1 through one cycle of the wave
    int64_t start_us_;
    int64_t written_ = 0;  // frames since start_us_
    std::vector<int16_t> samples_;
};

}  // namespace sound
