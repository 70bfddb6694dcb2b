#include "KelvaroDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QTabBar>
#include <algorithm>

#include "AVConvert.h"
#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "CControlButton.h"
#include "CHyperLink.h"
#include "ComboText.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "DialogWatcher.h"
#include "EventLog.h"
#include "FocusRing.h"
#include "GlobalEngine.h"
#include "KelvaroIds.h"
#include "KelvaroTemplate.h"
#include "OutputChoiceBox.h"
#include "OutputSettings.h"
#include "Resources.h"
#include "SilenceSearchCommand.h"
#include "SplitterView.h"
#include "TimeCode.h"
#include "ToolTips.h"
#include "WindowDrag.h"

using namespace kelvaro;

namespace {

const QColor kBackground(187, 222, 251);

// Controls over which the pointer becomes the hand cursor, shown or not.
constexpr int kHandCursorIds[] = {kAdd,         kRemove, kHidden1095, kMerge,   kFileInfo,
                                  kHowToButton, kBrowse, kFindTarget, kConvert, kSettings};

// Controls shown only in the cutter tab.
constexpr int kCutterOnly[] = {
    kSlider,     kStartPoint,   kEndPoint,      kStartLabel, kEndLabel,     kClipLabel,
    kStartEdit,  kEndEdit,      kClipTime,      kPosition,   kDuration,     kPreviewGroup,
    kPlay,       kStop,         kPlaySelection, kHint,       kConvert,      kHowToButton,
    kLoadedFile, kCutterChoice, kFadeInLabel,   kFadeInEdit, kFadeOutLabel, kFadeOutEdit,
    kFadeCurve,  kClickGuard};
// Cutter controls the splitter shows too: it plays the same file.
constexpr int kSplitterShared[] = {kPreviewGroup, kPlay, kStop, kPosition, kDuration, kLoadedFile};
// Controls shown only in the joiner tab.
constexpr int kJoinerOnly[] = {kJoinList,       kMerge,         kSettings,     kJoinerChoice,
                               kCrossfadeLabel, kCrossfadeEdit, kCrossfadeNote};

const platform::ToolTipEntry kToolTips[] = {
    {kAdd, "Add files (Ctrl+O, or drop them on the window)"},
    {kRemove, "Remove (Delete)"},
    {kHowToButton, "How to use it"},
    {kSettings, "Conversion Settings"},
    {kConvert, "Start cut (Ctrl+Enter)"},
    {kMerge, "Merge into a mp3 file (Ctrl+Enter); Alt+Up/Alt+Down move the selected file"},
    {kSlider,
     "Click or drag to jump, also when stopped. Drag an edge of the blue range to move its "
     "point; Shift+drag draws a new range. Left/Right: 1 s (Shift: 10 ms, Ctrl: 10 s); "
     "Home/End: start/end of the file. Ctrl+wheel zooms, the scroll bar pans, a double-click "
     "shows the whole file; Ctrl+Shift+wheel makes the waveform taller"},
    {kPlay, "Play (Space)"},
    {kStop, "Stop"},
    {kStartPoint, "Set Start Point (I or [)"},
    {kEndPoint, "Set End Point (O or ])"},
    {kPlaySelection, "Play clip (P)"},
    {kFadeInEdit, "Seconds of fade in at the clip's start, up to three decimals; 0: none"},
    {kFadeOutEdit, "Seconds of fade out at the clip's end, up to three decimals; 0: none"},
    {kFadeCurve, "Cosine keeps the power even (equal power); Linear changes the level evenly"},
    {kClickGuard, "A 5 ms fade at each edge of the clip, only to take the clicks away"},
    {kCrossfadeEdit,
     "Seconds by which each checked file overlaps the one before, with an equal-power "
     "crossfade; 0 joins them without a gap. The joined file is shorter by this much per seam"},
    {kBrowse, "Set output files"},
    {kFindTarget, "Open output files"},
    {kFileInfo, "File Information"},
};

// The skinned buttons and their pictures; the Merge button keeps its
// rectangular shape.
struct ButtonPicture {
    int id;
    int bitmap;
    bool shaped;
};
constexpr ButtonPicture kButtonPictures[] = {
    {kAdd, res::kBitmapAdd, true},
    {kRemove, res::kBitmapRemove, true},
    {kHowToButton, res::kBitmapHowTo, true},
    {kSettings, res::kBitmapSetting, true},
    {kConvert, res::kBitmapConvert, true},
    {kMerge, res::kBitmapMerge, false},
    {kPlay, res::kBitmapPlayDisabled, true},
    {kStop, res::kBitmapStopDisabled, true},
    {kStartPoint, res::kBitmapStartPoint, true},
    {kEndPoint, res::kBitmapEndPoint, true},
    {kPlaySelection, res::kBitmapPlaySelection, true},
    {kBrowse, res::kBitmapBrowse, true},
    {kFindTarget, res::kBitmapFindTarget, true},
    {kHidden1095, res::kBitmapHidden, true},
};

}  // namespace

