// The splitter tab: the waveform of the cutter's file, the points read from a
// cue sheet or a label file or made every so long, and the pieces list.
#include "SplitterView.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "CBitmapSlider.h"
#include "CueSheet.h"
#include "LabelFile.h"
#include "MessageBox.h"
#include "PreviewController.h"
#include "Resources.h"
#include "SpokenTime.h"
#include "TimeCode.h"
#include "WaveformCache.h"

namespace {

// A dragged or nudged point keeps the pieces on either side at least this long.
constexpr double kMinPieceSeconds = 0.001;

// Cue sheets and label files are small; anything larger is not one.
constexpr qint64 kMaxListBytes = 16 << 20;

// Rounds to the nearest millisecond before formatting, so 1.2345 s becomes 1234.5 + 0.5 = 1235 ms
// rather than being cut down to 1234.
QString TimeText(double seconds) {
    return QString::fromStdString(FormatTimeCode(int32_t(seconds * 1000.0 + 0.5)));
}

// Only the case-insensitive ".cue" ending picks the cue sheet reader in LoadPointsFile; every
// other name is read as a label file.
bool IsCueSheet(const QString& path) {
    return path.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive);
}

}  // namespace

// The controls must exist before ConnectPreview hooks up their signals. ShowFile then shows
// whatever file the preview already holds, so a file loaded before this view was made is shown
// too.
SplitterView::SplitterView(QWidget* parent, WaveformCache& waveforms, PreviewController& preview)
    : QWidget(parent), m_waveforms(waveforms), m_preview(preview) {
    BuildControls();
    ConnectPreview();
    ShowFile(m_preview.file(), m_preview.durationMs());
}

// Open, Split, Export and Find silences only re-emit as signals for the window to handle. Split
// every, Add point, Delete point and Play piece act on the plan here.
void SplitterView::BuildControls() {
    m_waveform = new CBitmapSlider(this);
    m_waveform->LoadChannelBitmaps(res::kBitmapChannelNormal, res::kBitmapChannelSelected);
    m_waveform->LoadThumbBitmaps(res::kBitmapThumb, res::kBitmapThumb);
    m_waveform->SetFocusRectEnabled(true);
    m_waveform->SetEmptyText(QStringLiteral("Add a file or drop one here"));
    m_waveform->setAccessibleName(QStringLiteral("Waveform"));
    m_waveform->setMinimumHeight(60);

    m_openButton = new QPushButton(QStringLiteral("Open cue/labels..."), this);
    m_openButton->setToolTip(QStringLiteral("Split points from a cue sheet or a label file"));
    auto* everyLabel = new QLabel(QStringLiteral("Every:"), this);
    // The starting piece length. SplitEvery reads the box's text only when the button is clicked.
    m_everyBox = new QLineEdit(QStringLiteral("10:00"), this);
    m_everyBox->setAccessibleName(QStringLiteral("Piece length"));
    m_everyBox->setToolTip(QStringLiteral("The length of each piece: 10:00, 90, 1:30.5"));
    m_everyBox->setMaximumWidth(80);
    everyLabel->setBuddy(m_everyBox);
    m_everyButton = new QPushButton(QStringLiteral("Split every"), this);
    m_addPointButton = new QPushButton(QStringLiteral("Add point"), this);
    m_addPointButton->setToolTip(QStringLiteral("A split point at the play position (M)"));
    m_deletePointButton = new QPushButton(QStringLiteral("Delete point"), this);
    m_deletePointButton->setToolTip(
        QStringLiteral("The point at the selected piece's start goes (Delete in the list)"));
    m_playPieceButton = new QPushButton(QStringLiteral("Play piece"), this);
    m_playPieceButton->setToolTip(QStringLiteral("Play the selected piece"));
    m_findSilencesButton = new QPushButton(QStringLiteral("Find silences..."), this);
    m_findSilencesButton->setToolTip(
        QStringLiteral("Split points in the middle of each silence, or pieces without them"));
    m_exportButton = new QPushButton(QStringLiteral("Export points..."), this);
    m_exportButton->setToolTip(QStringLiteral("Save the points as a cue sheet or a label file"));
    m_splitButton = new QPushButton(QStringLiteral("Split"), this);
    m_splitButton->setToolTip(QStringLiteral("Write every checked piece into the output folder"));

    m_pieces = new QTreeWidget(this);
    m_pieces->setAccessibleName(QStringLiteral("Pieces"));
    m_pieces->setRootIsDecorated(false);
    m_pieces->setAllColumnsShowFocus(true);
    m_pieces->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Start"),
                               QStringLiteral("End"), QStringLiteral("Length")});
    m_pieces->header()->setStretchLastSection(false);
    m_pieces->header()->setSectionResizeMode(kTitleColumn, QHeaderView::Stretch);
    m_pieces->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
    m_pieces->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(241,250,233); }"));

    auto* commands = new QHBoxLayout;
    commands->addWidget(m_openButton);
    commands->addSpacing(8);
    commands->addWidget(everyLabel);
    commands->addWidget(m_everyBox);
    commands->addWidget(m_everyButton);
    commands->addStretch(1);
    commands->addWidget(m_splitButton);
    auto* pointCommands = new QHBoxLayout;
    pointCommands->addWidget(m_addPointButton);
    pointCommands->addWidget(m_deletePointButton);
    pointCommands->addWidget(m_playPieceButton);
    pointCommands->addStretch(1);
    pointCommands->addWidget(m_findSilencesButton);
    pointCommands->addWidget(m_exportButton);

    // The waveform and the pieces list share the spare height 2 to 3. The point commands sit
    // between the waveform and the file commands.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_waveform, 2);
    layout->addLayout(pointCommands);
    layout->addLayout(commands);
    layout->addWidget(m_pieces, 3);

    connect(m_openButton, &QPushButton::clicked, this, &SplitterView::openPointsRequested);
    connect(m_splitButton, &QPushButton::clicked, this, &SplitterView::splitRequested);
    connect(m_exportButton, &QPushButton::clicked, this, &SplitterView::exportPointsRequested);
    connect(m_findSilencesButton, &QPushButton::clicked, this,
            &SplitterView::findSilencesRequested);
    connect(m_everyButton, &QPushButton::clicked, this, [this] { SplitEvery(m_everyBox->text()); });
    connect(m_addPointButton, &QPushButton::clicked, this,
            [this] { AddPoint(m_preview.positionMs()); });
    connect(m_deletePointButton, &QPushButton::clicked, this, [this] { DeleteSelectedPoint(); });
    connect(m_playPieceButton, &QPushButton::clicked, this, [this] { PlaySelectedPiece(); });
}

