/*
 * Checks an input's rate and channel layout, then builds a libswresample context that converts
 * from the input's layout, format and rate to the output's. Any failure gives null, with a
 * readable reason in the caller's string.
 */
#include "Resampler.h"

#include <algorithm>

#include "MediaOpen.h"

bool UsableInputRate(int rate, std::string& error) {
    if (rate > 0 && rate <= kHighestInputRate) return true;
    error = "unsupported sample rate of " + std::to_string(rate) + " Hz";
    return false;
}

void UsableLayout(const AVChannelLayout& given, AVChannelLayout& out) {
    // An unspecified order, or a count of zero or less, gets the default layout for at least one
    // channel, so a count of zero becomes mono.
    if (given.order == AV_CHANNEL_ORDER_UNSPEC || given.nb_channels <= 0)
        av_channel_layout_default(&out, std::max(1, given.nb_channels));
    else
        av_channel_layout_copy(&out, &given);
}

ResamplerPtr MakeResampler(const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate,
                           const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate,
                           std::string& error) {
    if (inFormat == AV_SAMPLE_FMT_NONE) {
        error = "unknown sample format";
        return nullptr;
    }
    if (!UsableInputRate(inRate, error)) return nullptr;
    SwrContext* raw = nullptr;
    // FFmpeg only reads the layouts; its declaration predates const.
    int result =
        swr_alloc_set_opts2(&raw, const_cast<AVChannelLayout*>(&outLayout), outFormat, outRate,
                            const_cast<AVChannelLayout*>(&inLayout), inFormat, inRate, 0, nullptr);
    // The context is owned by `resampler` from here on, before the result is checked, so a context
    // that was allocated but failed swr_init goes with it when null is returned.
    ResamplerPtr resampler(raw);
    if (result >= 0) result = swr_init(raw);
    if (result < 0) {
        error = "cannot convert the audio: " + FFmpegErrorText(result);
        return nullptr;
    }
    return resampler;
}
