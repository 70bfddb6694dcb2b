#include "CBitmapSlider.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

#include "CMemDC.h"
#include "DialogTemplate.h"
#include "Resources.h"
#include "TransparentColour.h"

namespace {

// Page steps near the ends of int's range saturate instead of overflowing.
int Saturate(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int EventX(const QMouseEvent* event) {
    return static_cast<int>(std::floor(event->position().x()));
}

}  // namespace

QImage BuildMask(const QImage& picture) {
    return picture.isNull() ? QImage() : ClearColour(picture, picture.pixel(0, 0));
}

CBitmapSlider::CBitmapSlider(QWidget* parent) : QWidget(parent) {
    // Everything is painted in one go from the off-screen surface; an erased
    // background would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

CBitmapSlider::~CBitmapSlider() = default;

bool CBitmapSlider::LoadChannelBitmaps(int normalId, int selectedId) {
    m_channelLoaded = false;
    m_channelNormal = LoadBitmapResource(normalId);
    if (m_channelNormal.isNull()) {
        return false;
    }
    m_channelSelected = LoadBitmapResource(selectedId);
    if (m_channelSelected.isNull()) {
        m_channelNormal = QPixmap();
        return false;
    }
    m_width = m_channelNormal.width();
    m_height = m_channelNormal.height();
    resize(m_width, m_height);
    m_clientRect = rect();
    m_channelLoaded = true;
    return true;
}

bool CBitmapSlider::LoadThumbBitmaps(int thumbId, int pressedId) {
    m_thumbLoaded = false;
    m_hasPressedThumb = false;
    const QImage thumb = BuildMask(LoadBitmapImage(thumbId));
    if (thumb.isNull()) {
        m_thumb = QPixmap();
        return false;
    }
    const QImage pressed = BuildMask(LoadBitmapImage(pressedId));
    if (pressed.isNull()) {
        m_thumb = QPixmap();
        m_pressedThumb = QPixmap();
        return false;
    }
    m_thumb = QPixmap::fromImage(thumb);
    m_pressedThumb = QPixmap::fromImage(pressed);
    m_hasPressedThumb = true;
    m_thumbWidth = thumb.width();
    m_thumbHeight = thumb.height();
    if (!m_channelLoaded) {
        m_clientRect = rect();
        m_width = m_clientRect.width();
        m_height = m_clientRect.height();
    }
    m_thumbLoaded = true;
    return true;
}

void CBitmapSlider::SetRange(int min, int max) {
    m_min = min;
    m_max = max;
}

int CBitmapSlider::Clamp(int value) const {
    if (value > m_max) {
        value = m_max;
    }
    if (value < m_min) {
        value = m_min;
    }
    return value;
}

void CBitmapSlider::SetPos(int value) {
    m_pos = Clamp(value);
    update();
}

void CBitmapSlider::SetMargins(int left, int top, int right, int bottom) {
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
}

void CBitmapSlider::SetFocusRectEnabled(bool enabled) {
    m_focusRectEnabled = enabled;
}

void CBitmapSlider::SetStartMarker(int value) {
    m_startMarker = Clamp(value);
    update();
}

void CBitmapSlider::SetEndMarker(int value) {
    m_endMarker = Clamp(value);
    update();
}

void CBitmapSlider::SetMarkerMode(int mode) {
    m_markerMode = mode;
    update();
}

SliderScale CBitmapSlider::Scale() const {
    return SliderScale{m_min, m_max, m_width, m_thumbWidth, m_marginLeft, m_marginRight};
}

int CBitmapSlider::PosToPixel(int value) const {
    return SliderPosToPixel(Scale(), value);
}

int CBitmapSlider::PixelToPos(int x) const {
    return SliderPixelToPos(Scale(), x);
}

QSize CBitmapSlider::sizeHint() const {
    return m_channelLoaded ? QSize(m_width, m_height) : QWidget::sizeHint();
}

void CBitmapSlider::PostMoving() {
    const int id = platform::ControlId(this);
    const int pos = m_pos;
    QMetaObject::invokeMethod(
        this, [this, id, pos] { emit SliderMoving(id, pos); }, Qt::QueuedConnection);
}

void CBitmapSlider::PostMoved() {
    const int id = platform::ControlId(this);
    const int pos = m_pos;
    QMetaObject::invokeMethod(
        this, [this, id, pos] { emit SliderMoved(id, pos); }, Qt::QueuedConnection);
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
    QPainter target(this);
    target.setBackground(palette().window());
    CMemDC memDC(target, m_clientRect.isEmpty() ? rect() : m_clientRect);
    QPainter& p = memDC.painter();

    if (m_channelLoaded) {
        const int width = m_width;
        auto strip = [&](const QPixmap& source, int from, int to) {
            // A reversed range (end marker before the start marker) draws nothing.
            if (to > from) {
                p.drawPixmap(QRect(from, 0, to - from, m_height), source,
                             QRect(from, 0, to - from, m_height));
            }
        };
        const int a = PosToPixel(m_startMarker);
        const int b = PosToPixel(m_endMarker);
        switch (m_markerMode) {
            case 0:
                strip(m_channelSelected, 0, width);
                break;
            case 1:
                if (m_startMarker == 0) {
                    strip(m_channelSelected, 0, width);
                } else {
                    strip(m_channelNormal, 0, a);
                    strip(m_channelSelected, a, width);
                }
                break;
            case 2: {
                const int from = m_startMarker == 0 ? 0 : a;
                if (m_startMarker != 0) {
                    strip(m_channelNormal, 0, a);
                }
                if (m_endMarker == m_max) {
                    strip(m_channelSelected, from, width);
                } else {
                    strip(m_channelNormal, b, width);
                    strip(m_channelSelected, from, b);
                }
                break;
            }
            default:
                break;
        }
    }

    if (m_thumbLoaded) {
        const QPixmap& thumb = (m_dragging && m_hasPressedThumb) ? m_pressedThumb : m_thumb;
        p.drawPixmap(
            QRect(PosToPixel(m_pos) - m_thumbWidth / 2, m_marginTop, m_thumbWidth, m_thumbHeight),
            thumb, QRect(0, 0, m_thumbWidth, m_thumbHeight));
    }

    if (m_focusRectEnabled && m_hasFocus) {
        QPen dotted(palette().windowText().color(), 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_clientRect.adjusted(0, 0, -1, -1));
    }
}

void CBitmapSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Qt grabs the mouse for the widget that took the press until the release,
    // so dragging continues outside the control.
    setFocus(Qt::MouseFocusReason);
    m_dragging = true;
    const int x = EventX(event);
    const int d = x - PosToPixel(m_pos);
    const int half = m_thumbWidth / 2;
    m_clickOffset = (std::abs(d) <= half) ? d : 0;
    DragTo(x);
    update();
    event->accept();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        DragTo(EventX(event));
    }
    event->accept();
}

