#pragma once

// The preview player: a small C interface over FFmpeg (demux, decode, resample)
// and an SDL2 audio device. One file is open at a time. Decoding runs on a
// thread of the library's own; the SDL audio callback only drains a ring of
// decoded audio and never blocks or calls user code.
//
// Every function may be called at any time and from any thread. While no file
// is open, calls do nothing: setters return -1 and getters store 0 and return
// -1. Every other result is 0 on success and -1 on failure.

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define PLAVO_API __attribute__((visibility("default")))
#else
#define PLAVO_API
#endif

// Called once each time playback of the open file reaches its end, from the
// library's own thread, with no library lock held. It may call any Plavo_
// function, but a window should rather post itself a message and return.
typedef void (*PlavoEndCallback)(void);
// Accepted for compatibility; the library never calls it.
typedef void (*PlavoNotifyCallback)(int32_t value);

// Stores the callbacks (either may be null) and the caller's tag. May be called
// again to replace them.
PLAVO_API int32_t Plavo_Initialize(PlavoEndCallback onEnd, PlavoNotifyCallback onNotify,
                                   const wchar_t* tag);

// Names the file for the next Plavo_Open (converted to UTF-8 inside) and
// forgets any length given with Plavo_SetFileLength.
PLAVO_API int32_t Plavo_SetFileName(const wchar_t* path);

// The length of the named file's audio in microseconds, as a probe of it
// measured. Plavo_Open then takes it instead of counting the file itself,
// which for a long MP3 means reading all of it. 0 or less: Plavo_Open counts.
PLAVO_API int32_t Plavo_SetFileLength(int64_t microseconds);

// Closes any open file, then opens the named one paused at its start. Returns
// -1 when the file cannot be opened or holds no decodable audio; 0 on success
// (also without an audio device: see Plavo_HasAudioDevice).
PLAVO_API int32_t Plavo_Open(void);

// Why the last Plavo_Open failed, in English and UTF-8 ("a named pipe, not a
// regular file", "no audio stream"), copied into
// `text` (at most size - 1 bytes and a terminating 0). Returns -1 and an empty
// text when the last open succeeded.
PLAVO_API int32_t Plavo_GetLastError(char* text, int32_t size);

// `kind`: 1 for a file with audio only, 2 when it also holds a video stream;
// `channels`: the audio stream's channel count.
PLAVO_API int32_t Plavo_GetMideaType(int32_t* kind, int32_t* channels);

// Plays from the current position to the end of the file; after the end was
// reached, from the start.
PLAVO_API int32_t Plavo_Start(void);
// Plays from the current position like Plavo_Start, but ends by itself at
// `stopSeconds`: the last sample heard is the one before the sample that time
// falls on, by the rule a cut maps its end point with (round(seconds x rate),
// halves up), so the preview of a range is exactly what a cut of it writes.
// The end is then reported as the end of the file is. Plavo_Start and
// Plavo_Stop drop the stop position.
PLAVO_API int32_t Plavo_StartUntil(double stopSeconds);
// The fades Plavo_PlayClip shapes a clip with.
typedef struct PlavoFades {
    double inSeconds;    // fade in over the clip's first seconds (0: none)
    double outSeconds;   // fade out over its last seconds (0: none)
    int32_t curve;       // PLAVO_FADE_COSINE (equal power) or PLAVO_FADE_LINEAR
    int32_t clickGuard;  // 1: at least a 5 ms fade at each edge
} PlavoFades;
#define PLAVO_FADE_LINEAR 0
#define PLAVO_FADE_COSINE 1
// Plays the clip from `startSeconds` to `stopSeconds` (each mapped to a sample
// as Plavo_SetCurrentPosition and Plavo_StartUntil map them) in one step,
// shaped by `fades` (null: none) through the envelope a cut writes: positions
// count from the clip's first sample, the fade lengths are taken at the
// player's rate. The end is reported as Plavo_StartUntil's is. Plavo_Start,
// Plavo_StartUntil, Plavo_Stop and a seek drop the fades.
PLAVO_API int32_t Plavo_PlayClip(double startSeconds, double stopSeconds, const PlavoFades* fades);
// Holds playback at the current position.
PLAVO_API int32_t Plavo_Pause(void);
// Stops playback and rewinds to the start; the file stays open.
PLAVO_API int32_t Plavo_Stop(void);
// Releases the file and the audio device. Never waits for an end callback
// that is running: its thread finishes by itself.
PLAVO_API int32_t Plavo_Close(void);

// Position as a fraction 0..1 of the duration.
PLAVO_API int32_t Plavo_GetPos(float* fraction);
PLAVO_API int32_t Plavo_SetPos(float fraction);

// Position in seconds.
PLAVO_API int32_t Plavo_GetCurrentPosition(double* seconds);
PLAVO_API int32_t Plavo_SetCurrentPosition(double seconds);

// 1 when the open file plays on an audio device, 0 when no device could be
// opened and playback runs on a silent clock at real-time speed.
PLAVO_API int32_t Plavo_HasAudioDevice(int32_t* present);

// Duration of the open file in seconds.
PLAVO_API int32_t Plavo_GetDuration(double* seconds);

// Volume 0..65535 (65535 plays the file as it is); kept for later files.
PLAVO_API int32_t Plavo_GetVolume(int32_t* volume);
PLAVO_API int32_t Plavo_SetVolume(int32_t volume);

#ifdef __cplusplus
}
#endif
