/*
 * Shows the progress of a running job in a modal dialog built from the progressdlg template. Run
 * handles a single job and RunSeries handles several jobs in a row; both go through Exec. Exec
 * connects the JobMonitor's progressChanged signal to ShowProgress and its finished signal to
 * ShowOutcome, then blocks in exec() until ShowOutcome calls accept(). For a series, ShowOutcome
 * hands each outcome to ContinueSeries, which updates that job's row and may start the next job
 * while the dialog stays open. Stop, the close box and Alt+F4 only ask the monitor to stop. Escape
 * and Enter are swallowed everywhere in the dialog.
 */
#include "CAVConvertDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "CLabel.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "JobMessages.h"
#include "MessageBox.h"
#include "ProgressDialogTemplate.h"
#include "Resources.h"
#include "ShellOpen.h"
#include "ToolTips.h"

namespace {

// True only for a key press or a shortcut override of Escape, Return or Enter. The override case
// is included so that a shortcut bound to one of these keys cannot fire before the key press
// reaches the filter.
bool IsSwallowedKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The series' rows: their height, and the room they take between the total
// bar and the Stop button, in dialog units.
constexpr int kSeriesRowsTop = 64;
constexpr int kSeriesRowsHeight = 66;
// The rows take 70 dialog units in all: their 66-unit height plus a 4-unit gap above the Stop
// button's line.
constexpr int kSeriesRowsRoom = kSeriesRowsHeight + 4;

// Gives the word sent with JobEnded. Failed, and any value outside the three enumerators, both end
// at the final return and give "failed".
QString ResultWord(JobOutcome::Result result) {
    switch (result) {
        case JobOutcome::Result::Succeeded:
            return QStringLiteral("completed");
        case JobOutcome::Result::Stopped:
            return QStringLiteral("stopped");
        case JobOutcome::Result::Failed:
            break;
    }
    return QStringLiteral("failed");
}

}  // namespace

