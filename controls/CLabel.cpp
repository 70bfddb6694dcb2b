#include "CLabel.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kFlashIntervalMs = 500;

}  // namespace

CLabel::CLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    m_textColour = QApplication::palette().color(QPalette::WindowText);
    m_defaultBackground = QApplication::palette().color(QPalette::Button);
    m_logFont = font();
    m_flashTimer.setInterval(kFlashIntervalMs);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        m_flashState = !m_flashState;
        Refresh();
    });
    // The label covers every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

CLabel::~CLabel() = default;

void CLabel::Refresh() {
    update();
    if (QWidget* parent = parentWidget()) {
        parent->update(geometry());
    }
}

CLabel& CLabel::SetText(const QString& text) {
    setText(text);
    Refresh();
    return *this;
}

CLabel& CLabel::FlashBackground(bool on) {
    m_flashTimer.stop();
    if (on) {
        m_flashState = false;
        m_flashTimer.start();
    }
    return *this;
}

void CLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        m_defaultBackground = QApplication::palette().color(QPalette::Button);
        Refresh();
    } else if (event->type() == QEvent::FontChange) {
        // The owner gave the window a font: that becomes the label's font.
        m_logFont = font();
        Refresh();
    }
    QLabel::changeEvent(event);
}

// Qt's backing store already shows the finished picture in one go, so the
// label paints straight onto the widget.
void CLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect();
    if (r.isEmpty()) {
        return;
    }
    QString content = text();
    const int flags = StaticTextFlags(SS_LEFT, content);
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    p.fillRect(r, m_defaultBackground);
    p.setFont(m_logFont);
    p.setPen(m_textColour);
    p.drawText(r, flags, content);
}
