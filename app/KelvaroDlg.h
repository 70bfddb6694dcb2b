#pragma once

#include <QCursor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSettings.h"
#include "CAVConvertDlg.h"
#include "EdgeAnchors.h"
#include "FileLoader.h"
#include "JobMonitor.h"
#include "MediaRecord.h"
#include "OutputSettings.h"
#include "PreviewController.h"
#include "WaveformCache.h"
#include "WindowDrag.h"

class AVConvert;
class CBitmapSlider;
class CCheckListCtrl;
class CControlButton;
class CHyperLink;
class QCheckBox;
class DialogWatcher;
class OutputChoiceBox;
class EventLog;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class SilenceSearchCommand;
class QTabBar;
class QTreeWidgetItem;
class SplitterView;

// The main window: three tabs ("MP3 Cutter", "MP3 Joiner", "MP3 Splitter"), the
// joiner list, the splitter's pieces, the
// preview player controls, the output folder and the commands that start cut
// and join jobs. The preview's state lives in a PreviewController, a running
// job is followed by a JobMonitor and shown by the progress dialog; the window
// shows what they report and turns clicks and keys into their commands.
//
// Add probes the chosen files on a thread of its own; until the last one is
// in, the time boxes and the commands that act on a file are disabled.
//
// With an event log, the window reports what it does there (files loaded,
// points changed, dialogs, jobs) for the tests that drive the real program.
class CKelvaroDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kCutterTab = 0;
    static constexpr int kJoinerTab = 1;
    // The splitter works on the cutter's file (loaded and played as there).
    static constexpr int kSplitterTab = 2;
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
    // Takes in `paths` on the current tab as Add does with the files chosen
    // (nothing while an Add runs). Every file is tried; the cutter keeps the
    // last good one, or with `cutterTakesFirst` (a drop, the command line)
    // the first good one.
    void AddPaths(const QStringList& paths, bool cutterTakesFirst = false);
    // The files the program was started with: the first into the cutter, or
    // all of them into the joiner when `join`.
    void AddStartFiles(const QStringList& paths, bool join);
    void RemoveSelectedRow();
    // Moves the joiner's selected row up (-1) or down (+1); the join order is
    // the list order.
    void MoveSelectedRow(int delta);
    void OnRemove();
    void OnPlayPause();
    void StopPlayback();
    void OnPlaySelection();
    void OnStartPoint();
    void OnEndPoint();
    void OnConvert();
    void OnMerge();
    // Writes every checked piece of the splitter as its own file, one cut
    // after the other under the progress dialog; Stop keeps what is done.
    void OnSplit();
    // The splitter's "Open cue/labels...": the chosen file's points.
    void OnOpenPoints();
    // The splitter's "Export points...": the plan as a cue sheet or a label
    // file, named in a save chooser.
    void OnExportPoints();
    // The splitter's "Find silences...": asks for the threshold and length,
    // then scans the file on a thread of its own.
    void OnFindSilences();
    // `zorvani FILE.cue`: the splitter with the cue's recording and points.
    void OpenCueSheet(const QString& cuePath);
    void OnBrowse();
    void OnFindTarget();
    void OnHowTo();
    // The Setting dialog for the joiner's settings, or for the cutter's or
    // the splitter's: OK makes that tab use them.
    void OnSettings();
    void OnCutterSettings();
    void OnSplitterSettings();
    void OnTabChanged();
    // The slider's thumb pressed or dragged: playback moves there.
    void OnSliderPosChanged(int id);

    // Reads the output-folder text of 1077 into m_outputFolder, or writes the
    // member into the control (selecting the first list item it begins).
    void UpdateData(bool fromControls);

    // Commits what the time box `edit` (start or end) holds: a valid time is
    // rewritten as hh:mm:ss.fff and becomes the point; an invalid one is
    // marked and gives no value.
    std::optional<int32_t> CommitTimeBox(QLineEdit* edit);

    // Commits what a seconds box (a fade or the crossfade) holds: a number is
    // rewritten with three decimals and taken; anything else is marked and
    // gives none (the value committed last stays).
    std::optional<int64_t> CommitSecondsBox(QLineEdit* edit);

    int CurrentTab() const;

    // Read access for the owner's checks and the tests.
    const QString& outputFolder() const { return m_outputFolder; }
    const QString& lastOutputFolder() const { return m_lastOutputFolder; }
    const std::vector<ListCtr_PlayingVideo_Infor>& fileRecords() const { return m_fileRecords; }
    PreviewController& preview() { return m_preview; }
    JobMonitor& jobMonitor() { return m_monitor; }
    bool shutdownWhenDone() const { return m_progressDlg.shutdownWhenDone(); }
    CAVConvertDlg& progressDialog() { return m_progressDlg; }
    // From an Add's choice of files until the last of them is taken in.
    bool isLoading() const { return m_loader.isLoading(); }
    // Each tab's output choice and the settings its Setting dialog edits.
    OutputChoiceBox& cutterChoice() const { return *m_cutterChoice; }
    OutputChoiceBox& joinerChoice() const { return *m_joinerChoice; }
    OutputChoiceBox& splitterChoice() const { return *m_splitterChoice; }
    const OutputSettings& cutterSettings() const { return m_cutterSettings; }
    const OutputSettings& joinerSettings() const { return m_joinerSettings; }
    const OutputSettings& splitterSettings() const { return m_splitterSettings; }
    // The cutter's fades and the joiner's crossfade as last committed.
    const FadeSeconds& cutterFades() const { return m_fades; }
    double crossfadeSeconds() const { return m_crossfadeSeconds; }
    SplitterView& splitter() const { return *m_splitter; }
    SilenceSearchCommand& silenceSearch() const { return *m_silenceSearch; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetUpButtons();
    void SetUpSlider();
    void FitControlsToContent();
    void SetUpJoinList();
    // The splitter's panel in the room the joiner's list takes, shown on its tab.
    void SetUpSplitter();
    // Which controls grow with the window and which keep to an edge; the
    // window becomes resizable from its laid-out size up.
    void SetUpResizing();
    // Keeps the output choices off the controls to their left.
    void KeepOutputChoicesClear();
    // On a screen smaller than the laid-out size (a large scale factor) the
    // minimum shrinks to what the screen can show.
    void FitMinimumSizeToScreen();
    // Names and descriptions for assistive technology, and the tab order.
    void SetUpAccessibility();
    void ConnectCommands();
    void ConnectPreview();
    bool IsHandCursorAt(const QPoint& pos) const;
    // Enter in a time box or the output box commits that field.
    bool CommitField(QObject* field);
    // The window's command keys, with `focus` the widget that has the focus:
    // true when the key was taken.
    bool HandleCommandKey(QObject* focus, const QKeyEvent& event);
    // The control is shown and enabled: its command may run.
    bool CanClick(int id) const;

    // The cutter's view of the preview.
    void ShowPlayState(PreviewController::PlayState state);
    void ShowPosition(int32_t ms);
    void ShowPoints(int32_t startMs, int32_t endMs);
    void ShowLoadedFile(const QString& path);
    // The slider's range and waveform follow the loaded file.
    void ShowWaveform(const QString& path, int32_t durationMs);
    void ShowNotice(const QString& text);
    void MarkTimeBox(QLineEdit* edit, bool valid);

    // The fade and crossfade boxes: filled with what was remembered, and
    // followed as they change.
    void SetUpFades();
    void MarkSecondsBox(QLineEdit* edit, bool valid);
    // The fades as ramps on the waveform, for Play clip, and remembered.
    void ShowFades();
    // Convert's and Merge's checks of the boxes: none, with the reason shown,
    // when the job must not start.
    std::optional<FadeSeconds> CheckedFades();
    std::optional<double> CheckedCrossfade();

    void OnFileProbed(const ProbedFile& file, bool last);
    void TakeInFile(const ProbedFile& file);
    void SetLoading(bool loading);
    void ConnectEventLog();
    void LogEvent(const QString& event);
    // Reports the two points when they differ from the last report.
    void LogPoints();
    void AppendJoinRow(const ProbedFile& file, const QString& start, const QString& end);
    // The duration column's header shows the total length of the checked rows.
    void ShowCheckedTotal();
    QString JoinerItemText(int row, int column) const;
    void ShowRowStatus(int row, JobMonitor::RowStatus status, const QString& reason);

    // The folder checks Convert and Merge share: false when the job must not
    // start (a message has been shown where one is due).
    bool CheckOutputFolder();
    // Recent output folders, the output folder, the join settings and the
    // window position as the last run left them (a first start's when none).
    void RestoreSettings();
    // The window's position, size and maximized state, for the next run.
    void RememberWindowPosition();
    // The two output choices: their texts and commands, what was remembered,
    // and what each tab's jobs are given.
    void SetUpOutputChoices();
    void RestoreOutputChoices();
    void RememberOutputChoices();
    // Runs the Setting dialog on `settings`; true on OK.
    bool RunSettingsDialog(OutputSettings& settings);
    // "Same as source" describes the cutter's file: the codec its probe
    // found, 0 without a file.
    void ShowCutterSource(int32_t codecId);
    // "Same as the file" is offered while the loaded file is an MP3 (its
    // frames are copied); `name` says which file is not.
    void ShowSplitterSource(int32_t codecId, const QString& name);
    // "Same as the files" is offered while every checked row is an MP3 of one
    // sample rate and channel count.
    void ShowJoinerChoice();
    // Keeps on a joiner row what its probe found, for ShowJoinerChoice.
    static void StoreRowFacts(QTreeWidgetItem* item, const ProbedFile& file);
    std::optional<JobEncoding> CutEncoding() const;
    std::optional<JobEncoding> JoinEncoding() const;
    std::optional<JobEncoding> SplitEncoding() const;
    // Lists `folder` in the output-folder box unless it is there already.
    void ListOutputFolder(const QString& folder);

    // The engine for a new job, its worker-end hook installed.
    AVConvert* BeginJob();
    // Has the monitor follow the started job and shows the progress dialog
    // until the job ends and its outcome has been told.
    void FollowJob(JobKind kind, std::vector<int> entryRows, int intervalMs,
                   std::optional<JobEncoding> encoding);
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
    QLineEdit* m_fadeInEdit = nullptr;
    QLineEdit* m_fadeOutEdit = nullptr;
    QComboBox* m_fadeCurveCombo = nullptr;
    QCheckBox* m_clickGuardBox = nullptr;
    QLineEdit* m_crossfadeEdit = nullptr;
    QLabel* m_fileLabel = nullptr;
    SplitterView* m_splitter = nullptr;
    // The cue sheet whose points go to the splitter once its recording,
    // being loaded now, is in.
    QString m_pendingPointsFile;
    OutputChoiceBox* m_cutterChoice = nullptr;
    OutputChoiceBox* m_joinerChoice = nullptr;
    OutputChoiceBox* m_splitterChoice = nullptr;
    // What the Setting dialog edits for each tab; no tab reads another's.
    OutputSettings m_cutterSettings;
    OutputSettings m_joinerSettings;
    OutputSettings m_splitterSettings;

    // What the fade boxes and the crossfade box last held as numbers.
    FadeSeconds m_fades;
    double m_crossfadeSeconds = 0.0;

    // The points the time boxes last showed.
    int32_t m_shownStartMs = 0;
    int32_t m_shownEndMs = 0;

    QCursor m_handCursor;
    platform::EdgeAnchors m_anchors;
    platform::WindowDragger m_drag;
    // The waveforms of the files loaded in this window, analysed in the background.
    WaveformCache m_waveforms;
    CAVConvertDlg m_progressDlg;
    PreviewController m_preview;
    JobMonitor m_monitor;

    // Media list.
    std::vector<ListCtr_PlayingVideo_Infor> m_fileRecords;

    // What is remembered between runs; written as soon as it changes.
    AppSettings m_settings;
    // A saved window position is used when this much of the window's corner is on a screen.
    static constexpr int kOnScreenMargin = 40;

    // Output folder.
    QString m_outputFolder;
    QString m_lastOutputFolder;

    // Event log (may be null) and the watcher that reports dialogs into it.
    EventLog* m_eventLog = nullptr;
    std::unique_ptr<DialogWatcher> m_dialogWatcher;
    QString m_loggedPoints;
    int32_t m_loggedPercent = -1;

    // Add: the tab the chosen files go to, how many of them were taken in,
    // and whether the cutter ever had a file to play (Play and Stop usable).
    int m_loadTab = kCutterTab;
    int m_loadAccepted = 0;
    // "name: reason" of each file the running Add refused, told in one
    // message once every file has been tried.
    QStringList m_loadRefusals;
    // The cutter's file of the running Add (the last one it took in).
    QString m_cutterPick;
    bool m_cutterTakesFirst = false;
    int32_t m_cutterPickMs = 0;
    int32_t m_cutterPickCodec = 0;
    bool m_playerButtonsReady = false;
    // The splitter's Find silences; its thread is stopped and joined before
    // the window's other parts go.
    std::unique_ptr<SilenceSearchCommand> m_silenceSearch;
    // Last member: its thread is stopped first when the window goes.
    FileLoader m_loader;
};

// Where output goes until the user picks a folder: the Music folder when
// there is one, else the home folder.
QString DefaultOutputFolder();
