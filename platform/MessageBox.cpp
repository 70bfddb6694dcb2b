#include "MessageBox.h"

#include <QMessageBox>

namespace platform {
namespace {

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
