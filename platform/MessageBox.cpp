#include "MessageBox.h"

#include <QLabel>
#include <QMessageBox>

namespace platform {
namespace {

// Room the title bar's own buttons take beside the caption.
constexpr int kTitleBarButtonsWidth = 160;

MessageBoxHandler& InstalledHandler() {
    static MessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QString DefaultMessageCaption() {
    return QStringLiteral("Zorvani");
}

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) {
    MessageBoxCall call{owner, text, caption.isEmpty() ? DefaultMessageCaption() : caption, icon};
    if (InstalledHandler()) return InstalledHandler()(call);

    QMessageBox box(ToQtIcon(icon), call.caption, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    // A short text would make the box narrower than its title bar needs for
    // the caption and its buttons, and the caption would be cut to "...".
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(call.caption) +
                               kTitleBarButtonsWidth);
    }
    box.exec();
    return kIdOk;
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    InstalledHandler() = std::move(handler);
}

MessageBoxRecorder::MessageBoxRecorder() {
    SetMessageBoxHandler([this](const MessageBoxCall& call) {
        m_calls.push_back(call);
        return kIdOk;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    SetMessageBoxHandler({});
}

}  // namespace platform
