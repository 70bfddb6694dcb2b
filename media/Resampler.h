#pragma once

#include <string>

#include "FFmpegPtr.h"

// No real recording goes beyond this; a damaged header can claim billions of
// samples a second, and setting up a conversion for that alone takes seconds
// and gigabytes. Such input is refused.
inline constexpr int kHighestInputRate = 768000;

// False, with the reason in `error`, for a rate no conversion is set up for.
bool UsableInputRate(int rate, std::string& error);

// The layout to convert from: `given` itself, or the default layout for its
// channel count when the container only tells the count (WAV and others),
// since the resampler needs a real layout to mix channels down.
void UsableLayout(const AVChannelLayout& given, AVChannelLayout& out);

// A ready resampler from the input's layout (a usable one, see above), sample
// format and rate to the output's; null with the reason in `error`.
ResamplerPtr MakeResampler(const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate,
                           const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate,
                           std::string& error);
