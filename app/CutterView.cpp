// The cutter's controls over the preview controller: Play/Pause, Stop, Play
// clip, the position slider and labels, the two time boxes with Clip Time,
// Set Start / Set End, the loaded file's name and the window title.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "CBitmapSlider.h"
#include "CControlButton.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "MessageBox.h"
#include "Resources.h"
#include "SpokenTime.h"
#include "TimeCode.h"
#include "ToolTips.h"

using namespace kelvaro;
using PlayState = PreviewController::PlayState;

namespace {

const QString kAppTitle = QStringLiteral("Zorvani");

QString TimeText(int32_t ms) {
    return QString::fromStdString(FormatTimeCode(ms));
}

// With a file loaded the slider counts milliseconds, so a position stays
// exact at any zoom; without one it keeps its fixed neutral range.
int SliderUnits(int32_t ms, int32_t durationMs) {
    return durationMs > 0 ? std::clamp(ms, 0, durationMs) : 0;
}

}  // namespace

void CKelvaroDlg::ConnectPreview() {
    connect(&m_preview, &PreviewController::stateChanged, this, &CKelvaroDlg::ShowPlayState);
    connect(&m_preview, &PreviewController::positionChanged, this, &CKelvaroDlg::ShowPosition);
    connect(&m_preview, &PreviewController::pointsChanged, this, &CKelvaroDlg::ShowPoints);
    connect(&m_preview, &PreviewController::fileChanged, this,
            [this](const QString& path, int32_t durationMs) {
                ShowLoadedFile(path);
                ShowWaveform(path, durationMs);
            });
    connect(&m_preview, &PreviewController::notice, this, &CKelvaroDlg::ShowNotice);
    // The handles and a Shift+drag on the waveform move the points as the
    // time boxes would, step by step while the mouse moves.
    connect(m_slider, &CBitmapSlider::SelectionChanging, this, [this](int startMs, int endMs) {
        // The point that keeps start before end is moved first.
        if (startMs >= m_preview.endMs()) {
            m_preview.SetEnd(endMs);
            m_preview.SetStart(startMs);
        } else {
            m_preview.SetStart(startMs);
            m_preview.SetEnd(endMs);
        }
    });
    // Leaving a time box commits it as Enter does.
    connect(m_startEdit, &QLineEdit::editingFinished, this, [this] { CommitTimeBox(m_startEdit); });
    connect(m_endEdit, &QLineEdit::editingFinished, this, [this] { CommitTimeBox(m_endEdit); });
}

void CKelvaroDlg::OnPlayPause() {
    m_preview.PlayPause();
}

void CKelvaroDlg::StopPlayback() {
    m_preview.Stop();
}

void CKelvaroDlg::OnPlaySelection() {
    // Times typed but not yet committed count.
    CommitTimeBox(m_startEdit);
    CommitTimeBox(m_endEdit);
    CommitSecondsBox(m_fadeInEdit);
    CommitSecondsBox(m_fadeOutEdit);
    m_preview.PlayClip();
}

void CKelvaroDlg::OnStartPoint() {
    m_preview.SetStartAtPosition();
}

void CKelvaroDlg::OnEndPoint() {
    m_preview.SetEndAtPosition();
}

void CKelvaroDlg::OnSliderPosChanged(int id) {
    if (id != kSlider) return;
    if (m_preview.durationMs() <= 0) return;
    // A click seeks whether the preview plays, pauses or stands stopped.
    m_preview.PlayFrom(std::clamp(m_slider->GetPos(), 0, m_preview.durationMs()));
}

std::optional<int32_t> CKelvaroDlg::CommitTimeBox(QLineEdit* edit) {
    const std::optional<int32_t> ms = ParseTimeCodeStrict(edit->text().toStdString());
    MarkTimeBox(edit, ms.has_value());
    if (!ms) return std::nullopt;
    edit->setText(TimeText(*ms));
    (edit == m_startEdit ? m_shownStartMs : m_shownEndMs) = *ms;
    if (edit == m_startEdit) {
        m_preview.SetStart(*ms);
    } else {
        m_preview.SetEnd(*ms);
    }
    return ms;
}

void CKelvaroDlg::MarkTimeBox(QLineEdit* edit, bool valid) {
    edit->setProperty("invalidTime", !valid);
    edit->setStyleSheet(valid ? QString() : QStringLiteral("QLineEdit { border: 2px solid red; }"));
    edit->setToolTip(valid ? QString()
                           : QStringLiteral("Not a time: ") + QString::fromUtf8(kTimeCodeForms));
}

