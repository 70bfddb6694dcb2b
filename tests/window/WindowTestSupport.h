#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <string>

#include "EventLoopWait.h"
#include "FileChoosers.h"
#include "KelvaroDlg.h"
#include "MessageBox.h"
#include "QStringPrinter.h"
#include "ShellOpen.h"
#include "TestSupport.h"

// This binary's one QApplication is created by the global environment that
// WindowTestSupport.cpp registers; test files of the binary only include this
// header.

// A main window with the platform seams answering: message boxes are recorded
// and answered OK, the choosers take queued answers (cancel when none is
// left), shell opens are recorded. Fixtures go into a fresh folder.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A sine tone file of `seconds` in the fixture folder; WAV unless the name
    // says otherwise.
    std::string Tone(const std::string& name, double seconds, int sampleRate = 44100,
                     int channels = 2);
    // An MP3 tone of `seconds` at `bitRate` bit/s.
    std::string Mp3Tone(const std::string& name, double seconds, int sampleRate = 44100,
                        int channels = 2, int bitRate = 128000);
    // Answers the Setting dialog the next command opens: picks these texts
    // (e.g. "64 kbps", "22050 Hz", "1 Channel Mono"), then OK. False after
    // the command when no Setting dialog was shown.
    void AnswerSettingsDialog(const QString& bitRate, const QString& sampleRate,
                              const QString& channels);
    bool m_settingsAnswered = false;
    // A file no demuxer accepts.
    std::string Broken(const std::string& name);

    // Switches the tab as a click on it would.
    void SelectTab(int tab);
    // Generous: a busy machine must not fail a test by slowness alone.
    static constexpr int kLoadLimitMs = 60000;
    // Runs Add with the given chooser answer and waits until the files are in.
    void AddFiles(const QStringList& paths);

    QString Text(int id) const;
    bool Shown(int id) const;
    bool Enabled(int id) const;
    QStringList MessageTexts() const;

    testsupport::TempDir m_dir;
    std::unique_ptr<platform::MessageBoxRecorder> m_messages;
    std::unique_ptr<platform::ChooserAnswers> m_choosers;
    std::unique_ptr<platform::ShellOpenRecorder> m_shell;
    std::unique_ptr<CKelvaroDlg> m_dlg;
};
