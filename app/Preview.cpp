// The preview player controls of the cutter tab: Play/Pause, Stop, Play
// Selection, the position slider and the two time labels, and the Start Point
// and End Point commands that take the playback position.
#include <QLineEdit>
#include <string>

#include "AVConvert.h"
#include "CBitmapSlider.h"
#include "CControlButton.h"
#include "GlobalEngine.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "Plavo.h"
#include "Resources.h"
#include "TimeCode.h"
#include "ToolTips.h"

using namespace kelvaro;

namespace {

// m_playState holds the action the Play button offers next: kPlayState while stopped or paused,
// kPauseState while playing; OnPlayPause branches on it and SetPlayButtonBitmap picks the tool tip
// from it.
const QString kPlayState = QStringLiteral("PLAY");
const QString kPauseState = QStringLiteral("PAUSE");
// InitPlayer sets the slider's range to 0..kSliderUnits; the markers and the polled position are
// given in these units.
constexpr int kSliderUnits = 1000;

QString TimeText(int32_t ms) {
    return QString::fromStdString(FormatTimeCode(ms));
}

// The player answers -1 to every getter while it has no file open.
bool PlayerHasOpenFile() {
    double seconds = 0.0;
    return Plavo_GetDuration(&seconds) == 0;
}

}  // namespace

// Sets up the stopped state the handlers below start from: slider at 0, m_playbackStopped true and
// the button offering Play.
void CKelvaroDlg::InitPlayer() {
    Plavo_Initialize(&CKelvaroDlg::PlayerEndCallback, &CKelvaroDlg::PlayerNotifyCallback,
                     L"Zorvani2026");
    m_slider->SetRange(0, kSliderUnits);
    m_slider->SetPos(0);
    m_volume = 65535;
    m_playbackStopped = true;
    m_playState = kPlayState;
}

void CKelvaroDlg::ArmPlayerTimers() {
    m_timers.SetTimer(kPollTimer, kPollIntervalMs);
    m_timers.SetTimer(kAuxTimer, kAuxIntervalMs);
    m_pollTimerId = kPollTimer;
    m_auxTimerId = kAuxTimer;
}

void CKelvaroDlg::KillPlayerTimers() {
    if (m_pollTimerId != 0) m_timers.KillTimer(kPollTimer);
    if (m_auxTimerId != 0) m_timers.KillTimer(kAuxTimer);
    m_pollTimerId = 0;
    m_auxTimerId = 0;
}

// The tool tip follows m_playState, so callers change the state before calling this.
void CKelvaroDlg::SetPlayButtonBitmap(int bitmapId) {
    m_playButton->LoadStateBitmaps(bitmapId, bitmapId, bitmapId, bitmapId);
    platform::SetControlToolTip(
        this, kPlay, m_playState == kPlayState ? QStringLiteral("Play") : QStringLiteral("Pause"));
}

void CKelvaroDlg::ResetPositionLabels() {
    m_slider->SetPos(0);
    m_positionMs = 0;
    SetText(kPosition, QStringLiteral("00:00:00.000 / "));
    SetText(kDuration, QString::fromUtf8(kZeroTimeCode));
}

// The boxes are where the points are kept: the later handlers read them back with ParseTimeCode.
void CKelvaroDlg::SetPoints(int32_t startMs, int32_t endMs, int32_t clipMs) {
    m_startEdit->setText(TimeText(startMs));
    m_endEdit->setText(TimeText(endMs));
    SetText(kClipTime, TimeText(clipMs));
}

// StopPlayback first closes any file still open; g_playerReady is set only when Plavo_Open does
// not return -1, and otherwise is left as it was.
void CKelvaroDlg::LoadPlayerFile() {
    m_playerPath = m_sourcePath;
    StopPlayback();
    const std::wstring widePath = m_playerPath.toStdWString();
    Plavo_SetFileName(widePath.c_str());
    ArmPlayerTimers();
    if (Plavo_Open() == -1) return;
    int32_t kind = 0;
    int32_t channels = 0;
    Plavo_GetMideaType(&kind, &channels);
    g_playerReady = true;
}

// Any press ends selection playback, so PollPlayback no longer stops at the end box.
void CKelvaroDlg::OnPlayPause() {
    g_selectionPlayback = false;
    if (m_playState == kPlayState) {
        if (m_playbackStopped) {
            LoadPlayerFile();
            // Starting from the stopped state always offers the whole file.
            const AVConvert* engine = g_engine;
            // With no engine all three stay 0, and the else branch puts the markers at the two
            // ends of the bar.
            const int32_t duration = engine ? EngineUsToMs(engine->m_durationUs) : 0;
            const int32_t start = engine ? EngineUsToMs(engine->m_defaultStartUs) : 0;
            const int32_t end = engine ? EngineUsToMs(engine->m_defaultEndUs) : 0;
            if (duration > 0) {
                m_slider->SetStartMarker(MsToSliderUnits(start, duration));
                m_slider->SetEndMarker(MsToSliderUnits(end, duration));
            } else {
                // Too short to place anything: the markers span the whole bar.
                m_slider->SetStartMarker(0);
                m_slider->SetEndMarker(kSliderUnits);
            }
            m_slider->update();
            SetPoints(start, end, ClipTimeMs(start, end));
        } else if (g_playerReady && !PlayerHasOpenFile()) {
            // A Play Selection that ended while paused closed the player's
            // file; open it again, keeping the points the user set.
            LoadPlayerFile();
        }
        // With g_playerReady false nothing starts and the button keeps offering Play.
        if (g_playerReady) {
            ArmPlayerTimers();
            Plavo_Start();
            m_slider->setEnabled(true);
            m_playState = kPauseState;
            m_playButton->setEnabled(false);
            SetPlayButtonBitmap(res::kBitmapPlaying);
            m_playButton->setEnabled(true);
        }
    } else if (m_playState == kPauseState) {
        // m_playbackStopped stays true while playing from a stop and is cleared only here, so only
        // after a pause does Play resume in place rather than reload the file and reset the
        // points.
        m_playbackStopped = false;
        if (g_playerReady) {
            // The timers keep polling while paused.
            ArmPlayerTimers();
            Plavo_Pause();
            m_playState = kPlayState;
            SetPlayButtonBitmap(res::kBitmapPlayReady);
        }
    }
}

