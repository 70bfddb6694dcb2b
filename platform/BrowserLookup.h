#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The web browser fallback of the hyperlink: the desktop's default text/html
// application, found through its desktop entry, started with an argument list
// (never through a shell, so nothing in an address is ever interpreted).
namespace platform {

struct BrowserCommand {
    QString program;
    QStringList arguments;
};

// Splits an Exec= value into arguments by the desktop-entry quoting rules
// (blanks separate arguments; inside double quotes a backslash escapes ",
// `, $ and \). Nothing for an unterminated quote.
std::optional<QStringList> SplitExecLine(const QString& exec);

// The command that opens `address` with an Exec= value: %u, %U, %f and %F are
// replaced by the address (%f and %F get the local path of a file:// address),
// %% becomes %, other field codes are dropped; without any of the four the
// address is appended as the last argument. Nothing for an empty or malformed
// Exec= value.
std::optional<BrowserCommand> BuildBrowserCommand(const QString& exec, const QString& address);

// The Exec= value of the [Desktop Entry] group of a desktop file's text, with
// the string escapes (\s \n \t \r \\) decoded; empty when it has none.
QString DesktopEntryExec(const QString& desktopFileText);

// Path of the desktop file with id `desktopId` (for example
// "firefox-esr.desktop") under the applications folder of `dataDirs`, in
// order; a dash in the id may also stand for a sub-folder. Empty when missing.
QString FindDesktopEntry(const QString& desktopId, const QStringList& dataDirs);

// How looking up the default browser ended.
enum class BrowserLookupResult {
    Found,            // `exec` holds the Exec= value
    NoDefault,        // no default text/html application (or no xdg-mime)
    EntryMissing,     // the default's desktop file was not found
    EntryIncomplete,  // the desktop file has no Exec= value
};

struct BrowserLookup {
    BrowserLookupResult result = BrowserLookupResult::NoDefault;
    QString desktopId;
    QString exec;
};

// Asks `xdg-mime query default text/html` for the default application and
// reads its desktop entry from the standard data folders.
BrowserLookup LookUpDefaultBrowser();

// Starts the command detached. Returns a result in the hyperlink's terms:
// 33 when started, 2 when the program was not found, 5 when it is not
// executable, 11 when it could not be started.
int StartBrowserCommand(const BrowserCommand& command);

// Test seams. While installed, the lookup answers from the handler and the
// start only hands the command to the handler (its answer is whether the
// program started). Empty handlers restore the real ones.
using BrowserLookupHandler = std::function<BrowserLookup()>;
void SetBrowserLookupHandler(BrowserLookupHandler handler);
using BrowserStartHandler = std::function<bool(const BrowserCommand&)>;
void SetBrowserStartHandler(BrowserStartHandler handler);

}  // namespace platform
