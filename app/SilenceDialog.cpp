/*
 * Edits SilenceOptions: the constructor builds the controls from a fixed template, finds them by
 * id and fills them from the options shown. accept checks both numbers, reports the first bad one
 * and keeps the dialog open, and writes the options back only when both pass; Cancel leaves them
 * untouched.
 */
#include "SilenceDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <cmath>
#include <optional>

#include "DialogTemplate.h"
#include "MessageBox.h"

namespace {

// The template and the Control lookups in the constructor find each control by these ids.
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kThreshold = 1301;
constexpr int kMinimum = 1302;
constexpr int kLeaveOut = 1303;
constexpr int kThresholdLabel = 1304;
constexpr int kMinimumLabel = 1305;

// The layout in dialog units, in the Setting dialog's font.
const platform::DialogSpec& SilenceDialogTemplate() {
    using platform::ControlKind;
    namespace style = platform::style;
    // Built once and shared by every dialog made afterwards.
    static const platform::DialogSpec spec{
        "Find silences",
        "MS Shell Dlg",
        8,
        177,
        88,
        {
            {kThresholdLabel, ControlKind::StaticText, "&Threshold (dBFS):", 7, 9, 84, 8},
            {kThreshold, ControlKind::Edit, "", 100, 7, 50, 13},
            {kMinimumLabel, ControlKind::StaticText, "&Minimum silence (s):", 7, 28, 84, 8},
            {kMinimum, ControlKind::Edit, "", 100, 26, 50, 13},
            {kLeaveOut, ControlKind::CheckBox, "&Leave the silences out", 7, 46, 160, 10},
            {kOk, ControlKind::PushButton, "OK", 74, 64, 45, 19, true, true, style::kDefaultButton},
            {kCancel, ControlKind::PushButton, "Cancel", 122, 64, 46, 19},
        }};
    return spec;
}

// The C locale always shows a point whatever the system locale; 'g' with 6 significant digits
// shows -50 as "-50" and 0.5 as "0.5".
QString NumberText(double value) {
    return QLocale::c().toString(value, 'g', 6);
}

// A number typed with a point or a comma; none when it is not one.
std::optional<double> ReadNumber(const QLineEdit& box) {
    bool ok = false;
    // A comma is always taken as the decimal mark: "0,5" reads as 0.5, and "1,000" as 1.
    const double value = QLocale::c().toDouble(box.text().trimmed().replace(',', '.'), &ok);
    // Infinities and NaN are refused along with text that does not parse.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

SilenceDialog::SilenceDialog(const SilenceOptions& shown, QWidget* parent)
    : QDialog(parent), m_options(shown) {
    // The controls exist only after BuildDialog, so the lookups below must follow it.
    platform::BuildDialog(this, SilenceDialogTemplate());
    m_threshold = platform::Control<QLineEdit>(this, kThreshold);
    m_minimum = platform::Control<QLineEdit>(this, kMinimum);
    m_leaveOut = platform::Control<QCheckBox>(this, kLeaveOut);
    // The buddies give the labels' & shortcuts their targets, so Alt+T moves to the threshold box.
    platform::Control<QLabel>(this, kThresholdLabel)->setBuddy(m_threshold);
    platform::Control<QLabel>(this, kMinimumLabel)->setBuddy(m_minimum);
    m_threshold->setAccessibleName(QStringLiteral("Threshold in dBFS"));
    m_threshold->setToolTip(
        QStringLiteral("Quieter than this on every channel is silence; 0 dBFS is full scale"));
    m_minimum->setAccessibleName(QStringLiteral("Minimum silence in seconds"));
    m_minimum->setToolTip(QStringLiteral("Shorter quiet stretches are no silence"));

    m_threshold->setText(NumberText(shown.search.thresholdDb));
    m_minimum->setText(NumberText(shown.search.minSeconds));
    m_leaveOut->setChecked(shown.leaveOut);

    connect(platform::Control<QPushButton>(this, kOk), &QPushButton::clicked, this,
            &SilenceDialog::accept);
    connect(platform::Control<QPushButton>(this, kCancel), &QPushButton::clicked, this,
            &SilenceDialog::reject);
}

// Checks run in box order and stop at the first failure, whose box gets focus with its text
// selected; e.g. a threshold of 0 is refused, as 0 dBFS is not below 0.
void SilenceDialog::accept() {
    const std::optional<double> threshold = ReadNumber(*m_threshold);
    const std::optional<double> minimum = ReadNumber(*m_minimum);
    if (!threshold || *threshold >= 0.0) {
        platform::ShowMessageBox(
            this, QStringLiteral("The threshold must be a number of dBFS below 0, such as -50."));
        m_threshold->setFocus();
        m_threshold->selectAll();
        return;
    }
    if (!minimum || *minimum <= 0.0) {
        platform::ShowMessageBox(
            this, QStringLiteral("The minimum silence must be a number of seconds above 0, such "
                                 "as 2 or 0.5."));
        m_minimum->setFocus();
        m_minimum->selectAll();
        return;
    }
    // m_options changes only once both checks pass, so a refused OK keeps the earlier values.
    m_options.search = {*threshold, *minimum};
    m_options.leaveOut = m_leaveOut->isChecked();
    QDialog::accept();
}
