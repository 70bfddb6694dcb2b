// The cutter's fades (Fade in, Fade out, the curve, Click guard) and the
// joiner's crossfade: the boxes, what they give the waveform, Play clip and
// the jobs, what is remembered of them, and the refusals before a job.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cmath>

#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "DialogTemplate.h"
#include "KelvaroDlg.h"
#include "KelvaroIds.h"
#include "MessageBox.h"
#include "SecondsText.h"

using namespace kelvaro;

namespace {

int64_t ToMs(double seconds) {
    return std::isfinite(seconds) ? int64_t(std::llround(seconds * 1000)) : 0;
}

// A reason from the envelope's rules as a sentence of a message box.
QString Sentence(const std::string& reason) {
    QString text = QString::fromStdString(reason);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
}

// The length of a fade as the waveform draws it: a click guard alone is a
// fade of its own few milliseconds.
int RampMs(double seconds, bool clickGuard) {
    const double drawn = std::max(seconds, clickGuard ? kClickGuardSeconds : 0.0);
    return drawn > 0 ? int(std::min<int64_t>(ToMs(drawn), INT32_MAX)) : 0;
}

bool SameFades(const FadeSeconds& a, const FadeSeconds& b) {
    return a.in == b.in && a.out == b.out && a.curve == b.curve && a.clickGuard == b.clickGuard;
}

}  // namespace

void CKelvaroDlg::SetUpFades() {
    m_fadeInEdit = platform::Control<QLineEdit>(this, kFadeInEdit);
    m_fadeOutEdit = platform::Control<QLineEdit>(this, kFadeOutEdit);
    m_fadeCurveCombo = platform::Control<QComboBox>(this, kFadeCurve);
    m_clickGuardBox = platform::Control<QCheckBox>(this, kClickGuard);
    m_crossfadeEdit = platform::Control<QLineEdit>(this, kCrossfadeEdit);
    m_fadeCurveCombo->addItem(QStringLiteral("Cosine"), int(FadeCurve::Cosine));
    m_fadeCurveCombo->addItem(QStringLiteral("Linear"), int(FadeCurve::Linear));
    for (QLineEdit* edit : {m_fadeInEdit, m_fadeOutEdit, m_crossfadeEdit}) {
        // The tool tip given with the layout comes back once a refused text is mended.
        edit->setProperty("usualToolTip", edit->toolTip());
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { CommitSecondsBox(edit); });
    }

    m_fades = m_settings.CutterFades();
    m_crossfadeSeconds = m_settings.JoinerCrossfade();
    m_fadeInEdit->setText(FormatSecondsMs(ToMs(m_fades.in)));
    m_fadeOutEdit->setText(FormatSecondsMs(ToMs(m_fades.out)));
    m_fadeCurveCombo->setCurrentIndex(m_fades.curve == FadeCurve::Linear ? 1 : 0);
    m_clickGuardBox->setChecked(m_fades.clickGuard);
    m_crossfadeEdit->setText(FormatSecondsMs(ToMs(m_crossfadeSeconds)));
    ShowFades();

    connect(m_fadeCurveCombo, &QComboBox::currentIndexChanged, this, [this] {
        m_fades.curve = FadeCurve(m_fadeCurveCombo->currentData().toInt());
        ShowFades();
    });
    connect(m_clickGuardBox, &QCheckBox::toggled, this, [this](bool on) {
        m_fades.clickGuard = on;
        ShowFades();
    });
    // The ramps are drawn over the selection: they follow its edges.
    connect(&m_preview, &PreviewController::pointsChanged, this, [this] { ShowFades(); });
}

std::optional<int64_t> CKelvaroDlg::CommitSecondsBox(QLineEdit* edit) {
    const std::optional<int64_t> ms = ParseSecondsMs(edit->text());
    MarkSecondsBox(edit, ms.has_value());
    if (!ms) return std::nullopt;
    edit->setText(FormatSecondsMs(*ms));
    const double seconds = double(*ms) / 1000.0;
    if (edit == m_crossfadeEdit) {
        if (seconds != m_crossfadeSeconds) {
            m_crossfadeSeconds = seconds;
            m_settings.SetJoinerCrossfade(seconds);
            ShowCheckedTotal();
        }
        return ms;
    }
    double& fade = edit == m_fadeInEdit ? m_fades.in : m_fades.out;
    if (seconds != fade) {
        fade = seconds;
        ShowFades();
    }
    return ms;
}