void SplitterView::ConnectPreview() {
    connect(&m_preview, &PreviewController::fileChanged, this, &SplitterView::ShowFile);
    // While the user drags the thumb, playback does not move it back. Without a duration there is
    // no range to place it in.
    connect(&m_preview, &PreviewController::positionChanged, this, [this](int32_t ms) {
        if (m_preview.durationMs() > 0 && !m_waveform->IsDragging())
            m_waveform->SetPos(std::clamp(ms, 0, m_preview.durationMs()));
    });
    // A click or drag on the waveform plays from there, as on the cutter's.
    connect(m_waveform, &CBitmapSlider::SliderMoving, this, [this](int, int pos) {
        // Plays from the clicked spot, clamped into 0..duration, and only when the file has a
        // length.
        if (m_preview.durationMs() > 0)
            m_preview.PlayFrom(std::clamp(pos, 0, m_preview.durationMs()));
    });
    // A point dragged on the waveform: the list follows at every step, the
    // piece it starts is selected (its point drawn strong), and the end of
    // the drag is told once.
    connect(m_waveform, &CBitmapSlider::PointMarkerMoving, this, [this](int point, int ms) {
        // Marker `point` is the start of piece point + 1. When MovePoint refuses (no such point,
        // or no room), the selection stays. Selecting that row makes its marker strong through
        // currentItemChanged and ShowMarkers.
        if (!MovePoint(size_t(point), ms / 1000.0)) return;
        if (SelectedRow() != point + 1) m_pieces->setCurrentItem(m_pieces->topLevelItem(point + 1));
    });
    connect(m_waveform, &CBitmapSlider::PointMarkerMoved, this, [this](int point, int) {
        // Tells the start as clamped by MovePoint, read from the plan, and not the milliseconds
        // the slider reports.
        if (size_t(point) + 1 < m_plan.pieces.size())
            emit pointMoved(point, m_plan.pieces[size_t(point) + 1].startSeconds);
    });
    // The selected piece's start point is drawn strong.
    connect(m_pieces, &QTreeWidget::currentItemChanged, this, [this] { ShowMarkers(); });
}

