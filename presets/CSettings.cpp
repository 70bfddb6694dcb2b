/*
 * Runs a Qt dialog that edits one caller-owned OutputSettings record through eight combo boxes.
 * The constructor builds the controls and signal wiring. The first showEvent runs OnInitDialog,
 * which loads the lists and starting texts from the catalogue row for the record's presetId and
 * selects them through DoDataExchange(false). Every show then refills the audio lists for the
 * selected audio encoder, and for a few presets the resolution list, and reselects the audio
 * values the record holds now. Picking either encoder refills its dependent lists. accept reads
 * the lists back and OnOK parses them into the record, while a reject writes nothing.
 */
#include "CSettings.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QStringList>

#include "ComboText.h"
#include "DialogTemplate.h"
#include "OutputSettings.h"
#include "PresetCatalogue.h"
#include "PresetLists.h"
#include "SettingTexts.h"
#include "SettingsTemplate.h"
#include "ToolTips.h"
#include "WindowDrag.h"

using namespace settings_ids;
using namespace preset_lists;

namespace {

// The H.263 picture sizes; the other lists come from the catalogue's.
constexpr const char* kH263Sizes[] = {"128*96", "176*144", "352*288", "704*576", "1408*1152"};

// Converts a catalogue list for platform::ResetContent; an empty span gives an empty list.
QStringList ToStringList(TextList items) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const char* item : items) texts << QString::fromUtf8(item);
    return texts;
}

// Selects the first item `matches` accepts; a list without one keeps its selection.
template <class Predicate>
void SelectMatching(QComboBox* combo, Predicate matches) {
    for (int i = 0; i < combo->count(); ++i) {
        if (matches(combo->itemText(i))) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// Replaces the items and selects by position rather than by text, so each caller chooses the index
// that suits its list.
void Refill(QComboBox* combo, TextList items, int selection) {
    platform::ResetContent(combo, ToStringList(items));
    combo->setCurrentIndex(selection);
}

}  // namespace

CSettings::CSettings(OutputSettings& target, QWidget* parent) : QDialog(parent), m_target(target) {
    platform::BuildDialog(this, SettingsDialogTemplate());

    // These ids must follow the field order that FieldIndex gives, the same order MakeRow in the
    // catalogue fills. Only then do List(field) and row->List(field) name the same setting.
    const int listIds[kSettingFieldCount] = {kResolution,   kFrameRate,   kVideoBitRate,
                                             kVideoEncoder, kSampleRate,  kAudioBitRate,
                                             kChannels,     kAudioEncoder};
    for (std::size_t i = 0; i < kSettingFieldCount; ++i) {
        m_lists[i] = platform::Control<QComboBox>(this, listIds[i]);
    }
    m_presetButton = platform::Control<QPushButton>(this, kPresetName);
    m_defaultButton = platform::Control<QPushButton>(this, kDefault);
    m_okButton = platform::Control<QPushButton>(this, kOk);
    m_cancelButton = platform::Control<QPushButton>(this, kCancel);

    // The preset's name reads in pure red although its button is disabled.
    QPalette red = m_presetButton->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        red.setColor(group, QPalette::ButtonText, QColor(255, 0, 0));
        red.setColor(group, QPalette::WindowText, QColor(255, 0, 0));
    }
    m_presetButton->setPalette(red);

    // The lists have no text of their own: a screen reader names them as
    // their labels read.
    const struct {
        QWidget* control;
        const char* name;
    } names[] = {
        {List(SettingField::AudioEncoder), "Encoder"},
        {List(SettingField::AudioBitRate), "Bit rate"},
        {List(SettingField::SampleRate), "Sample rate"},
        {List(SettingField::Channels), "Channels"},
        {List(SettingField::Resolution), "Resolution"},
        {List(SettingField::FrameRate), "Frame rate"},
        {List(SettingField::VideoBitRate), "Video bit rate"},
        {List(SettingField::VideoEncoder), "Video encoder"},
        {m_presetButton, "Format preset"},
        {m_defaultButton, "Default"},
        {m_okButton, "OK"},
        {m_cancelButton, "Cancel"},
    };
    for (const auto& [control, name] : names) control->setAccessibleName(QString::fromUtf8(name));

    // Enter goes to the focused control and presses nothing: a focused push
    // button would otherwise click itself, and the dialog would press OK.
    for (QPushButton* button : {m_presetButton, m_defaultButton, m_okButton, m_cancelButton}) {
        // The filter is this dialog, so eventFilter sees each key press before the button does.
        button->installEventFilter(this);
    }

    // OK goes through the overridden accept and so through OnOK; Cancel uses QDialog::reject,
    // which stores nothing.
    connect(m_okButton, &QPushButton::clicked, this, &CSettings::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &CSettings::reject);
    // Only the user's choices refresh the dependent lists, as a selection
    // change notification would; filling the lists in code does not.
    connect(List(SettingField::AudioEncoder), &QComboBox::activated, this,
            [this] { RefreshAudioLists(); });
    connect(List(SettingField::VideoEncoder), &QComboBox::activated, this,
            [this] { RefreshResolutionList(); });
}

