#include "CLabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "CMemDC.h"
#include "DialogTemplate.h"
#include "ShellOpen.h"

namespace {

constexpr int kFlashIntervalMs = 500;
constexpr int kMaxFaceNameLength = 31;

}  // namespace

std::vector<GradientBand> GradientBands(const QRect& area, const QColor& left,
                                        const QColor& right) {
    std::vector<GradientBand> bands;
    const int width = area.width();
    if (width <= 0) {
        return bands;
    }
    const int count = std::min(width, 100);
    const int divisor = count > 1 ? count : 1;
    const int bandWidth = width / divisor;
    int red = left.red() * 256;
    int green = left.green() * 256;
    int blue = left.blue() * 256;
    const int redStep = ((right.red() - left.red()) * 256) / divisor;
    const int greenStep = ((right.green() - left.green()) * 256) / divisor;
    const int blueStep = ((right.blue() - left.blue()) * 256) / divisor;
    const int areaRight = area.left() + width;  // exclusive
    for (int i = 0; i < count; ++i) {
        const int bandLeft = area.left() + i * bandWidth;
        const int bandRight = (i == count - 1) ? areaRight : bandLeft + bandWidth;
        bands.push_back(
            GradientBand{QRect(bandLeft, area.top(), bandRight - bandLeft, area.height()),
                         QColor(red / 256, green / 256, blue / 256)});
        red += redStep;
        green += greenStep;
        blue += blueStep;
    }
    return bands;
}

CLabel::CLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    m_textColour = QApplication::palette().color(QPalette::WindowText);
    m_defaultBackground = QApplication::palette().color(QPalette::Button);
    m_logFont = font();
    m_flashTimer.setInterval(kFlashIntervalMs);
    connect(&m_flashTimer, &QTimer::timeout, this, &CLabel::OnFlashTick);
    UpdateBackgroundAttributes();
}

CLabel::~CLabel() = default;

void CLabel::Refresh() {
    update();
    if (QWidget* parent = parentWidget()) {
        parent->update(geometry());
    }
}

void CLabel::UpdateBackgroundAttributes() {
    // An opaque label covers every pixel itself; a transparent one lets the
    // parent show through.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_transparent);
    setAutoFillBackground(false);
}

void CLabel::ModifyStyle(unsigned remove, unsigned add) {
    m_style = (m_style & ~remove) | add;
    update();
}

CLabel& CLabel::SetBackground(const QColor& colour, const QColor& gradientEnd, int fillMode) {
    m_backgroundColour = colour;
    m_gradientEnd = gradientEnd;
    m_fillMode = fillMode;
    m_customBackground.reset();
    if (fillMode == 0) {
        m_customBackground = colour;
    }
    Refresh();
    return *this;
}

CLabel& CLabel::SetTextColor(const QColor& colour) {
    m_textColour = colour;
    Refresh();
    return *this;
}

CLabel& CLabel::SetText(const QString& text) {
    setText(text);
    Refresh();
    return *this;
}

CLabel& CLabel::SetBold(bool on) {
    m_logFont.setWeight(on ? QFont::Bold : QFont::Normal);
    Refresh();
    return *this;
}

CLabel& CLabel::SetFaceName(const QString& name, int charSet) {
    m_charSet = charSet;
    m_logFont.setFamily(name.left(kMaxFaceNameLength));
    Refresh();
    return *this;
}

CLabel& CLabel::SetUnderline(bool on) {
    m_logFont.setUnderline(on);
    Refresh();
    return *this;
}

CLabel& CLabel::SetItalic(bool on) {
    m_logFont.setItalic(on);
    Refresh();
    return *this;
}

CLabel& CLabel::SetPointSize(int points) {
    if (points > 0) {
        m_logFont.setPointSize(points);
    }
    Refresh();
    return *this;
}

CLabel& CLabel::SetSunken(bool on) {
    m_sunken = on;
    UpdateFrame();
    return *this;
}

CLabel& CLabel::SetBorder(bool on) {
    m_border = on;
    UpdateFrame();
    return *this;
}