CKelvaroDlg::CKelvaroDlg(QWidget* parent, EventLog* eventLog)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_progressDlg(nullptr),
      m_eventLog(eventLog),
      m_loader([this](const ProbedFile& file, bool last) { OnFileProbed(file, last); }) {
    BuildControls();

    setWindowIcon(LoadIconResource(kIconId));
    setWindowTitle(QStringLiteral("Zorvani"));
    platform::ApplyToolTips(this, kToolTips);

    m_formatCombo->addItem(QString::fromUtf8(kOutputFormatText));
    m_formatCombo->setCurrentIndex(0);

    // Dialogs, buttons and labels sit on one light-blue brush.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    m_tab->addTab(QStringLiteral("MP3 Cutter"));
    m_tab->addTab(QStringLiteral("MP3 Joiner"));
    m_tab->addTab(QStringLiteral("MP3 Splitter"));
    m_tab->setCurrentIndex(kCutterTab);

    SetUpButtons();
    SetUpSlider();
    SetUpJoinList();
    FitControlsToContent();
    SetUpSplitter();
    SetUpResizing();
    SetUpOutputChoices();

    RestoreSettings();
    SetUpFades();

    m_howToLink->setText(QStringLiteral("How to use the software"));
    m_howToLink->setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 10));
    m_howToLink->SetURL(HowToPageUrl());
    m_howToLink->SetUnderlineMode(1);
    // The tab strip's style shows no focus of its own.
    new FocusRing(m_tab);

    UpdateData(false);
    SetUpAccessibility();
    ConnectCommands();
    ConnectPreview();
    ConnectEventLog();

    // The hand cursor and the window drag need the pointer's events of every
    // child; Delete, Enter and Escape need their keys.
    m_handCursor = LoadCursorResource(kHandCursorId);
    for (int id : kHandCursorIds) platform::FindControl(this, id)->setCursor(m_handCursor);
    setMouseTracking(true);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->window() == this) child->installEventFilter(this);
    }
    setAcceptDrops(true);
    // The first key goes to Add: with nothing loaded it is the one command
    // that does something.
    platform::FindControl(this, kAdd)->setFocus(Qt::OtherFocusReason);
}

CKelvaroDlg::~CKelvaroDlg() {
    // The controls outlive this object's members: a time box that loses the
    // focus while they are deleted must not reach the preview that is gone.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
    if (g_engine != nullptr) {
        // Never leave a worker writing while the window's state goes away.
        g_engine->m_stopRequested = true;
        g_engine->WaitForWorker();
    }
}

