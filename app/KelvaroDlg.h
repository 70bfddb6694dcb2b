#pragma once

#include <QCursor>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CAVConvertDlg.h"
#include "FileLoader.h"
#include "MediaRecord.h"
#include "RunMonitorHost.h"
#include "WindowTimers.h"

class CBitmapSlider;
class CCheckListCtrl;
class CControlButton;
class CHyperLink;
class DialogWatcher;
class EventLog;
class QComboBox;
class QLineEdit;
class QTabBar;

// The main window: two tabs ("MP3 Cutter", "MP3 Joiner"), the joiner list, the
// preview player controls, the output folder and the commands that start cut
// and join jobs. It owns the progress dialog and serves as its run monitor's
// host.
//
// Add probes the chosen files on a thread of its own; until the last one is
// in, the time boxes and the commands that act on a file are disabled.
//
// With an event log, the window reports what it does there (files loaded,
// points changed, dialogs, jobs) for the tests that drive the real program.
class CKelvaroDlg : public QDialog, public RunMonitorHost {
    Q_OBJECT

public:
    static constexpr int kCutterTab = 0;
    static constexpr int kJoinerTab = 1;
    static constexpr int kMaxJobRows = 9999;
    // Columns of the joiner list.
    static constexpr int kListPathColumn = 0;
    static constexpr int kListStartColumn = 1;
    static constexpr int kListEndColumn = 2;
    static constexpr int kListFormatColumn = 3;
    static constexpr int kListStatusColumn = 4;
    static constexpr int kListDurationColumn = 5;

    // `eventLog` may be null (no log); it must outlive the window.
    explicit CKelvaroDlg(QWidget* parent = nullptr, EventLog* eventLog = nullptr);
    ~CKelvaroDlg() override;

    // Commands, as the buttons run them.
    void OnAddFiles();
    void RemoveSelectedRow();
    void OnRemove();
    void OnPlayPause();
    void StopPlayback();
    void OnPlaySelection();
    void OnStartPoint();
    void OnEndPoint();
    void OnConvert();
    void OnMerge();
    void OnBrowse();
    void OnFindTarget();
    void OnHowTo();
    void OnSettings();
    void OnTabChanged();

    // Timer ticks of the window (1, 100, 200) and the player's notifications.
    void OnTimer(int id);
    void PollPlayback();
    int OnSliderPosChanged(int id);
    Q_INVOKABLE int OnPlayerFinished();

    // Reads the output-folder text of 1077 into m_outputFolder, or writes the
    // member into the control (selecting the first list item it begins).
    void UpdateData(bool fromControls);
    void UpdateClipTime();

    // RunMonitorHost
    AVConvert* Engine() override;
    int CurrentTab() const override;
    std::string SourcePath() const override;
    int JoinerRowCount() const override;
    std::string JoinerItemText(int row, int column) const override;
    void SetJoinerItemText(int row, int column, const std::string& text) override;
    void SetJoinerRowChecked(int row, bool checked) override;
    int JobRow(int entry) const override;
    int32_t CompletedCount() const override { return m_completedCount; }
    void SetCompletedCount(int32_t count) override { m_completedCount = count; }
    void SetShutdownWhenDone(bool on) override { m_shutdownWhenDone = on; }
    std::string OutputFolder() const override;
    void StopRunTimer() override;
    QWidget* MessageOwner() override { return this; }