// The window flags keep only a title bar, a system menu and a close box on the dialog's frame.
CAVConvertDlg::CAVConvertDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    // These two ids are built as CLabel rather than the template's own kind, so the
    // platform::Control<CLabel> lookups below find the right type.
    const platform::CustomControlFactories labels{
        {progressdlg::kFileLabel, [](QWidget* p) { return new CLabel(p); }},
        {progressdlg::kTotalLabel, [](QWidget* p) { return new CLabel(p); }},
    };
    platform::BuildDialog(this, progressdlg::Template(), labels);

    // These lookups work only after BuildDialog has created the controls.
    m_fileBar = platform::Control<QProgressBar>(this, progressdlg::kFileBar);
    m_totalBar = platform::Control<QProgressBar>(this, progressdlg::kTotalBar);
    m_fileLabel = platform::Control<CLabel>(this, progressdlg::kFileLabel);
    m_totalLabel = platform::Control<CLabel>(this, progressdlg::kTotalLabel);
    m_stopButton = platform::Control<QPushButton>(this, progressdlg::kStop);
    m_shutdownBox = platform::Control<QCheckBox>(this, progressdlg::kShutdown);
    m_previewBox = platform::Control<QCheckBox>(this, progressdlg::kShowPreview);
    m_makingLabel = platform::Control<QLabel>(this, progressdlg::kMakingLabel);
    m_fileLabel->SetText(QStringLiteral("Converting..."));
    m_totalLabel->SetText(QStringLiteral("Converting..."));
    // Taken before the series rows exist or any resize happens, so this is the template's own
    // size. ShowSeriesRows always adds its room to this value, never to the current size.
    m_plainSize = size();
    // Each control's template y is saved so that moves are computed from that base every time;
    // showing the rows twice in a row does not push the controls down twice. Ids that FindControl
    // does not find are skipped.
    for (const int id : {progressdlg::kStop, progressdlg::kMakingLabel, progressdlg::kShutdown}) {
        if (QWidget* control = platform::FindControl(this, id))
            m_belowSeriesRows.emplace_back(control, control->y());
    }

    m_seriesRows = new QTreeWidget(this);
    m_seriesRows->setRootIsDecorated(false);
    m_seriesRows->setSelectionMode(QAbstractItemView::NoSelection);
    m_seriesRows->setFocusPolicy(Qt::NoFocus);
    m_seriesRows->setHeaderLabels({QStringLiteral("File"), QStringLiteral("State")});
    m_seriesRows->header()->setStretchLastSection(false);
    m_seriesRows->header()->setSectionResizeMode(kSeriesNameColumn, QHeaderView::Stretch);
    m_seriesRows->header()->setSectionResizeMode(kSeriesStateColumn, QHeaderView::ResizeToContents);
    m_seriesRows->setAccessibleName(QStringLiteral("Each file and its state"));
    // Converts the rectangle at x 20, y 64, width 283, height 66 dialog units into pixels.
    m_seriesRows->setGeometry(
        platform::DialogUnitsToPixels(20, kSeriesRowsTop, 283, kSeriesRowsHeight));
    m_seriesRows->hide();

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
    // Names for assistive technology: the bars and the labels beside them
    // say nothing of what they stand for.
    const struct {
        int id;
        const char* name;
    } names[] = {
        {progressdlg::kFileBar, "Progress of the current file"},
        {progressdlg::kTotalBar, "Progress of the whole task"},
        {progressdlg::kFileLabel, "Current file"},
        {progressdlg::kTotalLabel, "Whole task"},
        {progressdlg::kMakingLabel, "How the output is made"},
        {progressdlg::kStop, "Stop"},
        {progressdlg::kShutdown, "Shut down when done"},
        {progressdlg::kShowPreview, "Show preview"},
        {progressdlg::kPause, "Pause"},
    };
    // Controls that the template lacks are skipped.
    for (const auto& [id, name] : names) {
        if (QWidget* control = platform::FindControl(this, id)) {
            control->setAccessibleName(QString::fromUtf8(name));
        }
    }

    // Enter must not press a button: only a click on Stop stops the job.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Without autoDefault, a QDialog does not press the focused button when Enter is pressed.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Only the children that exist at this point get the filter, and the series rows are among
    // them. A widget added later would receive Escape and Enter as normal.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }

    connect(m_stopButton, &QPushButton::clicked, this, [this] { StopJob(); });
    // clicked is emitted only for user clicks, not for setChecked, so the flag records the user's
    // choice alone.
    connect(m_shutdownBox, &QCheckBox::clicked, this,
            [this](bool checked) { m_shutdownWhenDone = checked; });
    // The hidden Pause button and "Show preview" box have no effect.
}

CAVConvertDlg::~CAVConvertDlg() = default;

// If the dialog is already shown, this returns 0 at once without ever watching `monitor`.
// Resetting m_series sends the outcome to the single-job branch of ShowOutcome, and the rows are
// hidden so the dialog returns to its plain size.
int CAVConvertDlg::Run(JobMonitor& monitor, QWidget* owner) {
    if (isVisible()) return 0;
    m_series.reset();
    ShowSeriesRows(false);
    return Exec(monitor, owner);
}

// Fills one row per name, marks every row "Waiting" and grows the dialog before Exec. The first
// job is already running, so its "Waiting" lasts only until the first progress report replaces it
// with a percentage.
int CAVConvertDlg::RunSeries(JobMonitor& monitor, QWidget* owner, JobSeries series) {
    if (isVisible()) return 0;
    m_seriesRow = 0;
    m_seriesCompleted = 0;
    m_seriesRows->clear();
    for (const QString& name : series.names) {
        auto* item = new QTreeWidgetItem(m_seriesRows);
        item->setText(kSeriesNameColumn, name);
        item->setToolTip(kSeriesNameColumn, name);
    }
    // The move comes after the loop because the loop still reads series.names.
    m_series = std::move(series);
    for (int row = 0; row < m_seriesRows->topLevelItemCount(); ++row)
        SetSeriesState(row, QStringLiteral("Waiting"));
    ShowSeriesRows(true);
    const int result = Exec(monitor, owner);
    // Its functions belong to the caller's run; the rows stay as they ended.
    m_series.reset();
    return result;
}