void CKelvaroDlg::BuildControls() {
    platform::CustomControlFactories factories;
    for (const ButtonPicture& button : kButtonPictures) {
        factories[button.id] = [](QWidget* p) { return new CControlButton(p); };
    }
    factories[kFileInfo] = [](QWidget* p) { return new CControlButton(p); };
    factories[kSlider] = [](QWidget* p) { return new CBitmapSlider(p); };
    factories[kJoinList] = [](QWidget* p) { return new CCheckListCtrl(p); };
    factories[kHowToLink] = [](QWidget* p) { return new CHyperLink(p); };
    for (int id : {kCutterChoice, kJoinerChoice, kSplitterChoice}) {
        factories[id] = [](QWidget* p) { return new OutputChoiceBox(p); };
    }
    platform::BuildDialog(this, KelvaroTemplate(), factories);

    m_tab = platform::Control<QTabBar>(this, kTab);
    m_slider = platform::Control<CBitmapSlider>(this, kSlider);
    m_list = platform::Control<CCheckListCtrl>(this, kJoinList);
    m_howToLink = platform::Control<CHyperLink>(this, kHowToLink);
    m_playButton = platform::Control<CControlButton>(this, kPlay);
    m_stopButton = platform::Control<CControlButton>(this, kStop);
    m_startEdit = platform::Control<QLineEdit>(this, kStartEdit);
    m_endEdit = platform::Control<QLineEdit>(this, kEndEdit);
    m_outputCombo = platform::Control<QComboBox>(this, kOutputFolder);
    m_formatCombo = platform::Control<QComboBox>(this, kOutputFormat);
    m_fileLabel = platform::Control<QLabel>(this, kLoadedFile);
    m_cutterChoice = platform::Control<OutputChoiceBox>(this, kCutterChoice);
    m_joinerChoice = platform::Control<OutputChoiceBox>(this, kJoinerChoice);
    m_splitterChoice = platform::Control<OutputChoiceBox>(this, kSplitterChoice);
}

void CKelvaroDlg::SetUpButtons() {
    for (const ButtonPicture& picture : kButtonPictures) {
        auto* button = platform::Control<CControlButton>(this, picture.id);
        if (picture.shaped) button->SetShapeFromBitmap(picture.bitmap);
        button->LoadStateBitmaps(picture.bitmap, picture.bitmap, picture.bitmap, picture.bitmap);
    }
    for (int id : {kConvert, kRemove, kMerge}) platform::FindControl(this, id)->setEnabled(true);
    m_playButton->setEnabled(false);
    m_stopButton->setEnabled(false);
}

void CKelvaroDlg::FitControlsToContent() {
    // The pictures and this desktop's fonts are a little larger than the
    // layout's boxes: grow a box to what it shows, never shrink or move it, so
    // nothing is cut off.
    for (const ButtonPicture& picture : kButtonPictures) {
        QWidget* button = platform::FindControl(this, picture.id);
        button->resize(button->sizeHint().expandedTo(button->size()));
    }
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QSize wanted = label->sizeHint().expandedTo(label->size());
        if (wanted == label->size()) continue;
        // Taller text stays centred on the line it was laid out for.
        const int top = label->y() - (wanted.height() - label->height()) / 2;
        label->setGeometry(label->x(), top, wanted.width(), wanted.height());
    }
    // "Output:" stands level with the drop-down's text rather than at its top.
    if (auto* output = platform::Control<QLabel>(this, kOutputLabel)) {
        output->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        output->move(output->x(), m_outputCombo->geometry().center().y() - output->height() / 2);
    }
    m_tab->setUsesScrollButtons(false);
    m_tab->setDrawBase(false);
    m_tab->resize(m_tab->sizeHint().expandedTo(m_tab->size()));
    // The wider tab strip would cover the loaded file's name: the name starts
    // after it, keeping its right end (a long name is shortened to fit).
    const int nameLeft = m_tab->geometry().right() + 1 + platform::DialogUnitsToPixelsX(4);
    const QRect name = m_fileLabel->geometry();
    if (name.left() < nameLeft && name.right() > nameLeft) {
        m_fileLabel->setGeometry(nameLeft, name.y(), name.right() + 1 - nameLeft, name.height());
    }
    // The taller tab strip would cover the list's header: the list starts below it.
    const QRect list = m_list->geometry();
    const int tabBottom = m_tab->geometry().bottom() + 1;
    if (list.top() < tabBottom) {
        m_list->setGeometry(list.x(), tabBottom, list.width(), list.bottom() + 1 - tabBottom);
    }
}