// SetPlan with an empty plan clears the list and markers and emits planChanged(0), which the
// window does not log.
void SplitterView::ShowFile(const QString& path, int32_t durationMs) {
    // Points belong to the file they were made for.
    SetPlan(SplitPlan{});
    // An unknown or zero duration still gets a non-empty 0..1000 range.
    m_waveform->SetRange(0, durationMs > 0 ? durationMs : 1000);
    if (path.isEmpty()) {
        m_waveform->SetWaveform(nullptr);
        m_waveform->SetValueText(nullptr);
    } else {
        m_waveform->SetWaveform(m_waveforms.Request(path.toStdString()), durationMs / 1000.0);
        m_waveform->SetValueText([](int ms) { return SpokenTime(ms); });
    }
    m_waveform->SetMarkerMode(0);
    m_waveform->setEnabled(!path.isEmpty());
    m_waveform->SetPos(0);
    EnableCommands();
}

// Whether there is a file comes from the preview, not the plan. Find silences stays off while a
// scan runs, and Export needs at least one piece. The point buttons are not changed here.
void SplitterView::EnableCommands() {
    const bool hasFile = !m_preview.file().isEmpty();
    for (QPushButton* command : {m_openButton, m_everyButton, m_splitButton})
        command->setEnabled(hasFile);
    m_findSilencesButton->setEnabled(hasFile && !m_scanning);
    m_exportButton->setEnabled(hasFile && !m_plan.pieces.empty());
}

// SilenceSearchCommand calls this with true once its scan has started and with false when the scan
// ends.
void SplitterView::ShowScanning(bool scanning) {
    m_scanning = scanning;
    EnableCommands();
}

// Passes no checks, so SetPlan checks every row beyond the checks given.
void SplitterView::UsePlan(const SplitPlan& plan) {
    SetPlan(plan);
}

// The isFile test refuses directories before they are opened. On any refusal the current plan is
// kept, and the reason is shown through Refuse.
bool SplitterView::LoadPointsFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        Refuse(path.toStdString() + ": cannot be read");
        return false;
    }
    // 16 << 20 is 16,777,216 bytes.
    if (file.size() > kMaxListBytes) {
        Refuse(path.toStdString() + ": too large for a cue sheet or label file");
        return false;
    }
    const std::string text = file.readAll().toStdString();
    // This is 0 when the preview knows no duration. The readers get that value as it is.
    const double lengthSeconds = m_preview.durationMs() / 1000.0;
    // A cue sheet is read against both its own path and the loaded recording's path. A label file
    // gets only its own path.
    const PlanReading reading =
        IsCueSheet(path) ? ReadCueSheet(text, {path.toStdString(), m_preview.file().toStdString(),
                                               lengthSeconds})
                         : ReadLabelFile(text, path.toStdString(), lengthSeconds);
    if (!reading.ok()) {
        Refuse(reading.error);
        return false;
    }
    SetPlan(reading.plan);
    return true;
}

// Surrounding spaces are dropped first, so " 1:30.5 " is parsed as "1:30.5".
bool SplitterView::SplitEvery(const QString& text) {
    const PlanReading reading =
        PlanEvery(text.trimmed().toStdString(), m_preview.durationMs() / 1000.0);
    if (!reading.ok()) {
        Refuse(reading.error);
        return false;
    }
    SetPlan(reading.plan);
    return true;
}

// The first letter is capitalized, so "x.cue: cannot be read" is shown as "X.cue: cannot be read".
// An empty reason shows only the heading line.
void SplitterView::Refuse(const std::string& reason) {
    QString message = QString::fromStdString(reason);
    if (!message.isEmpty()) message[0] = message[0].toUpper();
    platform::ShowMessageBox(this, QStringLiteral("The split points cannot be used.\n") + message);
}

