/*
 * Gives a C interface over one PlayerSession at a time: the caller names a file and optionally its
 * probed length, opens it, then starts, pauses, seeks and reads the position or volume, and these
 * playback calls return -1 when no session is current. Settings that outlive a session live in a
 * function-static Library under its mutex. Each call copies the session's shared_ptr under the
 * mutex and uses it after releasing, and every Shutdown runs outside the lock.
 */
#include "Plavo.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "FileNameText.h"
#include "GainEnvelope.h"
#include "PlayerSession.h"

using plavo::PlayerSession;

namespace {

constexpr int32_t kFullVolume = 65535;

// Held atomically so Plavo_Initialize can replace a callback while another thread reads it,
// without the library mutex.
std::atomic<PlavoEndCallback> g_onEnd{nullptr};
std::atomic<PlavoNotifyCallback> g_onNotify{nullptr};

// Given to every session as its end callback; it loads the callback at call time, so a later
// Plavo_Initialize also reaches sessions already open, and a null callback is skipped.
void NotifyEnd() {
    if (PlavoEndCallback callback = g_onEnd.load()) callback();
}

// The library's state. The mutex guards only the hand-over of the session
// pointer and the file name: a session is shut down (its thread joined) after
// the mutex is released, so an end callback that calls back into the library
// can never wait on a caller that waits for that callback's thread.
struct Library {
    std::mutex mutex;
    std::shared_ptr<PlayerSession> session;
    std::string fileName;
    bool fileNameValid = false;
    int64_t fileLengthUs = 0;  // the caller's probe of the named file; 0: unknown
    std::string lastError;     // why the last Plavo_Open failed
    int32_t volume = kFullVolume;
    std::wstring tag;

    // The session is swapped out under the lock and shut down after it, as everywhere else here.
    ~Library() {
        std::shared_ptr<PlayerSession> last;
        {
            std::lock_guard lock(mutex);
            last.swap(session);
        }
        if (last) last->Shutdown();
    }
};

Library& Lib() {
    static Library library;
    return library;
}

std::shared_ptr<PlayerSession> CurrentSession() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    return lib.session;
}

// Detaches the session so later calls see none; the caller must shut it down.
std::shared_ptr<PlayerSession> TakeSession() {
    Library& lib = Lib();
    std::shared_ptr<PlayerSession> taken;
    std::lock_guard lock(lib.mutex);
    taken.swap(lib.session);
    return taken;
}

// Runs `action` on the open file's session: 0, or -1 when no file is open.
int32_t WithSession(void (PlayerSession::*action)()) {
    const auto session = CurrentSession();
    if (!session) return -1;
    (session.get()->*action)();
    return 0;
}

// Writes what `read` gives for the open file's session to `out` (when given):
// 0, or -1 and a zero value when no file is open.
template <class T, class Getter>
int32_t ReadSession(Getter read, T* out) {
    const auto session = CurrentSession();
    if (out) *out = session ? static_cast<T>((session.get()->*read)()) : T{};
    return session ? 0 : -1;
}

}  // namespace

extern "C" {

int32_t Plavo_Initialize(PlavoEndCallback onEnd, PlavoNotifyCallback onNotify, const wchar_t* tag) {
    g_onEnd.store(onEnd);
    g_onNotify.store(onNotify);
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.tag = tag ? std::wstring(tag) : std::wstring();
    return 0;
}

int32_t Plavo_SetFileName(const wchar_t* path) {
    std::string utf8;
    // An empty result also counts as invalid, so Plavo_Open reports that no valid file name was
    // given.
    const bool valid = plavo::WideToFileName(path, utf8) && !utf8.empty();
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.fileName = valid ? utf8 : std::string();
    lib.fileNameValid = valid;
    // A new name drops the length probed for the previous one, so Plavo_SetFileLength must come
    // after this call.
    lib.fileLengthUs = 0;
    return valid ? 0 : -1;
}

int32_t Plavo_SetFileLength(int64_t microseconds) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // Negative lengths are stored as 0, the value for unknown.
    lib.fileLengthUs = std::max<int64_t>(microseconds, 0);
    return 0;
}

int32_t Plavo_Open(void) {
    // The old session is shut down first and outside the lock, so its thread has ended before the
    // new file is opened.
    if (auto previous = TakeSession()) previous->Shutdown();
    Library& lib = Lib();
    std::string path;
    int32_t volume;
    int64_t lengthUs;
    {
        std::lock_guard lock(lib.mutex);
        if (!lib.fileNameValid) {
            lib.lastError = "no valid file name given";
            return -1;
        }
        // Copied under the lock so that PlayerSession::Open can run without holding the mutex.
        path = lib.fileName;
        volume = lib.volume;
        lengthUs = lib.fileLengthUs;
    }
    std::string error;
    std::shared_ptr<PlayerSession> opened =
        PlayerSession::Open(path, lengthUs, volume, &NotifyEnd, error);
    std::shared_ptr<PlayerSession> displaced;
    {
        std::lock_guard lock(lib.mutex);
        // Set on success too, so a successful open replaces the previous failure's text with this
        // open's error string.
        lib.lastError = error;
        if (!opened) return -1;
        displaced.swap(lib.session);
        lib.session = opened;
    }
    // Another thread opened a file meanwhile; the last open wins.
    if (displaced) displaced->Shutdown();
    return 0;
}

