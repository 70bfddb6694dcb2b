/*
 * Finds the desktop's default text/html application and turns its Exec= value into a command.
 * LookUpDefaultBrowser runs xdg-mime, finds the desktop file with FindDesktopEntry and reads its
 * Exec= value with DesktopEntryExec. BuildBrowserCommand splits that value with SplitExecLine and
 * puts the address in place of the field codes. StartBrowserCommand resolves the program and
 * starts it detached. Two function-local static handlers, replaced by the Set functions, take over
 * the lookup and the start while they are non-empty.
 */
#include "BrowserLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {
namespace {

constexpr int kStarted = 33;
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kBadExecutable = 11;
// Bounds both the wait for xdg-mime and the wait after killing it.
constexpr int kQueryTimeoutMs = 5000;

// A function-local static exists from its first use, and the Set functions assign into this same
// object.
BrowserLookupHandler& LookupHandler() {
    static BrowserLookupHandler handler;
    return handler;
}

BrowserStartHandler& StartHandler() {
    static BrowserStartHandler handler;
    return handler;
}

bool IsAddressCode(QChar code) {
    return code == 'u' || code == 'U' || code == 'f' || code == 'F';
}

// Expands the field codes of one argument. Sets `used` when the address went in.
QString ExpandArgument(const QString& argument, const QString& url, const QString& path,
                       bool& used) {
    QString out;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const QChar c = argument[i];
        // A '%' at the very end of an argument stays literal.
        if (c != '%' || i + 1 >= argument.size()) {
            out += c;
            continue;
        }
        const QChar code = argument[++i];
        if (code == '%') {
            out += '%';
        } else if (IsAddressCode(code)) {
            out += (code == 'f' || code == 'F') ? path : url;
            used = true;
        }
        // Any other field code (%i, %c, %k and the deprecated ones) stands for
        // nothing we have to give: it is dropped.
    }
    return out;
}

}  // namespace

// For example `sh -c "echo \"x\""` gives sh, -c and echo "x". A backslash outside quotes, or
// before any other character inside them, stays as it is, and `""` gives an empty argument because
// it still opens one.
std::optional<QStringList> SplitExecLine(const QString& exec) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                const QChar next = exec[i + 1];
                if (next == '"' || next == '`' || next == '$' || next == '\\') {
                    current += next;
                    ++i;
                    continue;
                }
            }
            if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        // Only spaces and tabs separate arguments.
        if (c == ' ' || c == '\t') {
            if (inArgument) {
                arguments << current;
                current.clear();
                inArgument = false;
            }
            continue;
        }
        inArgument = true;
        if (c == '"') {
            quoted = true;
        } else {
            current += c;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments << current;
    }
    return arguments;
}

std::optional<BrowserCommand> BuildBrowserCommand(const QString& exec, const QString& address) {
    const std::optional<QStringList> split = SplitExecLine(exec);
    if (!split || split->isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(address);
    const QString path = url.isLocalFile() ? url.toLocalFile() : address;

    bool used = false;
    QStringList expanded;
    for (const QString& argument : *split) {
        // Only a two-character field code can vanish entirely: "%i" expands to nothing and is
        // removed, while "%u" expands to the address and is kept.
        const bool onlyACode = argument.size() == 2 && argument[0] == '%' && argument[1] != '%';
        const QString value = ExpandArgument(argument, address, path, used);
        // An argument that was nothing but a dropped field code goes away.
        if (onlyACode && value.isEmpty()) {
            continue;
        }
        expanded << value;
    }
    // The first argument is the program, so an empty one, or none left after dropping codes, gives
    // no command.
    if (expanded.isEmpty() || expanded.front().isEmpty()) {
        return std::nullopt;
    }
    if (!used) {
        // Added only when no address code was found in any argument.
        expanded << address;
    }
    BrowserCommand command;
    command.program = expanded.takeFirst();
    command.arguments = expanded;
    return command;
}

// Only keys inside the [Desktop Entry] group count, and any other group header ends it. The first
// key that is exactly "Exec" before '=' wins, so localized keys such as "Exec[de]" are skipped;
// trimming also drops a '\r' from CRLF lines.
QString DesktopEntryExec(const QString& desktopFileText) {
    bool inEntryGroup = false;
    const QStringList lines = desktopFileText.split('\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntryGroup || !line.startsWith(QLatin1String("Exec"))) {
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.left(equals).trimmed() != QLatin1String("Exec")) {
            continue;
        }
        const QString raw = line.mid(equals + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                const QChar next = raw[++i];
                switch (next.unicode()) {
                    case 's':
                        value += ' ';
                        break;
                    case 'n':
                        value += '\n';
                        break;
                    case 't':
                        value += '\t';
                        break;
                    case 'r':
                        value += '\r';
                        break;
                    // Any other escape keeps its backslash, so the quoting escapes reach
                    // SplitExecLine unchanged.
                    default:
                        // \\ and the quoting escapes stay for SplitExecLine.
                        value += '\\';
                        value += next;
                        break;
                }
            } else {
                value += raw[i];
            }
        }
        return value;
    }
    return {};
}

