#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "GainEnvelope.h"
#include "PlayerThread.h"

// The cutter's preview: the one owner of the player library, the play state,
// the position poll, the loaded file with its duration, and the two points
// (start and end, in ms) the user chose on it.
//
// The points belong to the loaded file: loading another file resets them to
// the whole file, and nothing else does (stop, play, play clip, seeks and
// pauses keep them). The controller lives on the user-interface thread and
// never waits there for the player: every call that opens, seeks, starts or
// closes it runs in order on a player thread of its own, and what comes back
// (an open that failed, the end of playback) is posted here. The state is the
// one asked for at once, so the window follows a command without delay.
class PreviewController : public QObject {
    Q_OBJECT

public:
    enum class PlayState { Stopped, Playing, Paused };
    Q_ENUM(PlayState)

    static constexpr int kPollIntervalMs = 100;

    explicit PreviewController(QObject* parent = nullptr);
    ~PreviewController() override;
    PreviewController(const PreviewController&) = delete;
    PreviewController& operator=(const PreviewController&) = delete;

    // Makes `path`, `durationMs` long, the loaded file (stopped, points on the
    // whole file). Unload leaves no file and both points at 0.
    void Load(const QString& path, int32_t durationMs);
    void Unload();

    // Play starts (or resumes) playback, Pause holds it.
    void PlayPause();
    void Stop();
    // Plays from the start point; the player itself ends at the end point's
    // sample, the last one a cut of the range writes, and shapes the clip
    // with the fades, as a cut of it is shaped.
    void PlayClip();
    // The fades Play clip applies from now on (the cutter's boxes).
    void SetFades(const FadeSeconds& fades) { m_fades = fades; }
    const FadeSeconds& fades() const { return m_fades; }
    // Moves playback to `ms`; a seek always plays, also from the paused state.
    void SeekTo(int32_t ms);
    // Moves playback by `deltaMs` (negative: back), held within the file;
    // nothing while stopped.
    void SeekBy(int32_t deltaMs);
    // SeekTo from any state: a stopped preview opens the player and plays
    // from `ms` (held within the file).
    void PlayFrom(int32_t ms);

    // The Set Start / Set End commands: the point takes the playback position.
    // Refused (false, with a notice) when it would not lie before the end
    // point, or after the start point.
    bool SetStartAtPosition();
    bool SetEndAtPosition();
    // Points typed by the user, taken as they are; RangeProblem judges them.
    void SetStart(int32_t ms);
    void SetEnd(int32_t ms);

    // Why the points give no clip to cut ("" when they do).
    QString RangeProblem() const;

    // One poll of the player's position; the timer calls it while playing or paused.
    void Poll();

    PlayState state() const { return m_state; }
    const QString& file() const { return m_file; }
    bool hasFile() const { return !m_file.isEmpty(); }
    int32_t durationMs() const { return m_durationMs; }
    int32_t positionMs() const { return m_positionMs; }
    int32_t startMs() const { return m_startMs; }
    int32_t endMs() const { return m_endMs; }
    bool clipPlaying() const { return m_clipPlaying; }
    // Calls posted to the player thread that have not yet come back.
    bool playerBusy() const { return m_pendingCalls > 0; }

signals:
    void stateChanged(PreviewController::PlayState state);
    void positionChanged(int32_t ms);
    void fileChanged(const QString& path, int32_t durationMs);
    void pointsChanged(int32_t startMs, int32_t endMs);
    // A short message for the user (a refused point, a file that does not
    // play, no audio device).
    void notice(const QString& text);

protected:
    // The thread the player's calls run on (tests hold it busy, as a slow
    // open would).
    PlayerThread& playerThread() { return m_player; }

private:
    // The player reached the end of the file (posted from the player's thread).
    Q_INVOKABLE void OnPlayerFinished();
    // Runs `call` on the player thread, after every call posted before it.
    void CallPlayer(std::function<void()> call);
    // Asks for the player to open the loaded file, unless it is open or opening.
    void OpenPlayer();
    void OnPlayerOpened(int serial, bool opened, bool hasDevice);
    void StartPolling();
    void SetState(PlayState state);
    void SetPosition(int32_t ms);
    void SetPoints(int32_t startMs, int32_t endMs);

    QTimer m_poll;
    QString m_file;
    // Open, or asked to open; false once closed or when opening failed.
    bool m_playerOpen = false;
    int m_openSerial = 0;    // which request to open an answer belongs to
    int m_pendingCalls = 0;  // posted to the player thread, not yet back
    // Playing without an audio device is told once.
    bool m_toldNoDevice = false;
    PlayState m_state = PlayState::Stopped;
    bool m_clipPlaying = false;
    int32_t m_durationMs = 0;
    int32_t m_positionMs = 0;
    int32_t m_startMs = 0;
    int32_t m_endMs = 0;
    FadeSeconds m_fades;
    // Last: its destructor runs what is posted and ends the thread while the
    // rest of the controller still exists.
    PlayerThread m_player;
};