int32_t Plavo_GetMideaType(int32_t* kind, int32_t* channels) {
    const auto session = CurrentSession();
    if (kind) *kind = session ? (session->Info().hasVideo ? 2 : 1) : 0;
    if (channels) *channels = session ? session->Info().channels : 0;
    return session ? 0 : -1;
}

int32_t Plavo_HasAudioDevice(int32_t* present) {
    const auto session = CurrentSession();
    if (present) *present = session && session->HasAudioDevice() ? 1 : 0;
    return session ? 0 : -1;
}

int32_t Plavo_Start(void) {
    return WithSession(&PlayerSession::Start);
}

int32_t Plavo_StartUntil(double stopSeconds) {
    const auto session = CurrentSession();
    if (!session) return -1;
    session->StartUntil(stopSeconds);
    return 0;
}

int32_t Plavo_PlayClip(double startSeconds, double stopSeconds, const PlavoFades* fades) {
    const auto session = CurrentSession();
    if (!session) return -1;
    FadeSeconds seconds;
    // Without a fades struct only the curve is chosen; the other fade settings keep FadeSeconds's
    // defaults.
    seconds.curve = FadeCurve::Cosine;
    if (fades != nullptr) {
        seconds.in = fades->inSeconds;
        seconds.out = fades->outSeconds;
        seconds.curve = fades->curve == PLAVO_FADE_LINEAR ? FadeCurve::Linear : FadeCurve::Cosine;
        seconds.clickGuard = fades->clickGuard != 0;
    }
    session->PlayClip(startSeconds, stopSeconds, seconds);
    return 0;
}

int32_t Plavo_Pause(void) {
    return WithSession(&PlayerSession::Pause);
}

int32_t Plavo_Stop(void) {
    return WithSession(&PlayerSession::Stop);
}

int32_t Plavo_Close(void) {
    const auto session = TakeSession();
    if (!session) return -1;
    session->Shutdown();
    return 0;
}

int32_t Plavo_GetPos(float* fraction) {
    const auto session = CurrentSession();
    float value = 0.0f;
    // A zero duration yields 0 rather than a division; 30 s into a 120 s file gives 0.25, and a
    // position past the end is held at 1.
    if (session && session->DurationSeconds() > 0.0) {
        value = static_cast<float>(
            std::clamp(session->PositionSeconds() / session->DurationSeconds(), 0.0, 1.0));
    }
    if (fraction) *fraction = value;
    return session ? 0 : -1;
}

int32_t Plavo_SetPos(float fraction) {
    const auto session = CurrentSession();
    if (!session) return -1;
    // Negative and NaN fractions fail the test and seek to 0; values above 1 are capped at the
    // end.
    const double clamped = fraction >= 0.0f ? std::min(static_cast<double>(fraction), 1.0) : 0.0;
    session->SeekSeconds(clamped * session->DurationSeconds());
    return 0;
}

int32_t Plavo_GetCurrentPosition(double* seconds) {
    return ReadSession(&PlayerSession::PositionSeconds, seconds);
}

int32_t Plavo_SetCurrentPosition(double seconds) {
    const auto session = CurrentSession();
    if (!session) return -1;
    session->SeekSeconds(seconds);
    return 0;
}

int32_t Plavo_GetDuration(double* seconds) {
    return ReadSession(&PlayerSession::DurationSeconds, seconds);
}

int32_t Plavo_GetVolume(int32_t* volume) {
    return ReadSession(&PlayerSession::Volume, volume);
}

int32_t Plavo_SetVolume(int32_t volume) {
    const auto session = CurrentSession();
    if (!session) return -1;
    const int32_t clamped = std::clamp(volume, 0, kFullVolume);
    session->SetVolume(clamped);
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // Remembered so the next Plavo_Open starts at this volume; without a session the call fails
    // before storing it.
    lib.volume = clamped;
    return 0;
}

}  // extern "C"

int32_t Plavo_GetLastError(char* text, int32_t size) {
    if (text == nullptr || size <= 0) return -1;
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // Copies at most size - 1 bytes and always terminates: with size 4 and the error "no valid
    // file name given", text becomes "no ". With no error it writes an empty string and returns
    // -1.
    const size_t count = std::min(lib.lastError.size(), static_cast<size_t>(size) - 1);
    lib.lastError.copy(text, count);
    text[count] = '\0';
    return lib.lastError.empty() ? -1 : 0;
}
