/*
 * Checks three steps of finding a browser. BuildBrowserCommand turns a desktop entry's Exec line
 * and an address into a program and an argument list. DesktopEntryExec reads that Exec value from
 * a desktop entry's text, and FindDesktopEntry locates the entry file under data folders. Field
 * codes are replaced while the line is split, so the address always ends up in arguments and stays
 * one argument whatever characters it holds.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BrowserLookup.h"
#include "QStringPrinter.h"

namespace {

using platform::BrowserCommand;
using platform::BuildBrowserCommand;

// A name for failure messages, the Exec line, the address, and the program and arguments expected
// from them.
struct CommandCase {
    const char* name;
    QString exec;
    QString address;
    QString program;
    QStringList arguments;
};

TEST(BrowserLookup, CommandFromExecLine) {
    const QString page = "file:///usr/share/zorvani/howto.html";
    // %u and %U insert the address. %f and %F give the local path for a file address, where a%20b
    // becomes "a b", and pass any other address unchanged. %% gives a percent sign and other codes
    // such as %i and %c are dropped. A line without a placeholder gets the address appended.
    const CommandCase cases[] = {
        {"%u", "firefox %u", page, "firefox", {page}},
        {"quoted program and placeholder",
         R"("/opt/My Browser/browser" --new-window "%u")",
         page,
         "/opt/My Browser/browser",
         {"--new-window", page}},
        {"no placeholder: appended", "browser --private", page, "browser", {"--private", page}},
        {"%U, other field codes dropped",
         "browser %U --flag %i %c",
         page,
         "browser",
         {page, "--flag"}},
        {"inside an argument", "browser --url=%u", page, "browser", {"--url=" + page}},
        {"%f gets the local path",
         "viewer %f",
         "file:///tmp/a%20b.html",
         "viewer",
         {"/tmp/a b.html"}},
        {"%F with a web address",
         "viewer %F",
         "https://example.com/",
         "viewer",
         {"https://example.com/"}},
        {"%% is a percent sign", "browser 100%% %u", page, "browser", {"100%", page}},
        {"escapes inside quotes",
         R"(browser "say \"hi\" \$HOME")",
         page,
         "browser",
         {"say \"hi\" $HOME", page}},
        // Nothing in an address is interpreted: it stays one argument.
        {"crafted address",
         "browser %u",
         "http://x/\"; rm -rf ~ #",
         "browser",
         {"http://x/\"; rm -rf ~ #"}},
    };
    for (const CommandCase& c : cases) {
        const std::optional<BrowserCommand> command = BuildBrowserCommand(c.exec, c.address);
        ASSERT_TRUE(command.has_value()) << c.name;
        EXPECT_EQ(command->program, c.program) << c.name;
        EXPECT_EQ(command->arguments, c.arguments) << c.name;
    }
    // None of these gives a command. They are empty or blank text, an unclosed quote, and a line
    // whose only word is a dropped field code, which leaves no program.
    for (const QString& bad :
         {QString(), QString("   "), QString(R"("unterminated %u)"), QString("%i")}) {
        EXPECT_FALSE(BuildBrowserCommand(bad, page).has_value()) << bad.toStdString();
    }
}

TEST(BrowserLookup, ExecFromTheDesktopEntryGroupOnly) {
    const QString text =
        "# comment\n"
        "[Desktop Entry]\n"
        "Name=Browser\n"
        "TryExec=browser\n"
        "Exec[de]=falsch %u\n"
        "Exec = /opt/my\\sbrowser/run %u\n"
        "[Desktop Action new-window]\n"
        "Exec=browser --new-window %u\n";
    // Only Exec in the [Desktop Entry] group counts. The localized Exec[de] and the action group's
    // Exec are ignored, blanks around = are allowed, and \s becomes a space.
    EXPECT_EQ(platform::DesktopEntryExec(text), "/opt/my browser/run %u");
    // Text without a [Desktop Entry] group yields empty text.
    EXPECT_EQ(platform::DesktopEntryExec("[Desktop Action x]\nExec=browser\n"), "");
}

TEST(BrowserLookup, FindsDesktopEntriesInDataFolders) {
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    auto write = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nExec=x\n");
    };
    // Both files go into the second folder only, so the search has to look past the first.
    write(second.filePath("applications/web.desktop"));
    write(second.filePath("applications/vendor/app.desktop"));
    const QStringList dirs{first.path(), second.path()};
    EXPECT_EQ(platform::FindDesktopEntry("web.desktop", dirs),
              second.filePath("applications/web.desktop"));
    // A dash in the entry name stands for a subfolder, so vendor-app.desktop is found as
    // vendor/app.desktop.
    EXPECT_EQ(platform::FindDesktopEntry("vendor-app.desktop", dirs),
              second.filePath("applications/vendor/app.desktop"));
    EXPECT_EQ(platform::FindDesktopEntry("missing.desktop", dirs), "");
    // A name that climbs out with ../ finds nothing, although web.desktop exists in the folders
    // searched.
    EXPECT_EQ(platform::FindDesktopEntry("../web.desktop", dirs), "");
}

}  // namespace