void CKelvaroDlg::MarkSecondsBox(QLineEdit* edit, bool valid) {
    edit->setProperty("invalidSeconds", !valid);
    edit->setStyleSheet(valid ? QString() : QStringLiteral("QLineEdit { border: 2px solid red; }"));
    edit->setToolTip(valid ? edit->property("usualToolTip").toString()
                           : QStringLiteral("Not a number of seconds: ") +
                                 QString::fromUtf8(kSecondsForms));
}

void CKelvaroDlg::ShowFades() {
    m_preview.SetFades(m_fades);
    const int32_t clipMs = std::max(0, m_preview.endMs() - m_preview.startMs());
    // Fades that do not fit the clip are refused at Convert; the waveform
    // shows them held to the clip meanwhile.
    m_slider->SetFadeRamps(std::min(RampMs(m_fades.in, m_fades.clickGuard), clipMs),
                           std::min(RampMs(m_fades.out, m_fades.clickGuard), clipMs),
                           [curve = m_fades.curve](double t) { return CurveGain(curve, t); });
    if (!SameFades(m_settings.CutterFades(), m_fades)) m_settings.SetCutterFades(m_fades);
}

std::optional<FadeSeconds> CKelvaroDlg::CheckedFades() {
    const std::pair<QLineEdit*, const char*> boxes[] = {{m_fadeInEdit, "Fade in"},
                                                        {m_fadeOutEdit, "Fade out"}};
    for (const auto& [edit, name] : boxes) {
        if (!CommitSecondsBox(edit)) {
            platform::ShowMessageBox(
                this,
                QStringLiteral("%1: \"%2\" is not a number of seconds: %3.")
                    .arg(QString::fromUtf8(name), edit->text(), QString::fromUtf8(kSecondsForms)));
            edit->setFocus();
            return std::nullopt;
        }
    }
    const double clipSeconds = (m_preview.endMs() - m_preview.startMs()) / 1000.0;
    if (const std::string problem = FadeProblem(m_fades, clipSeconds); !problem.empty()) {
        platform::ShowMessageBox(this, Sentence(problem));
        return std::nullopt;
    }
    return m_fades;
}

std::optional<double> CKelvaroDlg::CheckedCrossfade() {
    if (!CommitSecondsBox(m_crossfadeEdit)) {
        platform::ShowMessageBox(
            this, QStringLiteral("Crossfade: \"%1\" is not a number of seconds: %2.")
                      .arg(m_crossfadeEdit->text(), QString::fromUtf8(kSecondsForms)));
        m_crossfadeEdit->setFocus();
        return std::nullopt;
    }
    if (const std::string problem = CrossfadeProblem(m_crossfadeSeconds, -1); !problem.empty()) {
        platform::ShowMessageBox(this, Sentence(problem));
        return std::nullopt;
    }
    // Each seam lays the two checked rows it joins over each other: the
    // crossfade must fit the shorter of them, by the lengths their rows show.
    const QTreeWidgetItem* previous = nullptr;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (!m_list->GetCheck(row)) continue;
        const QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (previous != nullptr) {
            const auto lengthMs = [](const QTreeWidgetItem* rowItem) {
                return rowItem->data(kListDurationColumn, Qt::UserRole).toLongLong();
            };
            const double shorter = std::min(lengthMs(previous), lengthMs(item)) / 1000.0;
            if (const std::string problem = CrossfadeProblem(m_crossfadeSeconds, shorter);
                !problem.empty()) {
                QString message = Sentence(problem);
                message.chop(1);
                platform::ShowMessageBox(
                    this, message + QStringLiteral(": %1 and %2.")
                                        .arg(QFileInfo(previous->text(kListPathColumn)).fileName(),
                                             QFileInfo(item->text(kListPathColumn)).fileName()));
                return std::nullopt;
            }
        }
        previous = item;
    }
    return m_crossfadeSeconds;
}
