#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

// The tags an output takes over from its input (title, artist, copyright,
// comment, album, date, track, genre), looked up on the container and then
// on the audio stream (Ogg keeps them there). One list for every kind of cut.
void CopyUsualTags(const AVFormatContext* input, const AVStream* inputAudio, AVDictionary** into);
