#include "PreviewController.h"

#include <QFileInfo>
#include <algorithm>
#include <mutex>
#include <string>

#include "Plavo.h"
#include "TimeCode.h"

namespace {

QString TimeText(int32_t ms) {
    return QString::fromStdString(FormatTimeCode(ms));
}

// The player's end callback carries no user data: it reaches the controller
// that installed it through this one guarded pointer, and only posts.
struct EndBridge {
    std::mutex mutex;
    PreviewController* target = nullptr;
};

EndBridge& Bridge() {
    static EndBridge bridge;
    return bridge;
}

}  // namespace

// Runs on the player's thread.
static void PostPlayerEnd() {
    EndBridge& bridge = Bridge();
    std::lock_guard lock(bridge.mutex);
    if (bridge.target != nullptr) {
        QMetaObject::invokeMethod(bridge.target, "OnPlayerFinished", Qt::QueuedConnection);
    }
}

PreviewController::PreviewController(QObject* parent) : QObject(parent) {
    m_poll.setInterval(kPollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &PreviewController::Poll);
    {
        std::lock_guard lock(Bridge().mutex);
        Bridge().target = this;
    }
    Plavo_Initialize(&PostPlayerEnd, nullptr, L"Zorvani2026");
}

PreviewController::~PreviewController() {
    {
        std::lock_guard lock(Bridge().mutex);
        if (Bridge().target == this) Bridge().target = nullptr;
    }
    // Releases the audio device whichever way the window ended; m_player's
    // destructor then runs this before the thread ends.
    if (m_playerOpen) m_player.Post([] { Plavo_Close(); });
}

void PreviewController::Load(const QString& path, int32_t durationMs) {
    Stop();
    m_file = path;
    m_durationMs = std::max<int32_t>(0, durationMs);
    m_startMs = 0;
    m_endMs = m_durationMs;
    emit fileChanged(m_file, m_durationMs);
    emit pointsChanged(m_startMs, m_endMs);
}

void PreviewController::Unload() {
    Load(QString(), 0);
}

void PreviewController::CallPlayer(std::function<void()> call) {
    ++m_pendingCalls;
    m_player.Post([this, call = std::move(call)] {
        call();
        QMetaObject::invokeMethod(
            this, [this] { --m_pendingCalls; }, Qt::QueuedConnection);
    });
}

void PreviewController::OpenPlayer() {
    if (m_playerOpen) return;
    m_playerOpen = true;
    const int serial = ++m_openSerial;
    const std::wstring widePath = m_file.toStdWString();
    // The length the probe measured: the player need not read a long file
    // through to count it again.
    const int64_t lengthUs = int64_t{m_durationMs} * 1000;
    CallPlayer([this, serial, widePath, lengthUs] {
        const bool opened = Plavo_SetFileName(widePath.c_str()) == 0 &&
                            Plavo_SetFileLength(lengthUs) == 0 && Plavo_Open() == 0;
        int32_t hasDevice = 1;
        if (opened) Plavo_HasAudioDevice(&hasDevice);
        QMetaObject::invokeMethod(
            this, [this, serial, opened, hasDevice] { OnPlayerOpened(serial, opened, hasDevice); },
            Qt::QueuedConnection);
    });
}

void PreviewController::OnPlayerOpened(int serial, bool opened, bool hasDevice) {
    // An answer for a player closed or opened again meanwhile changes nothing.
    if (serial != m_openSerial || !m_playerOpen) return;
    if (!opened) {
        m_playerOpen = false;
        Stop();
        emit notice(
            QStringLiteral("The preview cannot play %1.").arg(QFileInfo(m_file).fileName()));
        return;
    }
    if (!hasDevice && !m_toldNoDevice) {
        m_toldNoDevice = true;
        emit notice(QStringLiteral("No audio device could be opened: the preview plays silently."));
    }
}

void PreviewController::StartPolling() {
    if (!m_poll.isActive()) m_poll.start();
}

void PreviewController::PlayPause() {
    if (!hasFile()) return;
    if (m_state == PlayState::Playing) {
        CallPlayer([] { Plavo_Pause(); });
        SetState(PlayState::Paused);
        return;
    }
    OpenPlayer();
    // Play always plays on to the end of the file.
    m_clipPlaying = false;
    CallPlayer([] { Plavo_Start(); });
    StartPolling();
    SetState(PlayState::Playing);
}

void PreviewController::Stop() {
    m_clipPlaying = false;
    m_poll.stop();
    if (m_playerOpen) {
        CallPlayer([] { Plavo_Close(); });
        m_playerOpen = false;
    }
    SetPosition(0);
    SetState(PlayState::Stopped);
}

