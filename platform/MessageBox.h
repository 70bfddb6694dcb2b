#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace platform {

// The answer of an OK-only message box.
inline constexpr int kIdOk = 1;

// The caption of a message box that names none of its own.
QString DefaultMessageCaption();

enum class MessageIcon { None, Information, Exclamation, Error };

// What one message box showed; the caption is the one on screen (the default
// caption when the caller gave none).
struct MessageBoxCall {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
};

// Shows a modal message box with an OK button, owned by `owner` (or by no
// window), and returns kIdOk when it is closed.
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption = {},
                   MessageIcon icon = MessageIcon::None);

// Test seam: while a handler is installed, ShowMessageBox shows nothing and
// returns what the handler answers. An empty handler restores the real box.
using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Installs a handler for its lifetime that records every call and answers OK.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<MessageBoxCall>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    std::vector<MessageBoxCall> m_calls;
};

}  // namespace platform
