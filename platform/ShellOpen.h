#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

namespace platform {

// The address the shell is asked to open for a target: an address with a
// scheme ("https://...", "mailto:...", "file:...") as it stands, anything
// else as a local path (a folder or a file), relative ones taken from the
// current folder.
QUrl ShellTargetUrl(const QString& target);

// Asks the desktop to open a folder, a file or an address with its default
// action. Returns whether the desktop accepted the request.
bool ShellOpen(const QString& target);

// Test seam: while a handler is installed nothing is opened and the handler
// answers. An empty handler restores the desktop.
using ShellOpenHandler = std::function<bool(const QString& target, const QUrl& url)>;
void SetShellOpenHandler(ShellOpenHandler handler);

// Installs a handler for its lifetime that records every target and answers
// `result` (true unless changed).
class ShellOpenRecorder {
public:
    ShellOpenRecorder();
    ~ShellOpenRecorder();
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

    const std::vector<QString>& targets() const { return m_targets; }
    const std::vector<QUrl>& urls() const { return m_urls; }
    void setResult(bool result) { m_result = result; }

private:
    std::vector<QString> m_targets;
    std::vector<QUrl> m_urls;
    bool m_result = true;
};

}  // namespace platform