void CKelvaroDlg::SetUpSlider() {
    m_slider->LoadChannelBitmaps(res::kBitmapChannelNormal, res::kBitmapChannelSelected);
    m_slider->LoadThumbBitmaps(res::kBitmapThumb, res::kBitmapThumb);
    // The focus must show on the waveform too: it takes the player's keys.
    m_slider->SetFocusRectEnabled(true);
    m_slider->SetMargins(0, -1, 2, 0);
    m_slider->SetRange(0, kSliderUnits);
    m_slider->SetPos(0);
    m_slider->SetEmptyText(QStringLiteral("Add a file or drop one here"));
    m_slider->setEnabled(false);
    // The channel picture is taller than the room above the time boxes: the
    // waveform ends a little above them (and grows with the window).
    const int bottom = m_startEdit->y() - platform::DialogUnitsToPixelsY(kWaveformGapUnits);
    if (m_slider->y() + m_slider->height() > bottom) {
        m_slider->resize(m_slider->width(), bottom - m_slider->y());
    }
}

void CKelvaroDlg::ConnectCommands() {
    const auto onClick = [this](int id, void (CKelvaroDlg::*handler)()) {
        auto* button = qobject_cast<QAbstractButton*>(platform::FindControl(this, id));
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(kAdd, &CKelvaroDlg::OnAddFiles);
    onClick(kRemove, &CKelvaroDlg::OnRemove);
    onClick(kHowToButton, &CKelvaroDlg::OnHowTo);
    onClick(kSettings, &CKelvaroDlg::OnSettings);
    onClick(kConvert, &CKelvaroDlg::OnConvert);
    onClick(kMerge, &CKelvaroDlg::OnMerge);
    onClick(kPlay, &CKelvaroDlg::OnPlayPause);
    onClick(kStop, &CKelvaroDlg::StopPlayback);
    onClick(kStartPoint, &CKelvaroDlg::OnStartPoint);
    onClick(kEndPoint, &CKelvaroDlg::OnEndPoint);
    onClick(kPlaySelection, &CKelvaroDlg::OnPlaySelection);
    onClick(kBrowse, &CKelvaroDlg::OnBrowse);
    onClick(kFindTarget, &CKelvaroDlg::OnFindTarget);

    connect(m_tab, &QTabBar::currentChanged, this, [this] { OnTabChanged(); });
    connect(m_slider, &CBitmapSlider::SliderMoving, this,
            [this](int id, int) { OnSliderPosChanged(id); });
    connect(&m_monitor, &JobMonitor::rowStatusChanged, this, &CKelvaroDlg::ShowRowStatus);
    // A folder joins the recent ones once a job has written into it; one
    // where the job failed is not offered again.
    connect(&m_monitor, &JobMonitor::finished, this, [this](const JobOutcome& outcome) {
        if (outcome.result == JobOutcome::Result::Failed) return;
        ListOutputFolder(m_lastOutputFolder);
        m_settings.SetOutputFolder(m_lastOutputFolder);
    });
    // The total follows checks, additions, removals and moves.
    connect(m_list, &QTreeWidget::itemChanged, this, [this] { ShowCheckedTotal(); });
    connect(m_list->model(), &QAbstractItemModel::rowsInserted, this,
            [this] { ShowCheckedTotal(); });
    connect(m_list->model(), &QAbstractItemModel::rowsRemoved, this,
            [this] { ShowCheckedTotal(); });
}

void CKelvaroDlg::ConnectEventLog() {
    if (m_eventLog == nullptr) return;
    m_dialogWatcher = std::make_unique<DialogWatcher>(*m_eventLog, this);
    connect(&m_preview, &PreviewController::pointsChanged, this, [this] { LogPoints(); });
    connect(&m_progressDlg, &CAVConvertDlg::JobStarted, this, [this] {
        m_loggedPercent = -1;
        LogEvent(CurrentTab() == kJoinerTab     ? QStringLiteral("job-started kind=join")
                 : CurrentTab() == kSplitterTab ? QStringLiteral("job-started kind=split")
                                                : QStringLiteral("job-started kind=cut"));
    });
    // Each new percentage once: a script can wait until a job has done some
    // of its work (to stop it with something to keep).
    connect(&m_monitor, &JobMonitor::progressChanged, this, [this](const JobProgress& progress) {
        if (progress.percent == m_loggedPercent) return;
        m_loggedPercent = progress.percent;
        LogEvent(QStringLiteral("job-progress percent=%1").arg(progress.percent));
    });
    connect(&m_progressDlg, &CAVConvertDlg::JobEnded, this,
            [this](const QString& result, const QString& path) {
                LogEvent(QStringLiteral("job-ended result=%1 path=%2").arg(result, path));
            });
}

void CKelvaroDlg::LogEvent(const QString& event) {
    if (m_eventLog != nullptr) m_eventLog->Write(event);
}

void CKelvaroDlg::LogPoints() {
    const QString points = QStringLiteral("points start=%1 end=%2")
                               .arg(QString::fromStdString(FormatTimeCode(m_preview.startMs())),
                                    QString::fromStdString(FormatTimeCode(m_preview.endMs())));
    if (points == m_loggedPoints) return;
    m_loggedPoints = points;
    LogEvent(points);
}

void CKelvaroDlg::OnTabChanged() {
    const int tab = m_tab->currentIndex();
    const bool joiner = tab == kJoinerTab;
    const bool splitter = tab == kSplitterTab;
    if (joiner) StopPlayback();
    for (int id : kCutterOnly) platform::FindControl(this, id)->setVisible(tab == kCutterTab);
    for (int id : kJoinerOnly) platform::FindControl(this, id)->setVisible(joiner);
    if (splitter)
        for (int id : kSplitterShared) platform::FindControl(this, id)->setVisible(true);
    m_splitter->setVisible(splitter);
    m_splitterChoice->setVisible(splitter);
    if (m_eventLog != nullptr) {
        LogEvent(joiner     ? QStringLiteral("tab-shown tab=joiner")
                 : splitter ? QStringLiteral("tab-shown tab=splitter")
                            : QStringLiteral("tab-shown tab=cutter"));
    }
}

bool CKelvaroDlg::IsHandCursorAt(const QPoint& pos) const {
    for (int id : kHandCursorIds) {
        const QWidget* control = platform::FindControl(this, id);
        if (control != nullptr && control->geometry().contains(pos)) return true;
    }
    return false;
}

void CKelvaroDlg::SetUpJoinList() {
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QStringLiteral("Source File"), QStringLiteral("Start Time"),
                             QStringLiteral("End Time"), QStringLiteral("Output format"),
                             QStringLiteral("Status"), QStringLiteral("00:00:00.000")});
    // The list is not laid out yet: its client width is its width less the frame.
    const int clientWidth = m_list->width() - 2 * m_list->frameWidth();
    int statusWidth = std::max(0, clientWidth - 450);
    int pathWidth = 250;
    // This desktop's font is wider than the layout assumed: the status column
    // takes what "Completed" needs from the path column, which can spare it.
    const int statusNeeded =
        m_list->fontMetrics().horizontalAdvance(QStringLiteral("Completed")) + 12;
    if (statusWidth < statusNeeded) {
        pathWidth -= statusNeeded - statusWidth;
        statusWidth = statusNeeded;
    }
    // Each row's length, and the total of the checked rows in the header.
    const int durationWidth =
        m_list->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 16;
    pathWidth -= durationWidth;
    const int widths[] = {pathWidth, 100, 100, 0, statusWidth, durationWidth};
    for (int column = 0; column < 6; ++column) m_list->setColumnWidth(column, widths[column]);
    m_list->setColumnHidden(kListFormatColumn, true);
    // Rows are reordered by dragging them within the list.
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setDropIndicatorShown(true);
    m_list->InitHeaderCheck();
    // Grid lines between the cells on a pale green ground.
    m_list->setStyleSheet(QStringLiteral(
        "QTreeWidget { background: rgb(241,250,233); }"
        "QTreeWidget::item { border-right: 1px solid rgb(208,208,208);"
        " border-bottom: 1px solid rgb(208,208,208); }"
        // The selected row stays readable: white on a strong blue.
        "QTreeWidget::item:selected { background: rgb(38,110,200); color: white; }"));
}