// Always marks the preview stopped, but touches the player, timers and controls only once a file
// has opened.
void CKelvaroDlg::StopPlayback() {
    m_playbackStopped = true;
    g_selectionPlayback = false;
    if (!g_playerReady) return;
    KillPlayerTimers();
    Plavo_Stop();
    Plavo_Close();
    m_slider->setEnabled(false);
    if (m_playState == kPauseState) m_playState = kPlayState;
    SetPlayButtonBitmap(res::kBitmapPlayReady);
    ResetPositionLabels();
}

// Timer handler: the slider follows the player's fraction and the labels its seconds; during Play
// Selection it also stops the player at the end box's time.
void CKelvaroDlg::PollPlayback() {
    float fraction = 0.0f;
    Plavo_GetPos(&fraction);
    const int pos = PlayerFractionToSliderUnits(fraction);
    double current = 0.0;
    double duration = 0.0;
    Plavo_GetCurrentPosition(&current);
    Plavo_GetDuration(&duration);
    m_positionMs = PlayerSecondsToMs(current);

    // While playing the "/" leads the duration label; after a stop it ends the
    // position label.
    SetText(kPosition, TimeText(m_positionMs));
    SetText(kDuration, QStringLiteral("/ ") + TimeText(PlayerSecondsToMs(duration)));
    if (pos != m_slider->GetPos()) m_slider->SetPos(pos);

    if (g_selectionPlayback) {
        // The end is read from the box on every poll, so editing it during playback takes effect
        // at once.
        const int32_t end = ParseTimeCode(m_endEdit->text().toStdString());
        if (m_positionMs >= end && g_playerReady) {
            // Closes without StopPlayback, so m_playbackStopped, m_playState and the points stay
            // as they were.
            Plavo_Stop();
            Plavo_Close();
            KillPlayerTimers();
            ResetPositionLabels();
        }
    }
}

// Only kSlider acts; any other id just ends selection playback.
int CKelvaroDlg::OnSliderPosChanged(int id) {
    g_selectionPlayback = false;
    if (id == kSlider && g_playerReady) {
        // Seeking always resumes playback.
        Plavo_Pause();
        const float fraction = SliderUnitsToPlayerFraction(m_slider->GetPos());
        Plavo_SetPos(fraction);
        double duration = 0.0;
        Plavo_GetDuration(&duration);
        // m_positionMs takes the requested place at once instead of waiting for a poll, so Start
        // Point or End Point right after a seek uses it.
        m_positionMs = PlayerSecondsToMs(fraction * duration);
        Plavo_Start();
    }
    return 0;
}

// The end point is enforced by PollPlayback through g_selectionPlayback, not by the player.
void CKelvaroDlg::OnPlaySelection() {
    if (m_sourcePath.isEmpty()) return;
    const int32_t start = ParseTimeCode(m_startEdit->text().toStdString());
    // Reloading leaves the point boxes alone, unlike Play from a stop.
    if (m_playbackStopped) LoadPlayerFile();
    if (g_playerReady) {
        Plavo_Pause();
        Plavo_SetCurrentPosition(MsToPlayerSeconds(start));
        Plavo_Start();
        g_selectionPlayback = true;
        m_slider->setEnabled(true);
    }
}

int CKelvaroDlg::OnPlayerFinished() {
    StopPlayback();
    return 1;
}

// The point takes m_positionMs, the last polled or sought position; the slider's value only places
// the marker.
void CKelvaroDlg::OnStartPoint() {
    if (m_sourcePath.isEmpty()) return;
    const int pos = m_slider->GetPos();
    UpdateData(true);
    m_slider->SetStartMarker(pos);
    m_slider->SetMarkerMode(1);
    // A new start point moves the end point back to the end of the file.
    const int32_t duration = g_engine ? EngineUsToMs(g_engine->m_durationUs) : 0;
    SetPoints(m_positionMs, duration, ClipTimeMs(m_positionMs, duration));
}

void CKelvaroDlg::OnEndPoint() {
    if (m_sourcePath.isEmpty()) return;
    const int pos = m_slider->GetPos();
    UpdateData(true);
    m_slider->SetEndMarker(pos);
    m_slider->SetMarkerMode(2);
    const int32_t start = ParseTimeCode(m_startEdit->text().toStdString());
    // E.g. start 00:00:10.000 and position 4000 ms take the else branch: start 4 s, end 10 s, clip
    // 6 s; equal times also swap, giving a clip of 0.
    if (m_positionMs > start) {
        m_endEdit->setText(TimeText(m_positionMs));
        SetText(kClipTime, TimeText(m_positionMs - start));
    } else {
        // An end before the start: the two points change places.
        SetPoints(m_positionMs, start, start - m_positionMs);
    }
}

// Recomputes the clip label from both boxes as they are typed.
void CKelvaroDlg::UpdateClipTime() {
    const int32_t start = ParseTimeCode(m_startEdit->text().toStdString());
    const int32_t end = ParseTimeCode(m_endEdit->text().toStdString());
    SetText(kClipTime, TimeText(ClipTimeMs(start, end)));
}
