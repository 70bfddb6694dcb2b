#include "ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {
namespace {

ShellOpenHandler& InstalledHandler() {
    static ShellOpenHandler handler;
    return handler;
}

}  // namespace

QUrl ShellTargetUrl(const QString& target) {
    // A scheme is at least two letters, so that a drive-like "C:" is a path.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch()) return QUrl(target, QUrl::TolerantMode);
    // A relative path is taken from the current folder, as the shell would.
    const QString path = QDir::fromNativeSeparators(target);
    return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

bool ShellOpen(const QString& target) {
    const QUrl url = ShellTargetUrl(target);
    if (InstalledHandler()) return InstalledHandler()(target, url);
    if (target.isEmpty() || !url.isValid()) return false;
    return QDesktopServices::openUrl(url);
}

void SetShellOpenHandler(ShellOpenHandler handler) {
    InstalledHandler() = std::move(handler);
}

ShellOpenRecorder::ShellOpenRecorder() {
    SetShellOpenHandler([this](const QString& target, const QUrl& url) {
        m_targets.push_back(target);
        m_urls.push_back(url);
        return m_result;
    });
}

ShellOpenRecorder::~ShellOpenRecorder() {
    SetShellOpenHandler({});
}

}  // namespace platform