void CKelvaroDlg::keyPressEvent(QKeyEvent* event) {
    if (HandleCommandKey(focusWidget(), *event)) {
        event->accept();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Delete:
            OnRemove();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Never end the window: only its close box does.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CKelvaroDlg::mousePressEvent(QMouseEvent* event) {
    // A drag on the background moves the window, as a drag on its caption would.
    if (event->button() == Qt::LeftButton) {
        m_drag.Press(this, event->globalPosition());
        return;
    }
    QDialog::mousePressEvent(event);
}

void CKelvaroDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag.Move(event->globalPosition(), event->buttons())) return;
    setCursor(IsHandCursorAt(event->position().toPoint()) ? m_handCursor : QCursor());
    QDialog::mouseMoveEvent(event);
}

void CKelvaroDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_drag.Release();
    QDialog::mouseReleaseEvent(event);
}

void CKelvaroDlg::closeEvent(QCloseEvent* event) {
    // A running job is ended with its own Stop, never by closing the window.
    if (m_monitor.running()) {
        event->ignore();
        return;
    }
    m_preview.Stop();
    RememberWindowPosition();
    accept();
    event->accept();
}

bool CKelvaroDlg::CommitField(QObject* field) {
    if (field == m_startEdit || field == m_endEdit) {
        CommitTimeBox(static_cast<QLineEdit*>(field));
        return true;
    }
    if (field == m_fadeInEdit || field == m_fadeOutEdit || field == m_crossfadeEdit) {
        CommitSecondsBox(static_cast<QLineEdit*>(field));
        return true;
    }
    if (field == &m_splitter->everyBox()) {
        m_splitter->SplitEvery(m_splitter->everyBox().text());
        return true;
    }
    if (field == m_outputCombo || field == m_outputCombo->lineEdit()) {
        UpdateData(true);
        UpdateData(false);
        return true;
    }
    return false;
}

