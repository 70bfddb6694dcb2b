#include "CAVConvertDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "AVConvert.h"
#include "CLabel.h"
#include "DialogTemplate.h"
#include "MessageBox.h"
#include "ProgressDialogTemplate.h"
#include "Resources.h"
#include "ShellOpen.h"
#include "ToolTips.h"

namespace {

constexpr const char* kSuccessText = "Congratulations! file has completed!";
constexpr const char* kFailureText = "file failed! please visit our officail website for details!";
constexpr int kJoinerTab = 1;
constexpr int kStatusColumn = 4;
// Time the worker gets to see the stop flag before the dialog goes away.
constexpr int kStopGraceMs = 100;

bool IsSwallowedKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

CAVConvertDlg::CAVConvertDlg(RunMonitorHost* host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_host(host) {
    const platform::CustomControlFactories labels{
        {progressdlg::kFileLabel, [](QWidget* p) { return new CLabel(p); }},
        {progressdlg::kTotalLabel, [](QWidget* p) { return new CLabel(p); }},
    };
    platform::BuildDialog(this, progressdlg::Template(), labels);

    m_fileBar = platform::Control<QProgressBar>(this, progressdlg::kFileBar);
    m_totalBar = platform::Control<QProgressBar>(this, progressdlg::kTotalBar);
    m_fileLabel = platform::Control<CLabel>(this, progressdlg::kFileLabel);
    m_totalLabel = platform::Control<CLabel>(this, progressdlg::kTotalLabel);
    m_stopButton = platform::Control<QPushButton>(this, progressdlg::kStop);
    m_shutdownBox = platform::Control<QCheckBox>(this, progressdlg::kShutdown);
    m_previewBox = platform::Control<QCheckBox>(this, progressdlg::kShowPreview);
    m_fileLabel->SetText(QStringLiteral("Converting..."));
    m_totalLabel->SetText(QStringLiteral("Converting..."));

    // What the dialog shows once it is set up; the template's own texts are
    // only place holders of the layout.
    m_previewBox->setChecked(true);
    platform::SetControlToolTip(this, progressdlg::kStop, QStringLiteral("Stop"));
    platform::Control<QWidget>(this, progressdlg::kFileCaption)
        ->setProperty("text", QStringLiteral("Current File:"));
    platform::Control<QWidget>(this, progressdlg::kTotalCaption)
        ->setProperty("text", QStringLiteral("Total Task(s):"));
    m_stopButton->setText(QStringLiteral("Stop"));
    setWindowTitle(QStringLiteral("Zorvani"));
    // Tells this dialog from the message boxes of the same title.
    setObjectName(QStringLiteral("progress"));

    // Enter must not press a button: only a click on Stop stops the job.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }

    connect(m_stopButton, &QPushButton::clicked, this, [this] { StopJob(); });
    connect(m_previewBox, &QCheckBox::clicked, this, &CAVConvertDlg::OnHidePreviewClicked);
    connect(m_shutdownBox, &QCheckBox::clicked, this, &CAVConvertDlg::OnShutdownClicked);
    // The hidden Pause button (1082) has no command.
}

CAVConvertDlg::~CAVConvertDlg() = default;

int CAVConvertDlg::DoModal(QWidget* owner) {
    if (isVisible()) {
        return 0;
    }
    if (owner != nullptr && parentWidget() != owner) {
        setParent(owner, windowFlags());
    }
    m_jobOpen = true;
    emit JobStarted();
    return exec();
}

std::string CAVConvertDlg::DisplayName(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

void CAVConvertDlg::RunMonitorTick() {
    AVConvert* engine = m_host->Engine();
    if (engine == nullptr) {
        return;
    }
    const bool joiner = m_host->CurrentTab() == kJoinerTab;
    const std::string current =
        joiner ? m_host->JoinerItemText(engine->m_currentIndex, 0) : m_host->SourcePath();
    int32_t taskCount = 1;
    if (joiner) {
        taskCount = m_host->JoinerRowCount();
    } else {
        // A cut is one task; the cut workflow leaves 0 here.
        engine->m_selectedCount = 1;
    }

    if (!RefreshProgress(DisplayName(current), taskCount)) {
        return;
    }

    // Entries below m_currentIndex are finished and their statuses final.
    // Every finished row is brought up to date before the end is handled, so
    // that the list tells the whole result while the end message is up.
    // Entries at or past the task count belong to no row of this job.
    const int32_t finished = std::min<int32_t>(engine->m_currentIndex, taskCount);
    for (int32_t i = 0; joiner && i < finished; ++i) {
        const uint8_t status = engine->m_fileStatus[i];
        const int row = m_host->JobRow(i);
        if (status == kStatusFailed) {
            m_host->SetJoinerItemText(row, kStatusColumn, "Failure");
        } else if (status == kStatusCompleted) {
            m_host->SetCompletedCount(engine->m_currentIndex);
            m_host->SetJoinerItemText(row, kStatusColumn, "Completed");
            m_host->SetJoinerRowChecked(row, false);
        }
    }
    if (taskCount > 0 && engine->m_currentIndex == taskCount) {
        FinishJob(0);
    }
}

bool CAVConvertDlg::RefreshProgress(const std::string& displayName, int32_t taskCount) {
    AVConvert* engine = m_host->Engine();
    const int32_t percent = engine->m_percent;
    const int32_t index = engine->m_currentIndex;
    if (percent >= 0 && index < taskCount) {
        m_fileLabel->SetText(QString::fromStdString(displayName) + QStringLiteral("   ") +
                             QString::number(percent) + QStringLiteral("% has completed"));
    }

    const int32_t completed = m_host->CompletedCount();
    const int32_t total = engine->m_selectedCount;
    m_totalLabel->SetText(QString::number(completed) + QStringLiteral(" Task Completed / Total ") +
                          QString::number(total) + QStringLiteral(" Task(s)"));
    // A job with no selected entry has nothing to show on the total bar.
    m_totalBar->setValue(total > 0 ? static_cast<int>(int64_t{completed} * 100 / total) : 0);

    if (percent >= 0 && percent <= 100) {
        m_fileBar->setValue(percent);
    }

    if (engine->m_stopRequested) {
        // Stopped (or already finished): a tick still queued must not go on to
        // report a result.
        m_host->StopRunTimer();
        StopJob();
        return false;
    }
    return true;
}

void CAVConvertDlg::FinishJob(int entry) {
    AVConvert* engine = m_host->Engine();
    // Moving the index past the task count makes every later tick skip the end.
    engine->m_currentIndex += 1;

    m_host->StopRunTimer();
    engine->m_stopRequested = true;
    SleepMs(kStopGraceMs);
    m_host->StopRunTimer();
    // The worker has passed its last entry; waiting for it means the output
    // file is finished and closed before the user is told to go and look.
    engine->WaitForWorker();

    accept();

    uint8_t status = engine->m_fileStatus[entry];
    if (m_host->CurrentTab() == kJoinerTab) {
        status = JoinSucceeded() ? kStatusCompleted : kStatusFailed;
    }
    // The worker has ended: what it wrote can be read.
    ReportJobEnd(
        status == kStatusCompleted ? QStringLiteral("completed") : QStringLiteral("failed"),
        QString::fromStdString(engine->m_writtenPath));
    if (status == kStatusCompleted) {
        platform::ShowMessageBox(m_host->MessageOwner(), QString::fromUtf8(kSuccessText));
        platform::ShellOpen(QString::fromStdString(m_host->OutputFolder()));
    } else if (status == kStatusFailed) {
        platform::ShowMessageBox(m_host->MessageOwner(), QString::fromUtf8(kFailureText));
        platform::ShellOpen(HowToPageUrl());
    }
}

bool CAVConvertDlg::JoinSucceeded() const {
    // A join succeeded when every checked row converted and the one output
    // file, named after the first checked row, is on disk.
    AVConvert* engine = m_host->Engine();
    const int32_t count =
        std::min<int32_t>(engine->m_fileCount, int32_t(engine->m_fileStatus.size()));
    int firstChecked = -1;
    for (int32_t j = 0; j < count; ++j) {
        if (m_host->JobRow(j) < 0) {
            continue;
        }
        if (firstChecked < 0) {
            firstChecked = j;
        }
        if (engine->m_fileStatus[j] != kStatusCompleted) {
            return false;
        }
    }
    if (firstChecked < 0 || size_t(firstChecked) >= engine->m_outputPaths.size()) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path output = engine->m_outputPaths[firstChecked];
    // The worker marks a finished output (trailer written) with 100 percent.
    return engine->m_percent == 100 && std::filesystem::is_regular_file(output, error) &&
           std::filesystem::file_size(output, error) > 0 && !error;
}

void CAVConvertDlg::StopJob() {
    if (AVConvert* engine = m_host->Engine()) {
        engine->m_stopRequested = true;
    }
    SleepMs(kStopGraceMs);
    m_host->StopRunTimer();
    accept();
    // The worker may still be finishing its file: what it wrote is not told.
    ReportJobEnd(QStringLiteral("stopped"), QString());
}

void CAVConvertDlg::ReportJobEnd(const QString& result, const QString& writtenPath) {
    if (!m_jobOpen) return;
    m_jobOpen = false;
    emit JobEnded(result, writtenPath);
}

void CAVConvertDlg::OnHidePreviewClicked(bool checked) {
    if (AVConvert* engine = m_host->Engine()) {
        engine->m_hidePreview = !checked;
    }
}

void CAVConvertDlg::OnShutdownClicked(bool checked) {
    m_host->SetShutdownWhenDone(checked);
}

void CAVConvertDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_fileLabel->FlashBackground(false);
}

void CAVConvertDlg::closeEvent(QCloseEvent* event) {
    // The close box and Alt+F4 stop the job like the Stop button.
    event->ignore();
    StopJob();
}

void CAVConvertDlg::keyPressEvent(QKeyEvent* event) {
    if (IsSwallowedKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CAVConvertDlg::eventFilter(QObject* watched, QEvent* event) {
    // Escape and Enter never reach a child: neither closes the dialog nor
    // presses the focused button.
    if (IsSwallowedKey(event)) {
        event->accept();
        return event->type() == QEvent::KeyPress;
    }
    return QDialog::eventFilter(watched, event);
}

void CAVConvertDlg::SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