int CAVConvertDlg::Exec(JobMonitor& monitor, QWidget* owner) {
    // Passing the current flags keeps the dialog a top-level window. A bare setParent would reset
    // its window flags.
    if (owner != nullptr && parentWidget() != owner) setParent(owner, windowFlags());
    m_monitor = &monitor;
    m_stopAsked = false;
    // The connections are kept so that exactly these two are cut after exec(). A later run with
    // another monitor then hears nothing from this one.
    const auto progress =
        connect(&monitor, &JobMonitor::progressChanged, this, &CAVConvertDlg::ShowProgress);
    const auto finished =
        connect(&monitor, &JobMonitor::finished, this, &CAVConvertDlg::ShowOutcome);
    // Enables Stop again, since StopJob disabled it during the previous run.
    m_stopButton->setEnabled(true);
    // Until the job says how it makes its output, the last job's words go.
    m_makingLabel->clear();
    emit JobStarted();
    // Closing and the Escape key are both refused, so the loop ends when ShowOutcome calls
    // accept().
    const int result = exec();
    disconnect(progress);
    disconnect(finished);
    // A null monitor makes StopJob do nothing between runs.
    m_monitor = nullptr;
    return result;
}

void CAVConvertDlg::ShowSeriesRows(bool shown) {
    // The rows go between the total bar and the Stop button's line, which
    // moves down to make room for them.
    const int room = shown ? platform::DialogUnitsToPixelsY(kSeriesRowsRoom) : 0;
    for (const auto& [control, plainY] : m_belowSeriesRows)
        control->move(control->x(), plainY + room);
    m_seriesRows->setVisible(shown);
    // A fixed size also stops the user from resizing the dialog. Its height is the template height
    // plus room.
    setFixedSize(m_plainSize.width(), m_plainSize.height() + room);
}

void CAVConvertDlg::SetSeriesState(int row, const QString& state, const QString& reason) {
    // topLevelItem gives null for a row out of range, so a row index past the last name changes
    // nothing.
    QTreeWidgetItem* item = m_seriesRows->topLevelItem(row);
    if (item == nullptr) return;
    item->setText(kSeriesStateColumn, state);
    item->setToolTip(kSeriesStateColumn, reason);
}

// Example: with five rows, a Stop during row 1 gives that row its stopped text and rows 2 to 4
// "Not reached". If no stop comes, startNext returning false after row 4 leaves no later rows, and
// the loop below does nothing.
bool CAVConvertDlg::ContinueSeries(const JobOutcome& outcome) {
    switch (outcome.result) {
        case JobOutcome::Result::Succeeded:
            // This count is what the total bar and the total line show for a series.
            ++m_seriesCompleted;
            SetSeriesState(m_seriesRow, QStringLiteral("Completed"));
            break;
        case JobOutcome::Result::Failed:
            // Only the first reason fits, and it goes into the state cell's tooltip.
            SetSeriesState(
                m_seriesRow, QStringLiteral("Failure"),
                outcome.reasons.empty() ? QString() : QString::fromStdString(outcome.reasons[0]));
            break;
        case JobOutcome::Result::Stopped:
            // An empty path means nothing was kept, so 0 seconds are passed and the row reads "Not
            // reached".
            SetSeriesState(m_seriesRow,
                           StoppedRowText(outcome.path.empty() ? 0.0 : outcome.seconds));
            break;
    }
    if (m_series->jobEnded) m_series->jobEnded(outcome);
    // Because of short-circuiting, startNext is called only when no stop was asked and the job was
    // not stopped. A failed job does not end the series.
    const bool goOn = !m_stopAsked && outcome.result != JobOutcome::Result::Stopped &&
                      m_series->startNext && m_series->startNext();
    if (goOn) {
        // The row advances only after the next job has started, so progress reports from that job
        // land on its own row.
        ++m_seriesRow;
        if (QTreeWidgetItem* item = m_seriesRows->topLevelItem(m_seriesRow))
            m_seriesRows->scrollToItem(item);
        return true;
    }
    // What a stop left out.
    for (int row = m_seriesRow + 1; row < m_seriesRows->topLevelItemCount(); ++row)
        SetSeriesState(row, StoppedRowText(0.0));
    return false;
}