bool CKelvaroDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress || widget == nullptr || widget->window() != this) {
        return QDialog::eventFilter(watched, event);
    }
    if (HandleCommandKey(watched, *static_cast<QKeyEvent*>(event))) return true;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter commits the field it was typed in, and nothing else.
        CommitField(watched);
        return true;
    }
    if (key == Qt::Key_Escape) return true;
    // Delete removes (the joiner's selected row, the cutter's file) wherever
    // the focus is, except where it deletes typed text.
    if (key == Qt::Key_Delete && qobject_cast<QLineEdit*>(watched) == nullptr) {
        OnRemove();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int CKelvaroDlg::CurrentTab() const {
    return m_tab->currentIndex();
}

QString CKelvaroDlg::JoinerItemText(int row, int column) const {
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item == nullptr ? QString() : item->text(column);
}

void CKelvaroDlg::ShowRowStatus(int row, JobMonitor::RowStatus status, const QString& reason) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (item == nullptr) return;
    const bool completed = status == JobMonitor::RowStatus::Completed;
    item->setText(kListStatusColumn,
                  completed ? QStringLiteral("Completed") : QStringLiteral("Failure"));
    // The reason of a failure is at hand on the row.
    item->setToolTip(kListStatusColumn, reason);
    // A completed row is left out of the next Merge unless checked again.
    m_list->SetCheck(row, !completed);
}

void CKelvaroDlg::SetText(int id, const QString& text) {
    QWidget* control = platform::FindControl(this, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    }
}