// A negative lengthSeconds stands for "not known". It is filled from the preview only when the
// preview has a duration.
void SplitterView::SetPlan(const SplitPlan& plan, const std::vector<bool>& checks) {
    m_plan = plan;
    if (m_plan.lengthSeconds < 0 && m_preview.durationMs() > 0)
        m_plan.lengthSeconds = m_preview.durationMs() / 1000.0;
    // The list is rebuilt from scratch, so the current row is lost. AddPoint and
    // DeleteSelectedPoint select a row again afterwards.
    m_pieces->clear();
    for (size_t index = 0; index < m_plan.pieces.size(); ++index) {
        const SplitPiece& piece = m_plan.pieces[index];
        auto* item = new QTreeWidgetItem(m_pieces);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        // Rows beyond the checks given start checked. With no checks at all, every piece is
        // checked.
        const bool checked = index >= checks.size() || checks[index];
        item->setCheckState(kTitleColumn, checked ? Qt::Checked : Qt::Unchecked);
        item->setText(kTitleColumn, QString::fromStdString(piece.title));
        ShowPieceTimes(index);
    }
    ShowMarkers();
    EnableCommands();
    emit planChanged(int(m_plan.pieces.size()));
}

// Guards against both a missing row and an index past the plan, so callers can pass any index.
void SplitterView::ShowPieceTimes(size_t index) {
    QTreeWidgetItem* item = m_pieces->topLevelItem(int(index));
    if (item == nullptr || index >= m_plan.pieces.size()) return;
    const SplitPiece& piece = m_plan.pieces[index];
    item->setText(kStartColumn, TimeText(piece.startSeconds));
    item->setText(kEndColumn, TimeText(piece.endSeconds));
    item->setText(kLengthColumn, TimeText(piece.endSeconds - piece.startSeconds));
}

// Returns -1 when no row is current.
int SplitterView::SelectedRow() const {
    return m_pieces->currentItem() == nullptr
               ? -1
               : m_pieces->indexOfTopLevelItem(m_pieces->currentItem());
}

// Read from the list rather than the plan, so checkboxes the user changed survive AddPoint and
// DeleteSelectedPoint.
std::vector<bool> SplitterView::Checks() const {
    std::vector<bool> checks;
    for (int row = 0; row < m_pieces->topLevelItemCount(); ++row)
        checks.push_back(m_pieces->topLevelItem(row)->checkState(kTitleColumn) == Qt::Checked);
    return checks;
}

// Marker positions are rounded to whole milliseconds. The strong marker is row - 1 because point k
// starts piece k + 1: row 0 gives -1, and no selection gives -2.
void SplitterView::ShowMarkers() {
    std::vector<int> markers;
    for (const double point : SplitPoints(m_plan)) markers.push_back(int(point * 1000.0 + 0.5));
    const int row = SelectedRow();
    m_waveform->SetPointMarkers(std::move(markers), row - 1);
}

// Refuses a file without a duration, and a point at 0 or at the end or past either.
bool SplitterView::AddPoint(int32_t ms) {
    const double seconds = ms / 1000.0;
    const double length = m_preview.durationMs() / 1000.0;
    if (m_preview.durationMs() <= 0 || seconds <= 0.0 || seconds >= length) return false;
    // CurrentPlan keeps the titles typed in the list.
    SplitPlan plan = CurrentPlan();
    std::vector<bool> checks = Checks();
    // Without points yet the whole recording is the one piece being split.
    if (plan.pieces.empty()) {
        plan.pieces.push_back({0.0, length, {}, {}});
        checks.push_back(true);
    }
    // Only a piece that holds the point strictly inside it is split. A point exactly on a
    // boundary, or in a gap left by left-out silences, matches no piece and returns false.
    // Example: adding 90 s to [0,60] [60,120] gives [0,60] [60,90] [90,120] and selects row 2.
    for (size_t index = 0; index < plan.pieces.size(); ++index) {
        SplitPiece& piece = plan.pieces[index];
        if (!(piece.startSeconds < seconds && seconds < piece.endSeconds)) continue;
        // The new second half keeps the performer and the check of the piece it came from. Its
        // title field is left empty.
        SplitPiece after{seconds, piece.endSeconds, {}, piece.performer};
        piece.endSeconds = seconds;
        plan.pieces.insert(plan.pieces.begin() + std::ptrdiff_t(index) + 1, after);
        checks.insert(checks.begin() + std::ptrdiff_t(index) + 1, checks[index]);
        SetPlan(plan, checks);
        m_pieces->setCurrentItem(m_pieces->topLevelItem(int(index) + 1));
        return true;
    }
    return false;
}