void CLabel::UpdateFrame() {
    // A sunken edge takes the place of a plain border.
    if (m_sunken) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else {
        setFrameStyle(m_border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    }
}

CLabel& CLabel::SetTransparent(bool on) {
    m_transparent = on;
    UpdateBackgroundAttributes();
    Refresh();
    return *this;
}

CLabel& CLabel::FlashText(bool on) {
    RestartFlashTimer(on, 1);
    if (!on) {
        m_flashKind = 0;
    }
    return *this;
}

CLabel& CLabel::FlashBackground(bool on) {
    RestartFlashTimer(on, 2);
    return *this;
}

void CLabel::RestartFlashTimer(bool on, int kind) {
    m_flashTimer.stop();
    if (on) {
        m_flashState = false;
        m_flashTimer.start();
        m_flashKind = kind;
    }
}

CLabel& CLabel::SetWebLink(bool on, bool notifyParent) {
    SetLink(on ? 1 : 0, notifyParent);
    return *this;
}

CLabel& CLabel::SetMailLink(bool on, bool notifyParent) {
    SetLink(on ? 2 : 0, notifyParent);
    return *this;
}

void CLabel::SetLink(int kind, bool notifyParent) {
    m_linkKind = kind;
    m_notifyParent = notifyParent;
    ModifyStyle(kind != 0 ? 0 : SS_NOTIFY, kind != 0 ? SS_NOTIFY : 0);
}

CLabel& CLabel::SetLinkCursor(const QCursor& cursor) {
    m_linkCursor = cursor;
    setCursor(cursor);
    return *this;
}

CLabel& CLabel::Set3DText(bool on, int kind) {
    m_3dText = on;
    m_3dKind = kind;
    Refresh();
    return *this;
}

CLabel& CLabel::SetRotation(int degrees, bool on) {
    m_escapement = degrees * 10;
    m_rotated = on;
    Refresh();
    return *this;
}

CLabel& CLabel::Set3DHighlightColor(const QColor& colour) {
    m_highlightColour = colour;
    Refresh();
    return *this;
}

CLabel& CLabel::SetLogFont(const QFont& description) {
    m_logFont = description;
    Refresh();
    return *this;
}

CLabel& CLabel::SetLinkAddress(const QString& address) {
    m_linkAddress = address;
    return *this;
}

void CLabel::OnFlashTick() {
    m_flashState = !m_flashState;
    Refresh();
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

void CLabel::paintEvent(QPaintEvent*) {
    QPainter target(this);
    drawFrame(&target);
    const QRect r = contentsRect();
    if (r.isEmpty()) {
        return;
    }
    QString content = text();
    const bool hasCrLf = content.contains(QLatin1String("\r\n"));
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));

    std::optional<CMemDC> memDC;
    if (!m_transparent) {
        target.setBackground(m_defaultBackground);
        memDC.emplace(target, r);
    }
    QPainter& p = memDC ? memDC->painter() : target;
    p.setFont(m_logFont);

    if (!m_transparent) {
        if (m_fillMode == 0) {
            p.fillRect(r, m_customBackground.value_or(m_defaultBackground));
        } else {
            for (const GradientBand& band : GradientBands(r, m_backgroundColour, m_gradientEnd)) {
                p.fillRect(band.rect, band.colour);
            }
        }
    }

    QColor textColour = m_textColour;
    if (!m_flashState && m_flashKind == 1) {
        textColour = m_customBackground.value_or(QColor(0, 0, 0));
    }

    int flags = Qt::AlignTop;
    switch (m_style & SS_TYPEMASK) {
        case SS_CENTER:
            flags |= Qt::AlignHCenter | Qt::TextWordWrap;
            break;
        case SS_RIGHT:
            flags |= Qt::AlignRight | Qt::TextWordWrap;
            break;
        case SS_LEFTNOWORDWRAP:
            flags |= Qt::AlignLeft;
            break;
        default:
            flags |= Qt::AlignLeft | Qt::TextWordWrap;
            break;
    }
    if (content.contains(QLatin1Char('\t'))) {
        flags |= Qt::TextExpandTabs;
    }
    if ((m_style & SS_CENTERIMAGE) != 0) {
        flags = hasCrLf ? (Qt::AlignHCenter | Qt::AlignTop)
                        : (Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine);
    }

    if (m_rotated) {
        p.save();
        p.translate(r.left() + r.width() / 2, r.top() + r.height() / 2);
        p.rotate(-m_escapement / 10.0);
        p.setPen(textColour);
        p.drawText(QPoint(0, 0), content);
        p.restore();
    } else {
        p.setPen(textColour);
        p.drawText(r, flags, content);
        if (m_3dText) {
            const QPoint shift = m_3dKind == 0 ? QPoint(-1, -1) : QPoint(1, 1);
            p.setPen(m_highlightColour);
            p.drawText(r.translated(shift), flags, content);
        }
    }
}

void CLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (m_notifyParent) {
            emit Notify(this, platform::ControlId(this), kClickNotification);
        } else if (m_linkKind == 1) {
            platform::ShellOpen(m_linkAddress.isEmpty() ? text() : m_linkAddress);
        } else if (m_linkKind == 2) {
            platform::ShellOpen(QStringLiteral("mailto:") + text());
        }
    }
    QLabel::mousePressEvent(event);
}