// exec shows the dialog, which triggers showEvent, so the lists stay unfilled until this runs.
int CSettings::DoModal() {
    return exec();
}

bool CSettings::OnInitDialog() {
    FillFromPreset();
    return true;
}

void CSettings::FillFromPreset() {
    platform::ApplyToolTips(this,
                            {{kDefault, "Default setting"}, {kOk, "确定"}, {kCancel, "取消"}});

    // Both flags are cleared first, so a preset without them, or one absent from the catalogue,
    // leaves them false instead of keeping the last preset's values.
    m_target.audioOnly = false;
    m_target.pspTarget = false;

    const FormatPreset* row = PresetCatalogue::Find(m_target.presetId);
    // Without a catalogue row, the lists and m_fieldTexts stay as they were and only the reselect
    // at the end runs.
    if (row != nullptr) {
        m_presetButton->setText(QString::fromUtf8(row->displayName));
        if (row->audioOnly) m_target.audioOnly = true;
        if (row->pspTarget) m_target.pspTarget = true;

        for (SettingField field : kAllSettingFields) {
            QComboBox* list = List(field);
            const bool videoField =
                field == SettingField::Resolution || field == SettingField::FrameRate ||
                field == SettingField::VideoBitRate || field == SettingField::VideoEncoder;
            // The video lists of an audio-only row are emptied and disabled instead of being
            // filled from the row's empty spans.
            if (row->audioOnly && videoField) {
                platform::ResetContent(list);
                list->setEnabled(false);
                continue;
            }
            platform::ResetContent(list, ToStringList(row->List(field)));
        }

        // confirmedPresetId starts at 0, which matches no catalogue id, so the first opening for a
        // preset shows the row's defaults. After an OK on, say, preset 90106, reopening with 90106
        // restores the eight texts that OK stored.
        const bool restore = m_target.confirmedPresetId == m_target.presetId;
        for (SettingField field : kAllSettingFields) {
            const std::size_t i = FieldIndex(field);
            m_fieldTexts[i] = restore ? QString::fromStdString(m_target.rememberedTexts[i])
                                      : QString::fromUtf8(row->Default(field));
        }
    }
    DoDataExchange(false);
}

void CSettings::RefreshAudioLists() {
    QComboBox* encoderList = List(SettingField::AudioEncoder);
    // With no encoder selected, for instance in an empty list, the three dependent lists are left
    // untouched.
    if (encoderList->currentIndex() < 0) return;
    const QString encoder = platform::SelectedText(encoderList);

    QComboBox* bitRates = List(SettingField::AudioBitRate);
    QComboBox* sampleRates = List(SettingField::SampleRate);
    QComboBox* channels = List(SettingField::Channels);
    // Encoders are matched by exact text. AMR_NB gets the narrow lists and returns early. Every
    // other encoder gets the general bit-rate and sample-rate lists, which replace whatever
    // FillFromPreset loaded from the catalogue.
    if (encoder == QLatin1String("AMR_NB")) {
        Refill(bitRates, kAbAmr, 3);  // "6.7 kbps"
        Refill(sampleRates, kSr8k, 0);
        Refill(channels, kCMono, 0);
        return;
    }
    Refill(bitRates, kA7, 4);            // "192 kbps"
    Refill(sampleRates, kSrGeneral, 0);  // "44100 Hz"
    // Only the channel list depends on AC3 or VORBIS. Any other text, such as MP3 or AAC, falls to
    // the last branch with index 1.
    if (encoder == QLatin1String("AC3")) {
        Refill(channels, kC3, 1);
    } else if (encoder == QLatin1String("VORBIS")) {
        Refill(channels, kCStereo, 0);
    } else {
        Refill(channels, kC2, 1);
    }
}

void CSettings::RefreshResolutionList() {
    QComboBox* encoderList = List(SettingField::VideoEncoder);
    // Returns early when no encoder is selected. For presets outside the three groups below, the
    // resolution list stays as the catalogue filled it.
    if (encoderList->currentIndex() < 0) return;
    const bool h263 = platform::SelectedText(encoderList) == QLatin1String("H.263");
    const int32_t id = m_target.presetId;

    QComboBox* sizes = List(SettingField::Resolution);
    // These ids are the catalogue rows whose encoder lists include H.263: 90001, 90800 to 90803,
    // and 91404 and 91405. With H.263 selected, index 2 of kH263Sizes is "352*288".
    if (id == 90001) {
        Refill(sizes, h263 ? TextList(kH263Sizes) : TextList(kR9), 2);
    } else if (id >= 90800 && id <= 90803) {
        Refill(sizes, h263 ? TextList(kH263Sizes) : TextList(kRes3gp), 2);
    } else if (id == 91404 || id == 91405) {
        Refill(sizes, h263 ? TextList(kH263Sizes) : TextList(kResTv), h263 ? 2 : 1);
    }
}