void PreviewController::PlayClip() {
    if (!hasFile()) return;
    OpenPlayer();
    // Both points by the rule a cut maps them with, so the clip heard is the
    // clip written.
    const double start = MsToEngineSeconds(m_startMs);
    const double stop = MsToEngineSeconds(m_endMs);
    PlavoFades fades{};
    fades.inSeconds = m_fades.in;
    fades.outSeconds = m_fades.out;
    fades.curve = m_fades.curve == FadeCurve::Linear ? PLAVO_FADE_LINEAR : PLAVO_FADE_COSINE;
    fades.clickGuard = m_fades.clickGuard ? 1 : 0;
    CallPlayer([start, stop, fades] { Plavo_PlayClip(start, stop, &fades); });
    m_clipPlaying = true;
    SetPosition(m_startMs);
    StartPolling();
    SetState(PlayState::Playing);
}

void PreviewController::SeekTo(int32_t ms) {
    if (!m_playerOpen) return;
    m_clipPlaying = false;
    const double seconds = MsToPlayerSeconds(ms);
    CallPlayer([seconds] {
        Plavo_Pause();
        Plavo_SetCurrentPosition(seconds);
        Plavo_Start();
    });
    SetPosition(ms);
    StartPolling();
    SetState(PlayState::Playing);
}

void PreviewController::PlayFrom(int32_t ms) {
    if (!hasFile()) return;
    // The open is queued on the player's thread before the seek.
    OpenPlayer();
    SeekTo(std::clamp(ms, 0, m_durationMs));
}

void PreviewController::SeekBy(int32_t deltaMs) {
    if (!m_playerOpen) return;
    const int64_t target = int64_t(m_positionMs) + deltaMs;
    SeekTo(int32_t(std::clamp<int64_t>(target, 0, m_durationMs)));
}

bool PreviewController::SetStartAtPosition() {
    if (!hasFile()) return false;
    if (m_positionMs >= m_endMs) {
        emit notice(QStringLiteral("The start point must come before the end point (%1).")
                        .arg(TimeText(m_endMs)));
        return false;
    }
    SetPoints(m_positionMs, m_endMs);
    return true;
}

bool PreviewController::SetEndAtPosition() {
    if (!hasFile()) return false;
    if (m_positionMs <= m_startMs) {
        emit notice(QStringLiteral("The end point must come after the start point (%1).")
                        .arg(TimeText(m_startMs)));
        return false;
    }
    SetPoints(m_startMs, m_positionMs);
    return true;
}

void PreviewController::SetStart(int32_t ms) {
    SetPoints(ms, m_endMs);
}

void PreviewController::SetEnd(int32_t ms) {
    SetPoints(m_startMs, ms);
}

QString PreviewController::RangeProblem() const {
    if (!hasFile()) return QStringLiteral("Add file first!");
    if (m_endMs <= m_startMs) {
        return QStringLiteral(
                   "The clip is empty: the end point (%1) must come after the start "
                   "point (%2).")
            .arg(TimeText(m_endMs), TimeText(m_startMs));
    }
    if (m_startMs >= m_durationMs) {
        return QStringLiteral(
                   "The clip is empty: the start point (%1) lies at or past the end of "
                   "the file (%2).")
            .arg(TimeText(m_startMs), TimeText(m_durationMs));
    }
    return QString();
}

void PreviewController::Poll() {
    // While calls are on their way the player's position is the one before
    // them: the position asked for stays shown until they have run.
    if (!m_playerOpen || m_pendingCalls > 0) return;
    double seconds = 0.0;
    if (Plavo_GetCurrentPosition(&seconds) != 0) return;
    SetPosition(PlayerSecondsToMs(seconds));
}

void PreviewController::OnPlayerFinished() {
    // A notice from a file that has been stopped meanwhile changes nothing,
    // nor one from before a command still on its way (a new clip, a seek).
    if (m_state != PlayState::Stopped && m_pendingCalls == 0) Stop();
}

void PreviewController::SetState(PlayState state) {
    if (state == m_state) return;
    m_state = state;
    emit stateChanged(state);
}

void PreviewController::SetPosition(int32_t ms) {
    if (ms == m_positionMs) return;
    m_positionMs = ms;
    emit positionChanged(ms);
}

void PreviewController::SetPoints(int32_t startMs, int32_t endMs) {
    if (startMs == m_startMs && endMs == m_endMs) return;
    m_startMs = startMs;
    m_endMs = endMs;
    emit pointsChanged(startMs, endMs);
}