    // Read access for the owner's checks and the tests.
    const QString& outputFolder() const { return m_outputFolder; }
    const QString& lastOutputFolder() const { return m_lastOutputFolder; }
    const std::vector<ListCtr_PlayingVideo_Infor>& fileRecords() const { return m_fileRecords; }
    const QString& playState() const { return m_playState; }
    bool playbackStopped() const { return m_playbackStopped; }
    int32_t positionMs() const { return m_positionMs; }
    uint32_t pollTimerId() const { return m_pollTimerId; }
    uint32_t auxTimerId() const { return m_auxTimerId; }
    bool isTimerActive(int id) const { return m_timers.IsTimerActive(id); }
    bool shutdownWhenDone() const { return m_shutdownWhenDone; }
    CAVConvertDlg& progressDialog() { return m_progressDlg; }
    // From an Add's choice of files until the last of them is taken in.
    bool isLoading() const { return m_loader.isLoading(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void PlayerEndCallback();
    static void PlayerNotifyCallback(int32_t value);
    void BuildControls();
    void SetUpButtons();
    void SetUpSlider();
    void FitControlsToContent();
    void SetUpJoinList();
    void ConnectCommands();
    void InitPlayer();
    void LoadPlayerFile();
    void ArmPlayerTimers();
    void KillPlayerTimers();
    void SetPlayButtonBitmap(int bitmapId);
    void ResetPositionLabels();
    void SetPoints(int32_t startMs, int32_t endMs, int32_t clipMs);
    bool IsHandCursorAt(const QPoint& pos) const;
    void OnFileProbed(const ProbedFile& file, bool last);
    void SetLoading(bool loading);
    void ConnectEventLog();
    void LogEvent(const QString& event);
    // Reports the two points when they differ from the last report.
    void LogPoints();
    void AppendJoinRow(const QString& path, const QString& start, const QString& end,
                       const QString& duration);
    // The folder checks Convert and Merge share: false when the job must not
    // start (a message has been shown where one is due).
    bool CheckOutputFolder();
    // The engine for a new job, its worker-end hook installed, and the
    // window's job counters cleared.
    AVConvert* BeginJob();
    // Arms the run monitor for the started job and shows the progress dialog
    // until the job ends.
    void FollowJob(int monitorIntervalMs);
    QString OutputFormatText() const;
    void SetText(int id, const QString& text);

    // Controls, found by id after the template is built.
    QTabBar* m_tab = nullptr;
    CBitmapSlider* m_slider = nullptr;
    CCheckListCtrl* m_list = nullptr;
    CHyperLink* m_howToLink = nullptr;
    CControlButton* m_playButton = nullptr;
    CControlButton* m_stopButton = nullptr;
    QLineEdit* m_startEdit = nullptr;
    QLineEdit* m_endEdit = nullptr;
    QComboBox* m_outputCombo = nullptr;
    QComboBox* m_formatCombo = nullptr;

    QCursor m_handCursor;
    platform::WindowTimers m_timers;
    CAVConvertDlg m_progressDlg;

    // Media list.
    QString m_sourcePath;
    std::vector<ListCtr_PlayingVideo_Infor> m_fileRecords;

    // Preview.
    QString m_playerPath;
    bool m_playbackStopped = true;
    QString m_playState = QStringLiteral("PLAY");
    int32_t m_positionMs = 0;
    int32_t m_volume = 65535;
    uint32_t m_pollTimerId = 0;
    uint32_t m_auxTimerId = 0;

    // Output folder.
    QString m_outputFolder;
    QString m_lastOutputFolder;

    // Jobs.
    std::array<int32_t, kMaxJobRows> m_jobRows{};
    int32_t m_completedCount = 0;
    bool m_shutdownWhenDone = false;

    // Event log (may be null) and the watcher that reports dialogs into it.
    EventLog* m_eventLog = nullptr;
    std::unique_ptr<DialogWatcher> m_dialogWatcher;
    QString m_loggedPoints;

    // Add: the tab the chosen files go to, how many of them were taken in,
    // and whether the cutter ever had a file to play (Play and Stop usable).
    int m_loadTab = kCutterTab;
    int m_loadAccepted = 0;
    bool m_playerButtonsReady = false;
    // Last member: its thread is stopped first when the window goes.
    FileLoader m_loader;
};

// Where output goes until the user picks a folder: the Music folder when
// there is one, else the home folder.
QString DefaultOutputFolder();

// Set when the player first opened a file; never cleared.
extern bool g_playerReady;
// True while a Play Selection run is watched for its end point.
extern bool g_selectionPlayback;