void CBitmapSlider::DragTo(int x) {
    const int half = m_thumbWidth / 2;
    int target = x - m_clickOffset;
    if (target < m_marginLeft + half) {
        target = m_marginLeft + half;
    }
    if (target > m_width - m_marginRight - half) {
        target = m_width - m_marginRight - half;
    }
    if (target == PosToPixel(m_pos)) {
        return;
    }
    m_pos = Clamp(PixelToPos(target));
    update();
    PostMoving();
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    update();
    PostMoved();
    event->accept();
}

void CBitmapSlider::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageUp:
            SetPos(Saturate(static_cast<long long>(m_pos) - m_page));
            break;
        case Qt::Key_PageDown:
            SetPos(Saturate(static_cast<long long>(m_pos) + m_page));
            break;
        case Qt::Key_End:
            SetPos(m_max);
            break;
        case Qt::Key_Home:
            SetPos(m_min);
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            SetPos(Saturate(static_cast<long long>(m_pos) - 1));
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            SetPos(Saturate(static_cast<long long>(m_pos) + 1));
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    PostMoved();
    event->accept();
}

void CBitmapSlider::focusInEvent(QFocusEvent* event) {
    m_hasFocus = true;
    update();
    QWidget::focusInEvent(event);
}

void CBitmapSlider::focusOutEvent(QFocusEvent* event) {
    m_hasFocus = false;
    update();
    QWidget::focusOutEvent(event);
}