void CSettings::DoDataExchange(bool saveAndValidate) {
    for (std::size_t i = 0; i < kSettingFieldCount; ++i) {
        if (saveAndValidate) {
            m_fieldTexts[i] = platform::SelectedText(m_lists[i]);
        } else {
            platform::SelectString(m_lists[i], m_fieldTexts[i]);
        }
    }
}

// Writes straight into m_target and is called only from accept, so Cancel and Escape never reach
// the record.
void CSettings::OnOK() {
    DoDataExchange(true);
    auto text = [this](SettingField field) {
        return m_fieldTexts[FieldIndex(field)].toStdString();
    };
    OutputSettings& out = m_target;

    // An unreadable size is reported and leaves the size alone; the other
    // settings are stored all the same.
    ParseSizeText(text(SettingField::Resolution), out.videoWidth, out.videoHeight, this);
    out.frameRateText = text(SettingField::FrameRate);
    out.videoBitRate = ParseRateText(text(SettingField::VideoBitRate));
    out.videoEncoder = text(SettingField::VideoEncoder);
    out.sampleRate = ParseRateText(text(SettingField::SampleRate));
    // The current count is passed as the second argument here, while SelectSettingsInForce passes
    // 0.
    out.channels = ParseChannelText(text(SettingField::Channels), out.channels);
    out.audioBitRate = ParseRateText(text(SettingField::AudioBitRate));
    out.audioEncoder = text(SettingField::AudioEncoder);
    // Storing the preset id together with all eight texts lets FillFromPreset restore this choice
    // the next time the same preset is shown.
    out.confirmedPresetId = out.presetId;
    for (std::size_t i = 0; i < kSettingFieldCount; ++i) {
        out.rememberedTexts[i] = m_fieldTexts[i].toStdString();
    }
}

// Overrides QDialog::accept, so every accept path stores the choice before the dialog closes with
// Accepted.
void CSettings::accept() {
    OnOK();
    DoDataExchange(true);
    QDialog::accept();
}

// Return and Enter on one of the four buttons are consumed here, because returning true keeps the
// button from seeing them. Space still clicks a focused button as usual in Qt.
bool CSettings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// m_initialized lets OnInitDialog run once per dialog object. The refreshes and the reselect run
// on every show, after QDialog::showEvent.
void CSettings::showEvent(QShowEvent* event) {
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
    RefreshAudioLists();
    RefreshResolutionList();
    SelectSettingsInForce();
}

void CSettings::SelectSettingsInForce() {
    // The refreshed lists preselect their own defaults; the user must see the
    // settings a job would use now, so that OK without a change changes nothing.
    const OutputSettings& now = m_target;
    // Encoders are compared as strings. The three numeric lists are compared by the value that
    // ParseRateText or ParseChannelText gives, so a match depends on the parsed number and not the
    // exact text. The resolution and video lists are not reselected.
    SelectMatching(List(SettingField::AudioEncoder),
                   [&](const QString& text) { return text.toStdString() == now.audioEncoder; });
    SelectMatching(List(SettingField::AudioBitRate), [&](const QString& text) {
        return ParseRateText(text.toStdString()) == now.audioBitRate;
    });
    SelectMatching(List(SettingField::SampleRate), [&](const QString& text) {
        return ParseRateText(text.toStdString()) == now.sampleRate;
    });
    SelectMatching(List(SettingField::Channels), [&](const QString& text) {
        return ParseChannelText(text.toStdString(), 0) == now.channels;
    });
}

// Refills the dependent lists for whichever encoders are selected when the dialog hides, whether
// it closed through OK or Cancel.
void CSettings::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    RefreshAudioLists();
    RefreshResolutionList();
}

void CSettings::keyPressEvent(QKeyEvent* event) {
    // Enter reaches the dialog only when the focused control left it alone;
    // it must not press the default button. Escape still cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event keeps it from propagating to the parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSettings::mousePressEvent(QMouseEvent* event) {
    // A drag anywhere on the background moves the window, as on its caption.
    if (event->button() == Qt::LeftButton) m_drag.Press(this, event->globalPosition());
    QDialog::mousePressEvent(event);
}

void CSettings::mouseMoveEvent(QMouseEvent* event) {
    // Every move is forwarded together with the held buttons; the dragger gets a start position
    // only from a left-button press.
    m_drag.Move(event->globalPosition(), event->buttons());
    QDialog::mouseMoveEvent(event);
}

void CSettings::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release ends the drag, matching the press that started it.
    if (event->button() == Qt::LeftButton) m_drag.Release();
    QDialog::mouseReleaseEvent(event);
}
