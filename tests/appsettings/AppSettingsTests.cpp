/*
 * Checks that application settings are read back from the settings file as they were written, and
 * that a first start or damaged values give the defaults. The fixture deletes the settings file
 * before each test, so no test sees values left by another. A test writes through one AppSettings
 * object and reads through a fresh one, so the values must come from the file and not from memory.
 * ExpandHomeFolder is checked on its own, as a plain function without the fixture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "AppSettings.h"
#include "QStringPrinter.h"
#include "QtAppEnvironment.h"

namespace {

// Registered during static initialization, so gtest sets up the Qt application once before any
// test runs. gtest owns the environment, and the variable exists only to make the call happen.
auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

// No fades, the equal-power curve, no click guard, no crossfade.
void ExpectNoFades(const AppSettings& settings) {
    const FadeSeconds fades = settings.CutterFades();
    EXPECT_EQ(fades.in, 0.0);
    EXPECT_EQ(fades.out, 0.0);
    EXPECT_EQ(fades.curve, FadeCurve::Cosine);
    EXPECT_FALSE(fades.clickGuard);
    EXPECT_EQ(settings.JoinerCrossfade(), 0.0);
}

// Each test starts from a first start: no settings file.
class AppSettingsTest : public ::testing::Test {
protected:
    // A throwaway object supplies the file path. Removing a file that does not exist just returns
    // false, so the first test also starts cleanly.
    void SetUp() override { QFile::remove(AppSettings().FileName()); }
};

TEST_F(AppSettingsTest, FirstStartGivesTodaysDefaults) {
    const AppSettings settings;
    // The file lives in a Zorvani folder under the Qt config folder. The streamed path shows where
    // it actually went when the check fails.
    EXPECT_TRUE(settings.FileName().startsWith(QtAppEnvironment::ConfigFolder() + "/Zorvani/"))
        << settings.FileName().toStdString();
    EXPECT_EQ(settings.LastFolder(AppSettings::kAddFilesChooser), "");
    EXPECT_EQ(settings.OutputFolder(), "");
    EXPECT_TRUE(settings.RecentOutputFolders().isEmpty());
    // The defaults are same-as-source on, 128000 bit rate, 44100 Hz and 2 channels, the same for
    // both tabs.
    EXPECT_EQ(settings.CutterChoice(), (AppSettings::OutputChoice{true, 128000, 44100, 2}));
    EXPECT_EQ(settings.JoinerChoice(), (AppSettings::OutputChoice{true, 128000, 44100, 2}));
    EXPECT_FALSE(settings.WindowPosition().has_value());
    ExpectNoFades(settings);
}

TEST_F(AppSettingsTest, EverythingSurvivesANewObject) {
    {
        AppSettings settings;
        settings.SetLastFolder(AppSettings::kAddFilesChooser, "/music/in");
        settings.SetLastFolder(AppSettings::kOutputFolderChooser, "~/out");
        settings.SetOutputFolder("/music/out");
        settings.SetCutterChoice({false, 64000, 22050, 1});
        settings.SetJoinerChoice({true, 192000, 48000, 1});
        settings.SetWindowPosition({120, 80});
        settings.SetCutterFades({1.5, 0.125, FadeCurve::Linear, true});
        settings.SetJoinerCrossfade(2.25);
    }
    const AppSettings again;
    EXPECT_EQ(again.LastFolder(AppSettings::kAddFilesChooser), "/music/in");
    // The "~/out" given above comes back with the tilde replaced by the home folder.
    EXPECT_EQ(again.LastFolder(AppSettings::kOutputFolderChooser), QDir::homePath() + "/out");
    EXPECT_EQ(again.OutputFolder(), "/music/out");
    // Each tab keeps its own choice.
    EXPECT_EQ(again.CutterChoice(), (AppSettings::OutputChoice{false, 64000, 22050, 1}));
    EXPECT_EQ(again.JoinerChoice(), (AppSettings::OutputChoice{true, 192000, 48000, 1}));
    EXPECT_EQ(again.WindowPosition(), QPoint(120, 80));
    const FadeSeconds fades = again.CutterFades();
    EXPECT_EQ(fades.in, 1.5);
    EXPECT_EQ(fades.out, 0.125);
    EXPECT_EQ(fades.curve, FadeCurve::Linear);
    EXPECT_TRUE(fades.clickGuard);
    EXPECT_EQ(again.JoinerCrossfade(), 2.25);
    EXPECT_TRUE(QFileInfo::exists(again.FileName()));
}

TEST_F(AppSettingsTest, RecentOutputFoldersAreUniqueNewestFirstAndBounded) {
    AppSettings settings;
    settings.SetOutputFolder("/a");
    settings.SetOutputFolder("~/b/");
    settings.SetOutputFolder("/a//");  // the same folder again moves to the front
    settings.SetOutputFolder("  ");    // nothing to save
    // Each read uses a new object, so the list must come from the file. "/a//" is normalized to
    // "/a" and moves that entry to the front. "~/b/" is expanded and loses its trailing slash. The
    // blank folder neither joins the list nor replaces the current folder.
    EXPECT_EQ(AppSettings().RecentOutputFolders(), QStringList({"/a", QDir::homePath() + "/b"}));
    EXPECT_EQ(AppSettings().OutputFolder(), "/a");

    // Fifteen more folders overflow the list. Newest first, the size kRecentFolders together with
    // first /f14 and last /f5 means ten entries are kept, /f14 down to /f5. So /a, the home b
    // folder and /f0 to /f4 are dropped.
    for (int i = 0; i < 15; ++i) settings.SetOutputFolder(QString("/f%1").arg(i));
    const QStringList recent = AppSettings().RecentOutputFolders();
    ASSERT_EQ(recent.size(), AppSettings::kRecentFolders);
    EXPECT_EQ(recent.first(), "/f14");
    EXPECT_EQ(recent.last(), "/f5");
}

// A hand-edited file with nonsense gives the first-start values, not the nonsense.
TEST_F(AppSettingsTest, DamagedValuesFallBackToTheDefaults) {
    const QString file = AppSettings().FileName();
    // SetUp removed only the file, so the folder may have to be made before writing into it.
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Each value here is out of range or of the wrong type, except [cut] sameAsSource=false. That
    // one is valid and survives, which is why the cut choice below keeps false while its other
    // fields revert.
    out.write(
        "[join]\nsameAsSource=maybe\nbitRate=loud\nsampleRate=96000000\nchannels=-2\n"
        "crossfade=1e99\n"
        "[cut]\nsameAsSource=false\nbitRate=1\nfadeIn=-2\nfadeOut=soft\nfadeCurve=wobbly\n"
        "clickGuard=2\n[window]\nposition=abc\n");
    out.close();
    const AppSettings settings;
    EXPECT_EQ(settings.JoinerChoice(), (AppSettings::OutputChoice{true, 128000, 44100, 2}));
    EXPECT_EQ(settings.CutterChoice(), (AppSettings::OutputChoice{false, 128000, 44100, 2}));
    EXPECT_FALSE(settings.WindowPosition().has_value());
    ExpectNoFades(settings);
}

// One input to ExpandHomeFolder and the text it must return.
struct ExpandCase {
    const char* in;
    QString out;
};

TEST(ExpandHomeFolder, ReplacesTheLeadingTildeOnly) {
    // Only a tilde alone or followed by a slash is expanded. A tilde later in the path or before
    // another name stays as it is. Doubled and trailing slashes are removed, and empty text stays
    // empty.
    const ExpandCase cases[] = {
        {"~", QDir::homePath()},  {"~/Music/", QDir::homePath() + "/Music"},
        {"/srv/~/x", "/srv/~/x"}, {"~other/x", "~other/x"},
        {"/a//b/", "/a/b"},       {"", ""},
    };
    for (const ExpandCase& c : cases) EXPECT_EQ(ExpandHomeFolder(c.in), c.out) << c.in;
}

}  // namespace
