#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "SettingField.h"
#include "WindowDrag.h"

struct OutputSettings;
class QComboBox;
class QPushButton;

// The modal "Setting" dialog: shows the active preset of the OutputSettings it
// is given and lets the user choose the audio encoder, bit rate, sample rate
// and channels the preset allows. OK stores the chosen texts and their
// numbers in that record; Cancel, Escape and the close box store nothing. The
// four video lists are filled like the audio ones but stay hidden. One dialog
// serves every owner of settings (the cutter's, the joiner's): each hands in
// its own record, so a choice made for one never reaches another.
class CSettings : public QDialog {
    Q_OBJECT

public:
    // `target` must outlive the dialog. Its preset decides the lists when the
    // dialog shows (its audio-only flags are worked out then); its settings
    // change only by OK.
    explicit CSettings(OutputSettings& target, QWidget* parent = nullptr);

    // Runs the dialog modally; the answer is QDialog::Accepted or Rejected.
    int DoModal();

    QComboBox* List(SettingField field) const { return m_lists[FieldIndex(field)]; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool OnInitDialog();
    void FillFromPreset();
    void RefreshAudioLists();
    void RefreshResolutionList();
    void SelectSettingsInForce();
    // true: from the lists into m_fieldTexts; false: select m_fieldTexts in the lists.
    void DoDataExchange(bool saveAndValidate);
    void OnOK();

    OutputSettings& m_target;
    bool m_initialized = false;
    platform::WindowDragger m_drag;
    std::array<QComboBox*, kSettingFieldCount> m_lists{};
    std::array<QString, kSettingFieldCount> m_fieldTexts;
    QPushButton* m_presetButton = nullptr;
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
