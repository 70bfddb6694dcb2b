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

// Cue sheets and label files are small; anything larger is not one.
constexpr qint64 kMaxListBytes = 16 << 20;

// The last piece is cut to the end of the audio, wherever the probe's
// estimate of the length put it: no sample at the end is lost.
constexpr double kToTheEnd = 1e9;

QString TimeText(double seconds) {
    return QString::fromStdString(FormatTimeCode(int32_t(seconds * 1000.0 + 0.5)));
}

bool IsCueSheet(const QString& path) {
    return path.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive);
}

}  // namespace

SplitterView::SplitterView(QWidget* parent, WaveformCache& waveforms, PreviewController& preview)
    : QWidget(parent), m_waveforms(waveforms), m_preview(preview) {
    BuildControls();
    ConnectPreview();
    ShowFile(m_preview.file(), m_preview.durationMs());
}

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
    m_everyBox = new QLineEdit(QStringLiteral("10:00"), this);
    m_everyBox->setAccessibleName(QStringLiteral("Piece length"));
    m_everyBox->setToolTip(QStringLiteral("The length of each piece: 10:00, 90, 1:30.5"));
    m_everyBox->setMaximumWidth(80);
    everyLabel->setBuddy(m_everyBox);
    m_everyButton = new QPushButton(QStringLiteral("Split every"), this);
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_waveform, 2);
    layout->addLayout(commands);
    layout->addWidget(m_pieces, 3);

    connect(m_openButton, &QPushButton::clicked, this, &SplitterView::openPointsRequested);
    connect(m_splitButton, &QPushButton::clicked, this, &SplitterView::splitRequested);
    connect(m_everyButton, &QPushButton::clicked, this, [this] { SplitEvery(m_everyBox->text()); });
    connect(m_everyBox, &QLineEdit::returnPressed, this,
            [this] { SplitEvery(m_everyBox->text()); });
}

void SplitterView::ConnectPreview() {
    connect(&m_preview, &PreviewController::fileChanged, this, &SplitterView::ShowFile);
    connect(&m_preview, &PreviewController::positionChanged, this, [this](int32_t ms) {
        if (m_preview.durationMs() > 0 && !m_waveform->IsDragging())
            m_waveform->SetPos(std::clamp(ms, 0, m_preview.durationMs()));
    });
    // A click or drag on the waveform plays from there, as on the cutter's.
    connect(m_waveform, &CBitmapSlider::SliderMoving, this, [this](int, int pos) {
        if (m_preview.durationMs() > 0)
            m_preview.PlayFrom(std::clamp(pos, 0, m_preview.durationMs()));
    });
    // The selected piece is shaded on the waveform.
    connect(m_pieces, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int index = item == nullptr ? -1 : m_pieces->indexOfTopLevelItem(item);
        if (index < 0 || size_t(index) >= m_plan.pieces.size()) {
            m_waveform->SetMarkerMode(0);
            return;
        }
        const SplitPiece& piece = m_plan.pieces[size_t(index)];
        m_waveform->SetStartMarker(int(piece.startSeconds * 1000.0 + 0.5));
        m_waveform->SetEndMarker(int(piece.endSeconds * 1000.0 + 0.5));
        m_waveform->SetMarkerMode(1);
    });
}

void SplitterView::ShowFile(const QString& path, int32_t durationMs) {
    // Points belong to the file they were made for.
    SetPlan(SplitPlan{});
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
    for (QWidget* command :
         {static_cast<QWidget*>(m_openButton), static_cast<QWidget*>(m_everyButton),
          static_cast<QWidget*>(m_splitButton)})
        command->setEnabled(!path.isEmpty());
}

bool SplitterView::LoadPointsFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        Refuse(path.toStdString() + ": cannot be read");
        return false;
    }
    if (file.size() > kMaxListBytes) {
        Refuse(path.toStdString() + ": too large for a cue sheet or label file");
        return false;
    }
    const std::string text = file.readAll().toStdString();
    const double lengthSeconds = m_preview.durationMs() / 1000.0;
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

void SplitterView::Refuse(const std::string& reason) {
    QString message = QString::fromStdString(reason);
    if (!message.isEmpty()) message[0] = message[0].toUpper();
    platform::ShowMessageBox(this, QStringLiteral("The split points cannot be used.\n") + message);
}

void SplitterView::SetPlan(const SplitPlan& plan) {
    m_plan = plan;
    if (m_plan.lengthSeconds < 0 && m_preview.durationMs() > 0)
        m_plan.lengthSeconds = m_preview.durationMs() / 1000.0;
    m_pieces->clear();
    for (const SplitPiece& piece : m_plan.pieces) {
        auto* item = new QTreeWidgetItem(m_pieces);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        item->setCheckState(kTitleColumn, Qt::Checked);
        item->setText(kTitleColumn, QString::fromStdString(piece.title));
        item->setText(kStartColumn, TimeText(piece.startSeconds));
        item->setText(kEndColumn, TimeText(piece.endSeconds));
        item->setText(kLengthColumn, TimeText(piece.endSeconds - piece.startSeconds));
    }
    m_waveform->SetMarkerMode(0);
    emit planChanged(int(m_plan.pieces.size()));
}

SplitPlan SplitterView::CurrentPlan() const {
    SplitPlan plan = m_plan;
    for (size_t index = 0; index < plan.pieces.size(); ++index) {
        const QTreeWidgetItem* item = m_pieces->topLevelItem(int(index));
        if (item != nullptr)
            plan.pieces[index].title = item->text(kTitleColumn).trimmed().toStdString();
    }
    return plan;
}

std::vector<size_t> SplitterView::CheckedPieces() const {
    std::vector<size_t> checked;
    for (int row = 0; row < m_pieces->topLevelItemCount(); ++row) {
        if (m_pieces->topLevelItem(row)->checkState(kTitleColumn) == Qt::Checked)
            checked.push_back(size_t(row));
    }
    return checked;
}

CutJob SplitPieceJob(const SplitPlan& plan, size_t index, const std::string& source,
                     const std::string& folder) {
    const SplitPiece& piece = plan.pieces[index];
    const bool last = index + 1 == plan.pieces.size();
    const bool toTheEnd =
        last && (plan.lengthSeconds < 0 || piece.endSeconds >= plan.lengthSeconds);
    CutJob job{source, folder, piece.startSeconds, toTheEnd ? kToTheEnd : piece.endSeconds};
    job.outputName = PieceFileName(plan, index, source);
    const std::string& performer = piece.performer.empty() ? plan.albumPerformer : piece.performer;
    if (!piece.title.empty()) job.tags.emplace_back("title", piece.title);
    if (!performer.empty()) job.tags.emplace_back("artist", performer);
    if (!plan.albumTitle.empty()) job.tags.emplace_back("album", plan.albumTitle);
    if (!plan.date.empty()) job.tags.emplace_back("date", plan.date);
    job.tags.emplace_back("track", PieceTrackTag(plan, index));
    return job;
}
