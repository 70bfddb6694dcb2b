/*
 * Drives the CSettings dialog with Qt test events against an OutputSettings record that the
 * fixture owns. The tests check the lists shown for each preset, what OK writes back, that Cancel,
 * Escape and closing write only the audioOnly and pspTarget flags, that Enter presses nothing, and
 * that the window can be dragged. The helpers read a combo box's items and its selection, and
 * Choose imitates a user's pick. The global environment creates the QApplication before any widget
 * exists, and m_messages is checked for recorded message-box calls.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "CSettings.h"
#include "DialogTemplate.h"
#include "MessageBox.h"
#include "OutputSettings.h"
#include "QStringPrinter.h"
#include "QtAppEnvironment.h"
#include "SettingsTemplate.h"

// This binary's one QApplication.
static auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

using namespace settings_ids;

namespace {

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

QString Selected(const QComboBox* combo) {
    // Reports an empty string when no item is selected (index -1), so "no selection" is explicit.
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

// What the user does when picking an item from the drop-down.
void Choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    // An ASSERT inside a void helper returns only from Choose, not from the test, but still fails
    // the test.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, because Qt emits that signal only for user
    // interaction. Emitting it by hand runs the dialog's handlers for a user's pick.
    emit combo->activated(index);
}

// Each test gets a fresh default record and a fresh recorder.
class SettingsDialogTest : public ::testing::Test {
protected:
    // The record the dialog edits, as the window's cutter or joiner owns one.
    OutputSettings m_target;
    platform::MessageBoxRecorder m_messages;
};

// The bit-rate texts the MP3 preset shows, in display order.
const QStringList kA7 = {"64 kbps",  "96 kbps",  "128 kbps", "160 kbps",
                         "192 kbps", "256 kbps", "320 kbps"};
// The dialog's order, which is not sorted.
const QStringList kSampleRates = {"44100 Hz", "48000 Hz", "22050 Hz", "32000 Hz"};

}  // namespace

TEST_F(SettingsDialogTest, ShowsTheMp3PresetAsAFinishedDialog) {
    CSettings dialog(m_target);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Setting");

    auto* preset = platform::Control<QPushButton>(&dialog, kPresetName);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->text(), "MP3 - MPEG Layer-3 Audio(*.MP3)");
    EXPECT_FALSE(preset->isEnabled());
    // The preset name sits on a disabled button whose disabled text colour is pinned to red, so it
    // is not greyed out.
    EXPECT_EQ(preset->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(255, 0, 0));
    // The Default button exists but stays hidden.
    EXPECT_FALSE(platform::FindControl(&dialog, kDefault)->isVisible());
    EXPECT_EQ(platform::FindControl(&dialog, kDefault)->toolTip(), "Default setting");
    EXPECT_EQ(platform::FindControl(&dialog, kOk)->toolTip(), QString::fromUtf8("确定"));
    EXPECT_EQ(platform::FindControl(&dialog, kCancel)->toolTip(), QString::fromUtf8("取消"));

    // The show-time refresh replaces the preset's own lists (A7, four sample
    // rates, mono or stereo) and selects the settings in force: 128 kbps,
    // 44100 Hz, stereo at first.
    EXPECT_EQ(Items(dialog.List(SettingField::AudioEncoder)), QStringList{"MP3"});
    EXPECT_EQ(Selected(dialog.List(SettingField::AudioEncoder)), "MP3");
    EXPECT_EQ(Items(dialog.List(SettingField::AudioBitRate)), kA7);
    EXPECT_EQ(Selected(dialog.List(SettingField::AudioBitRate)), "128 kbps");
    EXPECT_EQ(Items(dialog.List(SettingField::SampleRate)), kSampleRates);
    EXPECT_EQ(Selected(dialog.List(SettingField::SampleRate)), "44100 Hz");
    EXPECT_EQ(Selected(dialog.List(SettingField::Channels)), "2 Channel Stereo");
    // An audio-only preset leaves every video list empty, hidden and disabled.
    for (SettingField video : {SettingField::Resolution, SettingField::FrameRate,
                               SettingField::VideoBitRate, SettingField::VideoEncoder}) {
        EXPECT_EQ(dialog.List(video)->count(), 0);
        EXPECT_FALSE(dialog.List(video)->isVisible());
        EXPECT_FALSE(dialog.List(video)->isEnabled());
    }
    // Merely showing the dialog has already set these flags on the record, before any OK.
    EXPECT_TRUE(m_target.audioOnly);
    EXPECT_FALSE(m_target.pspTarget);
}

TEST_F(SettingsDialogTest, OkWithoutChangesStoresWhatTheDialogShows) {
    // Fields the preset has no list for come through OK untouched.
    m_target.videoWidth = 11;  // the MP3 preset has no picture size to store
    m_target.videoHeight = 22;
    CSettings dialog(m_target);
    dialog.show();
    QTest::mouseClick(platform::Control<QPushButton>(&dialog, kOk), Qt::LeftButton);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_target.audioBitRate, 128000) << "OK without a change changes nothing";
    EXPECT_EQ(m_target.sampleRate, 44100);
    EXPECT_EQ(m_target.channels, 2);
    EXPECT_EQ(m_target.audioEncoder, "MP3");
    // OK sets confirmedPresetId; EnterPressesNothing shows that it stays 0 without OK.
    EXPECT_EQ(m_target.confirmedPresetId, 90106);
    EXPECT_EQ(m_target.videoWidth, 11);
    EXPECT_EQ(m_target.videoHeight, 22);
    EXPECT_EQ(m_target.videoBitRate, 0);
    // One remembered text per SettingField; the video fields' slots stay empty for this preset.
    EXPECT_EQ(m_target.rememberedTexts,
              (std::array<std::string, kSettingFieldCount>{"", "", "", "", "44100 Hz", "128 kbps",
                                                           "2 Channel Stereo", "MP3"}));
    EXPECT_TRUE(m_messages.calls().empty());
}

TEST_F(SettingsDialogTest, ChosenValuesAreStoredAndTheNextOpeningShowsTheRefreshedOnes) {
    {
        CSettings dialog(m_target);
        dialog.show();
        Choose(dialog.List(SettingField::AudioBitRate), "320 kbps");
        Choose(dialog.List(SettingField::SampleRate), "48000 Hz");
        Choose(dialog.List(SettingField::Channels), "1 Channel Mono");
        // click() goes through the button's own clicked handling, as a user's press does.
        platform::Control<QPushButton>(&dialog, kOk)->click();
    }
    EXPECT_EQ(m_target.audioBitRate, 320000);
    EXPECT_EQ(m_target.sampleRate, 48000);
    EXPECT_EQ(m_target.channels, 1);

    // Reopening shows the last confirmed choice, and OK keeps it.
    CSettings again(m_target);
    again.show();
    EXPECT_EQ(Selected(again.List(SettingField::AudioBitRate)), "320 kbps");
    EXPECT_EQ(Selected(again.List(SettingField::SampleRate)), "48000 Hz");
    EXPECT_EQ(Selected(again.List(SettingField::Channels)), "1 Channel Mono");
    platform::Control<QPushButton>(&again, kOk)->click();
    EXPECT_EQ(m_target.audioBitRate, 320000);
    EXPECT_EQ(m_target.sampleRate, 48000);
    EXPECT_EQ(m_target.channels, 1);
}

// Each owner hands the dialog its own record: OK writes that one only, and
// the next opening for the other owner shows the other's settings.
TEST_F(SettingsDialogTest, EditsOnlyTheRecordItIsGiven) {
    OutputSettings other;
    other.audioBitRate = 64000;
    // A copy, compared with operator== afterwards to prove that no field of the other record
    // changed.
    const OutputSettings otherBefore = other;
    {
        CSettings dialog(m_target);
        dialog.show();
        Choose(dialog.List(SettingField::AudioBitRate), "320 kbps");
        platform::Control<QPushButton>(&dialog, kOk)->click();
    }
    EXPECT_EQ(m_target.audioBitRate, 320000);
    EXPECT_EQ(other, otherBefore);

    CSettings forOther(other);
    forOther.show();
    EXPECT_EQ(Selected(forOther.List(SettingField::AudioBitRate)), "64 kbps");
}

TEST_F(SettingsDialogTest, CancelEscapeAndCloseStoreNothingButThePresetFlags) {
    // Four ways to dismiss the dialog, including Escape sent to a child list, which must reach the
    // dialog too.
    const std::pair<const char*, std::function<void(CSettings&)>> ways[] = {
        {"Cancel", [](CSettings& d) { platform::Control<QPushButton>(&d, kCancel)->click(); }},
        {"Escape", [](CSettings& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Escape in a list",
         [](CSettings& d) { QTest::keyClick(d.List(SettingField::Channels), Qt::Key_Escape); }},
        {"close box", [](CSettings& d) { d.close(); }},
    };
    for (const auto& [name, closeIt] : ways) {
        // Reset for each way, so one run's result cannot leak into the next.
        m_target = OutputSettings{};
        m_target.pspTarget = true;  // stale flags from an earlier opening
        OutputSettings expected = m_target;
        expected.audioOnly = true;
        // Even on rejection, showing rewrites the two preset flags; the 320 kbps pick is
        // discarded.
        expected.pspTarget = false;

        CSettings dialog(m_target);
        dialog.show();
        Choose(dialog.List(SettingField::AudioBitRate), "320 kbps");
        closeIt(dialog);
        EXPECT_FALSE(dialog.isVisible()) << name;
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << name;
        EXPECT_EQ(m_target, expected) << name;
    }
}

TEST_F(SettingsDialogTest, EnterPressesNothing) {
    CSettings dialog(m_target);
    dialog.show();
    QWidget* targets[] = {&dialog, platform::FindControl(&dialog, kOk),
                          platform::FindControl(&dialog, kCancel),
                          dialog.List(SettingField::AudioBitRate)};
    // Return and Enter on the dialog, on both buttons and on a list must neither accept nor close
    // it: there is no default button.
    for (QWidget* target : targets) {
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_target.confirmedPresetId, 0);
    EXPECT_EQ(m_target.audioBitRate, 128000);
}

TEST_F(SettingsDialogTest, ModalRunEndsWithEscapeAndStoresNothing) {
    CSettings dialog(m_target);
    // singleShot(0) queues the key press until DoModal's event loop is running. Without it, the
    // Escape would arrive before the modal loop started and DoModal would not return.
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_EQ(m_target.confirmedPresetId, 0);
    EXPECT_TRUE(m_target.audioOnly);
}

TEST_F(SettingsDialogTest, UnknownPresetShowsEmptyListsAndOkStoresWhatEmptyTextsGive) {
    m_target.presetId = 12345;
    m_target.audioOnly = true;
    // Empty bit-rate and sample-rate texts store 0, but an empty channel text leaves the earlier 5
    // in place.
    m_target.channels = 5;
    CSettings dialog(m_target);
    dialog.show();
    EXPECT_EQ(platform::Control<QPushButton>(&dialog, kPresetName)->text(), "");
    for (SettingField field : kAllSettingFields) EXPECT_EQ(dialog.List(field)->count(), 0);
    // Showing an unknown preset clears audioOnly.
    EXPECT_FALSE(m_target.audioOnly);

    platform::Control<QPushButton>(&dialog, kOk)->click();
    EXPECT_EQ(m_target.audioBitRate, 0);
    EXPECT_EQ(m_target.sampleRate, 0);
    EXPECT_EQ(m_target.channels, 5);
    EXPECT_EQ(m_target.audioEncoder, "");
    EXPECT_EQ(m_target.confirmedPresetId, 12345);
    EXPECT_TRUE(m_messages.calls().empty());
}

TEST_F(SettingsDialogTest, OffListDefaultsLeaveTheirListWithoutSelection) {
    struct Case {
        int32_t presetId;
        SettingField field;
    } const cases[] = {
        {90310, SettingField::VideoBitRate},
        {91100, SettingField::VideoBitRate},
        {91101, SettingField::VideoEncoder},
    };
    for (const Case& c : cases) {
        m_target.presetId = c.presetId;
        CSettings dialog(m_target);
        dialog.show();
        // The list is filled, yet the preset's default is not among its items, so nothing is
        // selected. Resolution still gets a selection.
        EXPECT_GT(dialog.List(c.field)->count(), 0) << c.presetId;
        EXPECT_EQ(dialog.List(c.field)->currentIndex(), -1) << c.presetId;
        EXPECT_EQ(Selected(dialog.List(SettingField::Resolution)).isEmpty(), false) << c.presetId;
    }
}

TEST_F(SettingsDialogTest, VideoPresetStoresEveryFieldOnOk) {
    m_target.presetId = 90001;
    CSettings dialog(m_target);
    dialog.show();
    EXPECT_FALSE(m_target.audioOnly);
    platform::Control<QPushButton>(&dialog, kOk)->click();
    EXPECT_EQ(m_target.videoWidth, 320);
    EXPECT_EQ(m_target.videoHeight, 240);
    // The frame rate is stored as its text, while the video bit rate is stored in bits per second.
    EXPECT_EQ(m_target.frameRateText, "29.97 fps");
    EXPECT_EQ(m_target.videoBitRate, 1000000);
    EXPECT_EQ(m_target.videoEncoder, "MPEG4");
    EXPECT_EQ(m_target.audioBitRate, 128000);  // the setting in force
    EXPECT_EQ(m_target.confirmedPresetId, 90001);
}

TEST_F(SettingsDialogTest, EncoderChoicesRefreshTheDependentLists) {
    m_target.presetId = 90001;
    CSettings dialog(m_target);
    dialog.show();
    QComboBox* sizes = dialog.List(SettingField::Resolution);

    // Picking a video encoder replaces the resolution list and selects a default within it.
    Choose(dialog.List(SettingField::VideoEncoder), "H.263");
    EXPECT_EQ(Items(sizes), (QStringList{"128*96", "176*144", "352*288", "704*576", "1408*1152"}));
    EXPECT_EQ(Selected(sizes), "352*288");
    Choose(dialog.List(SettingField::VideoEncoder), "WMV2");
    // WMV2's list has nine sizes.
    EXPECT_EQ(sizes->count(), 9);
    EXPECT_EQ(Selected(sizes), "320*240");

    // AC3 adds 5.1 to the channel list and keeps stereo selected.
    Choose(dialog.List(SettingField::AudioEncoder), "AC3");
    EXPECT_EQ(Items(dialog.List(SettingField::Channels)),
              (QStringList{"1 Channel Mono", "2 Channel Stereo", "5.1 Channel"}));
    EXPECT_EQ(Selected(dialog.List(SettingField::Channels)), "2 Channel Stereo");
    Choose(dialog.List(SettingField::Channels), "5.1 Channel");
    platform::Control<QPushButton>(&dialog, kOk)->click();
    // "5.1 Channel" stores 6 channels.
    EXPECT_EQ(m_target.channels, 6);
    EXPECT_EQ(m_target.audioEncoder, "AC3");
}

TEST_F(SettingsDialogTest, AmrPresetOpensOnTheNarrowbandLists) {
    m_target.presetId = 90800;
    CSettings dialog(m_target);
    dialog.show();
    EXPECT_EQ(Selected(dialog.List(SettingField::AudioEncoder)), "AMR_NB");
    EXPECT_EQ(dialog.List(SettingField::AudioBitRate)->count(), 8);
    // "6.7 kbps" is stored as 6700.
    EXPECT_EQ(Selected(dialog.List(SettingField::AudioBitRate)), "6.7 kbps");
    EXPECT_EQ(Items(dialog.List(SettingField::SampleRate)), QStringList{"8000 Hz"});
    // The phone rows' own sizes once the encoder is not H.263.
    EXPECT_EQ(Selected(dialog.List(SettingField::VideoEncoder)), "H.263");
    EXPECT_EQ(Selected(dialog.List(SettingField::Resolution)), "352*288");
    platform::Control<QPushButton>(&dialog, kOk)->click();
    EXPECT_EQ(m_target.audioBitRate, 6700);
    EXPECT_EQ(m_target.sampleRate, 8000);
    EXPECT_EQ(m_target.channels, 1);
}

TEST_F(SettingsDialogTest, DragOnTheBackgroundMovesTheWindowWhileTheButtonIsHeld) {
    CSettings dialog(m_target);
    dialog.show();
    // Builds each event with both local and global positions; sendEvent delivers it synchronously,
    // so pos() can be checked right away.
    const auto send = [&dialog](QEvent::Type type, QPoint at, Qt::MouseButton button,
                                Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), dialog.mapToGlobal(QPointF(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&dialog, &event);
    };
    const QPoint start = dialog.pos();
    // The right button moves nothing.
    send(QEvent::MouseButtonPress, {3, 3}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {33, 23}, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {33, 23}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(dialog.pos(), start);
    send(QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {33, 23}, Qt::NoButton, Qt::LeftButton);
    // Pressing at (3,3) and moving to (33,23) moves the window by the difference, (30,20).
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
    send(QEvent::MouseButtonRelease, {33, 23}, Qt::LeftButton, Qt::NoButton);
    // After the release, moves no longer drag the window.
    send(QEvent::MouseMove, {90, 90}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20)) << "the drag ends with the button";
}