void CKelvaroDlg::ShowPlayState(PlayState state) {
    const bool playing = state == PlayState::Playing;
    const int bitmap = playing ? res::kBitmapPlaying : res::kBitmapPlayReady;
    m_playButton->LoadStateBitmaps(bitmap, bitmap, bitmap, bitmap);
    platform::SetControlToolTip(
        this, kPlay, playing ? QStringLiteral("Pause (Space)") : QStringLiteral("Play (Space)"));
    m_playButton->setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    m_playButton->setAccessibleDescription(m_playButton->toolTip());
    if (state == PlayState::Stopped) {
        // After a stop the "/" ends the position label; the length stays.
        // The waveform stays enabled and keeps the focus, so the player's
        // keys and clicks go on working.
        m_slider->SetPos(0);
        SetText(kPosition, QStringLiteral("00:00:00.000 / "));
        SetText(kDuration, TimeText(m_preview.durationMs()));
    }
}

void CKelvaroDlg::ShowPosition(int32_t ms) {
    if (m_preview.state() == PlayState::Stopped) return;
    // While playing the "/" leads the duration label.
    SetText(kPosition, TimeText(ms));
    SetText(kDuration, QStringLiteral("/ ") + TimeText(m_preview.durationMs()));
    const int pos = SliderUnits(ms, m_preview.durationMs());
    if (pos != m_slider->GetPos()) m_slider->SetPos(pos);
}

void CKelvaroDlg::ShowPoints(int32_t startMs, int32_t endMs) {
    // A box that holds a refused text keeps it, so the user can mend it,
    // until its own point changes.
    const auto show = [this](QLineEdit* edit, int32_t ms, int32_t& shownMs) {
        if (edit->property("invalidTime").toBool() && ms == shownMs) return;
        MarkTimeBox(edit, true);
        edit->setText(TimeText(ms));
        shownMs = ms;
    };
    show(m_startEdit, startMs, m_shownStartMs);
    show(m_endEdit, endMs, m_shownEndMs);
    SetText(kClipTime, TimeText(ClipTimeMs(startMs, endMs)));
    // The selection on the slider follows the points.
    const int32_t duration = m_preview.durationMs();
    m_slider->SetStartMarker(SliderUnits(startMs, duration));
    m_slider->SetEndMarker(duration > 0 ? SliderUnits(endMs, duration) : m_slider->GetRangeMax());
    m_slider->update();
}

void CKelvaroDlg::ShowLoadedFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // A long name is shortened in its middle to the label's width; the tool
    // tip and the title give it in full.
    const QString text = path.isEmpty() ? QString() : QStringLiteral("File: ") + name;
    m_fileLabel->setText(
        m_fileLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, m_fileLabel->width()));
    m_fileLabel->setToolTip(path);
    setWindowTitle(path.isEmpty() ? kAppTitle : name + QStringLiteral(" - ") + kAppTitle);
}

void CKelvaroDlg::ShowWaveform(const QString& path, int32_t durationMs) {
    // The range follows the file before the markers and the position are
    // placed on it (pointsChanged comes after fileChanged).
    m_slider->SetRange(0, durationMs > 0 ? durationMs : kSliderUnits);
    if (path.isEmpty()) {
        m_slider->SetWaveform(nullptr);
        m_slider->SetValueText(nullptr);
    } else {
        m_slider->SetWaveform(m_waveforms.Request(path.toStdString()), durationMs / 1000.0);
        // The slider counts milliseconds: a reader says them as a time.
        m_slider->SetValueText([](int ms) { return SpokenTime(ms); });
    }
    // The range between the points is shaded and edited only on a file.
    m_slider->SetMarkerMode(path.isEmpty() ? 0 : 2);
    m_slider->setEnabled(!path.isEmpty());
    m_slider->SetPos(SliderUnits(m_preview.positionMs(), durationMs));
    // The length shows as long as the file is loaded, playing or not.
    if (m_preview.state() == PlayState::Stopped) {
        SetText(kDuration,
                path.isEmpty() ? QString::fromUtf8(kZeroTimeCode) : TimeText(durationMs));
    }
}

void CKelvaroDlg::ShowNotice(const QString& text) {
    platform::ShowMessageBox(this, text);
}
