#pragma once

#include <cstdint>
#include <string>

// The gain envelope of a piece of audio: a fade in over its first samples, a
// fade out over its last. The renderer, the encoding paths and the preview
// player all shape samples through these functions, so that what is heard
// is what is written. A crossfade between two neighbours is the first one's
// fade out and the second one's fade in over the same samples, laid over
// each other; with the cosine curve their powers add up to one.

enum class FadeCurve { Linear, Cosine };

// Fades as the user gives them, in seconds (0 = none).
struct FadeSeconds {
    double in = 0.0;
    double out = 0.0;
    FadeCurve curve = FadeCurve::Cosine;
    // A few milliseconds of fade at each edge, only to take the clicks away;
    // a longer fade wins.
    bool clickGuard = false;
};

constexpr double kClickGuardSeconds = 0.005;

// Fades in samples of one rate.
struct Fades {
    int64_t in = 0;
    int64_t out = 0;
    FadeCurve curve = FadeCurve::Cosine;

    bool Any() const { return in > 0 || out > 0; }
};

// The seconds at `rate`, by the same rounding as every other time.
Fades FadesAtRate(const FadeSeconds& seconds, int rate);

// The rising curve at `t` in [0, 1].
double CurveGain(FadeCurve curve, double t);

// The gain of sample `position` (0 = the first) of a piece `length` samples
// long. Outside the piece: 0 on a side with a fade, 1 on a side without.
float FadeGain(const Fades& fades, int64_t position, int64_t length);

// Multiplies `frames` interleaved frames of `channels` channels, the first
// one being sample `position` of the piece, by the envelope.
void ApplyFades(const Fades& fades, int64_t length, int64_t position, float* samples,
                int64_t frames, int channels);

// Why fades of `fades` seconds cannot shape a clip `clipSeconds` long; empty
// when they can.
std::string FadeProblem(const FadeSeconds& fades, double clipSeconds);

// Why a crossfade of `seconds` cannot join two neighbours whose shorter one
// is `shorterSeconds` long (< 0: not known); empty when it can.
std::string CrossfadeProblem(double seconds, double shorterSeconds);
