/*
 * Turns fades given in seconds into sample counts and shapes samples with them, and checks fades
 * and crossfades against clip lengths. FadesAtRate rounds once for a rate; FadeGain multiplies the
 * fade-in and fade-out curves from CurveGain for one sample; ApplyFades calls it only for frames
 * inside a fade.
 */
#include "GainEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// The nearest whole number of samples.
int64_t SecondsToSamples(double seconds, int rate) {
    // A negative, zero or NaN time, or a rate of zero or less, gives no samples; otherwise it
    // rounds to nearest, so 0.005 s at 48000 Hz gives 240.
    if (!(seconds > 0) || rate <= 0) return 0;
    return int64_t(std::llround(seconds * rate));
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

}  // namespace

Fades FadesAtRate(const FadeSeconds& seconds, int rate) {
    // With the guard on, a shorter fade is raised to it: a fade in of 0 at 48000 Hz becomes 240
    // samples.
    const double guard = seconds.clickGuard ? kClickGuardSeconds : 0.0;
    return Fades{SecondsToSamples(std::max(seconds.in, guard), rate),
                 SecondsToSamples(std::max(seconds.out, guard), rate), seconds.curve};
}

double CurveGain(FadeCurve curve, double t) {
    // At t = 0.5 the cosine curve gives about 0.707 where the linear one gives 0.5.
    t = std::clamp(t, 0.0, 1.0);
    // Equal power: a fade out and a fade in over the same samples keep the
    // sum of their squares at one.
    return curve == FadeCurve::Cosine ? std::sin(t * std::numbers::pi / 2) : t;
}

float FadeGain(const Fades& fades, int64_t position, int64_t length) {
    if (position < 0) return fades.in > 0 ? 0.0f : 1.0f;
    if (position >= length) return fades.out > 0 ? 0.0f : 1.0f;
    double gain = 1.0;
    // Each sample is weighed at its middle, so that a fade in and the fade
    // out laid over it are mirror images.
    if (position < fades.in) gain *= CurveGain(fades.curve, (double(position) + 0.5) / fades.in);
    // With fades of 4 over 10 samples, sample 0 weighs t = 0.125 in and sample 9 (fromEnd 1) t =
    // 0.125 out; where both fades cover a sample, their gains multiply.
    const int64_t fromEnd = length - position;
    if (fromEnd <= fades.out) gain *= CurveGain(fades.curve, (double(fromEnd) - 0.5) / fades.out);
    return float(gain);
}

void ApplyFades(const Fades& fades, int64_t length, int64_t position, float* samples,
                int64_t frames, int channels) {
    if (!fades.Any()) return;
    for (int64_t i = 0; i < frames; ++i) {
        const int64_t at = position + i;
        // Frames clear of both fades keep gain 1 and are skipped; positions before 0 or past the
        // end still go to FadeGain.
        if (at >= 0 && at >= fades.in && at < length - fades.out) continue;
        const float gain = FadeGain(fades, at, length);
        for (int c = 0; c < channels; ++c) samples[i * channels + c] *= gain;
    }
}

std::string FadeProblem(const FadeSeconds& fades, double clipSeconds) {
    // NaN and infinity count as negative; the length checks run only when clipSeconds is above 0,
    // and the sum check refuses in = 3, out = 2 on a 4 s clip.
    if (!std::isfinite(fades.in) || fades.in < 0) return "the fade in is negative";
    if (!std::isfinite(fades.out) || fades.out < 0) return "the fade out is negative";
    if (clipSeconds > 0 && fades.in > clipSeconds)
        return "the fade in (" + Seconds(fades.in) + ") is longer than the clip (" +
               Seconds(clipSeconds) + ")";
    if (clipSeconds > 0 && fades.out > clipSeconds)
        return "the fade out (" + Seconds(fades.out) + ") is longer than the clip (" +
               Seconds(clipSeconds) + ")";
    if (clipSeconds > 0 && fades.in + fades.out > clipSeconds)
        return "the fade in and the fade out overlap: together " + Seconds(fades.in + fades.out) +
               ", the clip " + Seconds(clipSeconds);
    return {};
}

std::string CrossfadeProblem(double seconds, double shorterSeconds) {
    if (!std::isfinite(seconds) || seconds < 0) return "the crossfade is negative";
    // A negative shorterSeconds means unknown and skips this check.
    if (shorterSeconds >= 0 && seconds > shorterSeconds)
        return "the crossfade (" + Seconds(seconds) + ") is longer than the shorter file (" +
               Seconds(shorterSeconds) + ")";
    return {};
}