// Row 0 has no start point to delete. The piece before takes the selected piece's end, so [0,60]
// [60,90] [90,120] with row 2 deleted gives [0,60] [60,120]. Any gap before that piece goes too,
// along with the row's title and check.
bool SplitterView::DeleteSelectedPoint() {
    const int row = SelectedRow();
    if (row < 1) return false;
    SplitPlan plan = CurrentPlan();
    std::vector<bool> checks = Checks();
    plan.pieces[size_t(row) - 1].endSeconds = plan.pieces[size_t(row)].endSeconds;
    plan.pieces.erase(plan.pieces.begin() + row);
    checks.erase(checks.begin() + row);
    SetPlan(plan, checks);
    m_pieces->setCurrentItem(m_pieces->topLevelItem(row - 1));
    return true;
}

// Changes m_plan in place without calling SetPlan, so titles, checks and the selection stay and
// planChanged is not emitted. Returns where the point ended up.
std::optional<double> SplitterView::MovePoint(size_t point, double seconds) {
    const size_t index = point + 1;
    if (index >= m_plan.pieces.size()) return std::nullopt;
    SplitPiece& before = m_plan.pieces[index - 1];
    SplitPiece& piece = m_plan.pieces[index];
    // Pieces that meet share the point; across a gap (silence left out) the
    // piece before keeps its end, and the point may not reach into it.
    const bool meet = before.endSeconds == piece.startSeconds;
    const double lower = (meet ? before.startSeconds : before.endSeconds) + kMinPieceSeconds;
    const double upper = piece.endSeconds - kMinPieceSeconds;
    // There is no room when the pieces are too short: meeting pieces need a combined length over 2
    // ms.
    if (!(lower <= upper)) return std::nullopt;
    // Example with meeting pieces [0,60] [60,120]: a drag to 130 s stops at 119.999 s.
    const double to = std::clamp(seconds, lower, upper);
    piece.startSeconds = to;
    if (meet) before.endSeconds = to;
    ShowPieceTimes(index - 1);
    ShowPieceTimes(index);
    ShowMarkers();
    return to;
}

// A nudge is told at once, unlike a drag, which is told on its release. The new spot is the
// selected piece's current start plus deltaMs.
bool SplitterView::NudgeSelectedPoint(int32_t deltaMs) {
    const int row = SelectedRow();
    if (row < 1 || size_t(row) >= m_plan.pieces.size()) return false;
    const std::optional<double> to =
        MovePoint(size_t(row) - 1, m_plan.pieces[size_t(row)].startSeconds + deltaMs / 1000.0);
    if (!to) return false;
    emit pointMoved(row - 1, *to);
    return true;
}

// Sets the preview's start to the piece's start and its end to the piece's end, clamped to the
// duration. Those stay set after playing; only the fades are put back.
bool SplitterView::PlaySelectedPiece() {
    const int row = SelectedRow();
    if (row < 0) return false;
    const SplitPiece& piece = m_plan.pieces[size_t(row)];
    m_preview.SetStart(int32_t(piece.startSeconds * 1000.0 + 0.5));
    m_preview.SetEnd(std::min(int32_t(piece.endSeconds * 1000.0 + 0.5), m_preview.durationMs()));
    // A piece is written without the cutter's fades: it is heard without them.
    const FadeSeconds fades = m_preview.fades();
    m_preview.SetFades({});
    m_preview.PlayClip();
    m_preview.SetFades(fades);
    return true;
}

// Titles edited in the list are never written back to m_plan, so a copy is made here with each
// row's trimmed title.
SplitPlan SplitterView::CurrentPlan() const {
    SplitPlan plan = m_plan;
    for (size_t index = 0; index < plan.pieces.size(); ++index) {
        const QTreeWidgetItem* item = m_pieces->topLevelItem(int(index));
        if (item != nullptr)
            plan.pieces[index].title = item->text(kTitleColumn).trimmed().toStdString();
    }
    return plan;
}

// Rows match plan pieces one to one, so these row numbers are piece indices, in ascending order.
std::vector<size_t> SplitterView::CheckedPieces() const {
    std::vector<size_t> checked;
    for (int row = 0; row < m_pieces->topLevelItemCount(); ++row) {
        if (m_pieces->topLevelItem(row)->checkState(kTitleColumn) == Qt::Checked)
            checked.push_back(size_t(row));
    }
    return checked;
}