QString FindDesktopEntry(const QString& desktopId, const QStringList& dataDirs) {
    // Ids with '/' or a leading '.' are refused, so the id always names a single file inside an
    // applications folder.
    if (desktopId.isEmpty() || desktopId.contains('/') || desktopId.startsWith('.')) {
        return {};
    }
    // Folders are tried in order, and within each folder the direct name before the nested one.
    for (const QString& dir : dataDirs) {
        const QDir applications(QDir(dir).filePath(QStringLiteral("applications")));
        const QString direct = applications.filePath(desktopId);
        if (QFileInfo(direct).isFile()) {
            return direct;
        }
        // "vendor-app.desktop" may live at applications/vendor/app.desktop.
        const qsizetype dash = desktopId.indexOf('-');
        if (dash > 0) {
            const QString nested =
                applications.filePath(desktopId.left(dash) + '/' + desktopId.mid(dash + 1));
            if (QFileInfo(nested).isFile()) {
                return nested;
            }
        }
    }
    return {};
}

BrowserLookup LookUpDefaultBrowser() {
    // An installed handler replaces the whole lookup, xdg-mime included.
    if (LookupHandler()) {
        return LookupHandler()();
    }
    BrowserLookup lookup;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // A timeout, a crash or a nonzero exit leaves the default NoDefault result; the process is
    // killed and waited for before `query` goes out of scope.
    if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(kQueryTimeoutMs);
        return lookup;
    }
    lookup.desktopId = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    // Empty output also stays NoDefault.
    if (lookup.desktopId.isEmpty()) {
        return lookup;
    }
    const QString path = FindDesktopEntry(
        lookup.desktopId, QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    if (path.isEmpty()) {
        lookup.result = BrowserLookupResult::EntryMissing;
        return lookup;
    }
    QFile file(path);
    // An unreadable file is reported like a missing one.
    if (!file.open(QIODevice::ReadOnly)) {
        lookup.result = BrowserLookupResult::EntryMissing;
        return lookup;
    }
    lookup.exec = DesktopEntryExec(QString::fromUtf8(file.readAll()));
    lookup.result =
        lookup.exec.isEmpty() ? BrowserLookupResult::EntryIncomplete : BrowserLookupResult::Found;
    return lookup;
}

int StartBrowserCommand(const BrowserCommand& command) {
    QString program = command.program;
    // A name with a '/' is checked as a path, relative to the current folder when not absolute;
    // otherwise it is searched for in PATH, so each failure gets its own result before anything
    // starts.
    if (program.contains('/')) {
        const QFileInfo info(program);
        if (!info.exists()) {
            return kFileNotFound;
        }
        if (!info.isFile() || !info.isExecutable()) {
            return kAccessDenied;
        }
    } else {
        program = QStandardPaths::findExecutable(program);
        if (program.isEmpty()) {
            return kFileNotFound;
        }
    }
    BrowserCommand resolved{program, command.arguments};
    // The handler gets the resolved program path, not the name from the Exec= value.
    const bool started = StartHandler() ? StartHandler()(resolved)
                                        : QProcess::startDetached(program, command.arguments);
    return started ? kStarted : kBadExecutable;
}

void SetBrowserLookupHandler(BrowserLookupHandler handler) {
    LookupHandler() = std::move(handler);
}

void SetBrowserStartHandler(BrowserStartHandler handler) {
    StartHandler() = std::move(handler);
}

}  // namespace platform
