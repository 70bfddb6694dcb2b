#include "MessageBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

namespace platform {
namespace {

// Room the title bar's own buttons take beside the caption.
constexpr int kTitleBarButtonsWidth = 160;

// The widest the text may make the box: most of the screen.
int WidestTextWidth(const QWidget* owner) {
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().width() * 3 / 4 : 960;
}

// Width of the longest line: a path has no space to wrap at, and a box
// narrower than it would cut the name of the file off.
int LongestLineWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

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
        const QFontMetrics metrics = label->fontMetrics();
        const int forCaption = metrics.horizontalAdvance(call.caption) + kTitleBarButtonsWidth;
        const int forText = std::min(LongestLineWidth(metrics, text), WidestTextWidth(owner));
        label->setMinimumWidth(std::max(forCaption, forText));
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
