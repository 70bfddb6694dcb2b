/*
 * Sets up each window test and gives it helpers to drive the main window. SetUp deletes the
 * settings file, installs recorders for message boxes, queued chooser answers and shell opens, and
 * then creates and shows the window; TearDown destroys them in reverse order. The helpers write
 * fixture files into the temporary folder, then drive the window: switching tabs, adding files
 * through queued chooser answers, and answering the settings dialog. Others read controls by id.
 * AnswerSettingsDialog must be called before the command that opens the modal dialog, because its
 * answer runs from that dialog's event loop.
 */
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

#include "AppSettings.h"
#include "CSettings.h"
#include "DialogTemplate.h"
#include "QtAppEnvironment.h"

// This binary's one QApplication.
static auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

void WindowTest::SetUp() {
    // Every test starts as a first start: nothing remembered.
    QFile::remove(AppSettings().FileName());
    m_messages = std::make_unique<platform::MessageBoxRecorder>();
    m_choosers = std::make_unique<platform::ChooserAnswers>();
    m_shell = std::make_unique<platform::ShellOpenRecorder>();
    m_dlg = std::make_unique<CKelvaroDlg>();
    m_dlg->show();
}

void WindowTest::TearDown() {
    // The window is destroyed first, while the seams it was built with still exist.
    m_dlg.reset();
    m_shell.reset();
    m_choosers.reset();
    m_messages.reset();
}

std::string WindowTest::Tone(const std::string& name, double seconds, int sampleRate,
                             int channels) {
    const std::string path = m_dir.file(name);
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    spec.sampleRate = sampleRate;
    spec.channels = channels;
    EXPECT_TRUE(testsupport::MakeTone(path, spec)) << path;
    return path;
}

std::string WindowTest::Mp3Tone(const std::string& name, double seconds, int sampleRate,
                                int channels, int bitRate) {
    const std::string path = m_dir.file(name);
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    spec.sampleRate = sampleRate;
    spec.channels = channels;
    // These extra output arguments select the libmp3lame encoder at bitRate bits per second (for
    // example 128000) and force the mp3 container, whatever the file name says.
    spec.extraOutputArgs = {"-c:a", "libmp3lame", "-b:a", std::to_string(bitRate), "-f", "mp3"};
    EXPECT_TRUE(testsupport::MakeTone(path, spec)) << path;
    return path;
}

void WindowTest::AnswerSettingsDialog(const QString& bitRate, const QString& sampleRate,
                                      const QString& channels) {
    // This is cleared first, so a command that shows no Setting dialog leaves it false.
    m_settingsAnswered = false;
    // A zero-delay timer fires once an event loop runs, which here is the modal dialog's own loop.
    // If the active modal widget is not a CSettings, nothing is picked and the flag stays false.
    QTimer::singleShot(0, [this, bitRate, sampleRate, channels] {
        auto* dialog = dynamic_cast<CSettings*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        const std::pair<SettingField, QString> choices[] = {{SettingField::AudioBitRate, bitRate},
                                                            {SettingField::SampleRate, sampleRate},
                                                            {SettingField::Channels, channels}};
        for (const auto& [field, text] : choices) {
            QComboBox* combo = dialog->List(field);
            const int index = combo->findText(text);
            EXPECT_GE(index, 0) << "no item " << text.toStdString();
            combo->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt sends only for user picks, so it
            // is emitted by hand to run the handlers a real pick would run.
            emit combo->activated(index);
        }
        m_settingsAnswered = true;
        dialog->accept();
    });
}

std::string WindowTest::Broken(const std::string& name) {
    const std::string path = m_dir.file(name);
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no media file at all, only text\n");
    return path;
}

void WindowTest::SelectTab(int tab) {
    platform::Control<QTabBar>(m_dlg.get(), 1160)->setCurrentIndex(tab);
}

void WindowTest::AddFiles(const QStringList& paths) {
    m_choosers->QueueFiles(paths);
    m_dlg->OnAddFiles();
    // This waits up to kLoadLimitMs (60 s) for loading to finish, and records a failure if it
    // never does.
    EXPECT_TRUE(WaitUntil([this] { return !m_dlg->isLoading(); }, kLoadLimitMs))
        << "the files were not taken in";
}

QString WindowTest::Text(int id) const {
    QWidget* control = platform::FindControl(m_dlg.get(), id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    // An unknown id yields a placeholder that contains the id, so a failing comparison shows which
    // control was missing.
    return QStringLiteral("<no text control %1>").arg(id);
}

bool WindowTest::Shown(int id) const {
    QWidget* control = platform::FindControl(m_dlg.get(), id);
    // Visibility is judged relative to the dialog, so a control hidden inside it counts as not
    // shown. A missing id also counts as not shown.
    return control != nullptr && control->isVisibleTo(m_dlg.get());
}

bool WindowTest::Enabled(int id) const {
    QWidget* control = platform::FindControl(m_dlg.get(), id);
    return control != nullptr && control->isEnabled();
}

QStringList WindowTest::MessageTexts() const {
    QStringList texts;
    for (const platform::MessageBoxCall& call : m_messages->calls()) texts << call.text;
    return texts;
}