// Works on a copy because a series replaces the count, the total and the file name with its own
// values.
void CAVConvertDlg::ShowProgress(const JobProgress& reported) {
    JobProgress progress = reported;
    if (m_series) {
        // A series counts its jobs and names the current one as its row does.
        progress.completed = m_seriesCompleted;
        progress.total = int32_t(m_series->names.size());
        if (m_seriesRow < m_series->names.size())
            progress.fileName = m_series->names[m_seriesRow].toStdString();
        if (progress.stopping) {
            SetSeriesState(m_seriesRow, QStringLiteral("Stopping..."));
        } else if (progress.percent >= 0) {
            SetSeriesState(m_seriesRow, QStringLiteral("%1%").arg(progress.percent));
        }
    }
    // While stopping, only the label changes and the file bar keeps its last value.
    if (progress.stopping) {
        m_fileLabel->SetText(FileProgressText(progress));
    } else if (progress.percent >= 0) {
        m_fileLabel->SetText(FileProgressText(progress));
        m_fileBar->setValue(progress.percent);
    }
    m_totalLabel->SetText(TotalProgressText(progress));
    m_makingLabel->setText(MakingText(progress));
    // A job with no entry has nothing to show on the total bar.
    m_totalBar->setValue(progress.total > 0 ? progress.completed * 100 / progress.total : 0);
}

void CAVConvertDlg::ShowOutcome(const JobOutcome& outcome) {
    // In a series, JobEnded is emitted for each job before ContinueSeries. The dialog is accepted
    // only when the series is over, and no message box is shown.
    if (m_series) {
        emit JobEnded(ResultWord(outcome.result), QString::fromStdString(outcome.path));
        if (!ContinueSeries(outcome)) accept();
        return;
    }
    // Accepting first hides the dialog before the message box appears over the owner.
    accept();
    emit JobEnded(ResultWord(outcome.result), QString::fromStdString(outcome.path));
    QWidget* owner = parentWidget();
    platform::ShowMessageBox(owner, OutcomeMessage(outcome));
    if (outcome.result == JobOutcome::Result::Succeeded) {
        // Opens the folder that holds the output. A stopped job opens nothing.
        platform::ShellOpen(QFileInfo(QString::fromStdString(outcome.path)).absolutePath());
    } else if (outcome.result == JobOutcome::Result::Failed) {
        platform::ShellOpen(HowToPageUrl());
    }
}

// Called by the Stop button and by closeEvent. With no job being watched it does nothing.
// Otherwise it records the stop, so a series will not start another job, and disables Stop.
void CAVConvertDlg::StopJob() {
    if (m_monitor == nullptr) return;
    m_stopAsked = true;
    m_stopButton->setEnabled(false);
    m_monitor->RequestStop();
}

void CAVConvertDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_fileLabel->FlashBackground(false);
}

void CAVConvertDlg::closeEvent(QCloseEvent* event) {
    // The close box and Alt+F4 stop the job like the Stop button; the dialog
    // closes when the worker has returned.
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

// Accepting a ShortcutOverride claims the key for the widget, so no shortcut fires. The key then
// comes back as a KeyPress, and the filter consumes that by returning true.
bool CAVConvertDlg::eventFilter(QObject* watched, QEvent* event) {
    // Escape and Enter never reach a child: neither closes the dialog nor
    // presses the focused button.
    if (IsSwallowedKey(event)) {
        event->accept();
        return event->type() == QEvent::KeyPress;
    }
    return QDialog::eventFilter(watched, event);
}
