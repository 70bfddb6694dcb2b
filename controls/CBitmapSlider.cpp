#include "CBitmapSlider.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>

#include "CMemDC.h"
#include "ControlAccessibility.h"
#include "DialogTemplate.h"
#include "Resources.h"
#include "TransparentColour.h"
#include "Waveform.h"
#include "WaveformPicture.h"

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
    InstallControlAccessibility();

    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &CBitmapSlider::OnScrolled);

    m_waveformTimer.setInterval(50);
    connect(&m_waveformTimer, &QTimer::timeout, this, &CBitmapSlider::OnWaveformTick);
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
    SetView({});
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
    const int before = m_pos;
    m_pos = Clamp(value);
    update();
    if (m_pos != before && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, m_pos);
        QAccessible::updateAccessibility(&event);
    }
}

void CBitmapSlider::MoveTo(int value) {
    SetPos(value);
    PostMoving();
    PostMoved();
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
    return SliderScale{m_min,        m_max,         m_width,      m_thumbWidth,
                       m_marginLeft, m_marginRight, m_view.start, m_view.span};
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

    const bool waveform = ShowsWaveform();
    if (waveform) {
        RefreshWaveformPictures();
    }
    if (waveform || m_channelLoaded) {
        const QPixmap& normal = waveform ? m_waveNormal : m_channelNormal;
        const QPixmap& selected = waveform ? m_waveSelected : m_channelSelected;
        const int width = waveform ? m_waveNormal.width() : m_width;
        const int height = waveform ? m_waveNormal.height() : m_height;
        auto strip = [&](const QPixmap& source, int from, int to) {
            // Zoomed, a marker may lie beyond either edge.
            from = std::max(from, 0);
            to = std::min(to, width);
            // A reversed range (end marker before the start marker) draws nothing.
            if (to > from) {
                p.drawPixmap(QRect(from, 0, to - from, height), source,
                             QRect(from, 0, to - from, height));
            }
        };
        const int a = PosToPixel(m_startMarker);
        const int b = PosToPixel(m_endMarker);
        switch (m_markerMode) {
            case 0:
                strip(selected, 0, width);
                break;
            case 1:
                if (m_startMarker == 0) {
                    strip(selected, 0, width);
                } else {
                    strip(normal, 0, a);
                    strip(selected, a, width);
                }
                break;
            case 2: {
                const int from = m_startMarker == 0 ? 0 : a;
                if (m_startMarker != 0) {
                    strip(normal, 0, a);
                }
                if (m_endMarker == m_max) {
                    strip(selected, from, width);
                } else {
                    strip(normal, b, width);
                    strip(selected, from, b);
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

void CBitmapSlider::SetWaveform(std::shared_ptr<const Waveform> waveform, double durationSeconds) {
    m_waveform = std::move(waveform);
    m_duration = durationSeconds > 0.0 ? durationSeconds : 0.0;
    m_waveKey = {};
    SetView({});
    if (m_waveform && !m_waveform->finished()) {
        m_waveformTimer.start();
    } else {
        m_waveformTimer.stop();
    }
    update();
}

bool CBitmapSlider::ShowsWaveform() const {
    return m_waveform && m_waveform->state() != WaveformState::Failed;
}

double CBitmapSlider::DurationSeconds() const {
    if (m_duration > 0.0) return m_duration;
    return m_waveform ? m_waveform->durationSeconds() : 0.0;
}

void CBitmapSlider::OnWaveformTick() {
    if (!m_waveform) {
        m_waveformTimer.stop();
        return;
    }
    if (m_waveform->finished()) m_waveformTimer.stop();
    if (m_waveform->readyFrames() != m_waveKey.ready || !m_waveformTimer.isActive()) update();
}

void CBitmapSlider::RefreshWaveformPictures() {
    const SliderScale scale = Scale();
    const WaveKey key{scale.start(), scale.span(), m_waveform->readyFrames(), DurationSeconds(),
                      size()};
    if (key == m_waveKey && !m_waveNormal.isNull()) return;
    m_waveKey = key;

    // Column x shows the values [SliderColumnValue(x), SliderColumnValue(x + 1)),
    // the same columns the thumb is drawn on; values become frames through
    // the share of the range they stand for.
    const int columns = width();
    const double frames = key.duration * m_waveform->sampleRate();
    const double whole = static_cast<double>(m_max) - m_min;
    std::vector<ColumnPeak> peaks(std::max(columns, 0));
    if (frames > 0.0 && whole > 0.0) {
        auto frameOf = [&](double value) { return (value - m_min) / whole * frames; };
        const double first = frameOf(SliderColumnValue(scale, 0));
        const double perColumn = frameOf(SliderColumnValue(scale, 1)) - first;
        if (perColumn > 0.0) peaks = m_waveform->Columns(first, perColumn, columns);
    }
    m_waveNormal =
        QPixmap::fromImage(DrawWaveformPicture(peaks, height(), NormalWaveformColours()));
    m_waveSelected =
        QPixmap::fromImage(DrawWaveformPicture(peaks, height(), SelectedWaveformColours()));
}

double CBitmapSlider::MinimumViewSpan() const {
    const double whole = static_cast<double>(m_max) - m_min;
    const double duration = DurationSeconds();
    const int travel = Scale().travel();
    if (duration <= 0.0 || travel <= 0) return whole;
    const double seconds = kFinestSecondsPer100Pixels / 100.0 * travel;
    return std::min(whole, seconds / duration * whole);
}

void CBitmapSlider::ZoomAt(int x, double factor) {
    SetView(SliderZoom(Scale(), x, factor, MinimumViewSpan()));
}

void CBitmapSlider::ZoomToFit() {
    SetView({});
}

void CBitmapSlider::SetView(SliderView view) {
    if (view.start == m_view.start && view.span == m_view.span) return;
    m_view = view;
    SyncScrollBar();
    update();
}

// One scroll bar step is one pixel at the current zoom.
void CBitmapSlider::SyncScrollBar() {
    const int travel = Scale().travel();
    const bool zoomed = IsZoomed() && travel > 0;
    m_scrollBar->setVisible(zoomed);
    if (!zoomed) return;
    const double unitsPerValue = travel / m_view.span;
    const double whole = static_cast<double>(m_max) - m_min;
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setRange(
        0, static_cast<int>(std::lround(std::min((whole - m_view.span) * unitsPerValue, 1e9))));
    m_scrollBar->setPageStep(travel);
    m_scrollBar->setSingleStep(std::max(1, travel / 20));
    m_scrollBar->setValue(static_cast<int>(std::lround((m_view.start - m_min) * unitsPerValue)));
    PlaceScrollBar();
}

void CBitmapSlider::OnScrolled(int value) {
    const int travel = Scale().travel();
    if (!IsZoomed() || travel <= 0) return;
    m_view = SliderPan(Scale(), m_view, m_min + value * (m_view.span / travel));
    update();
}

void CBitmapSlider::PlaceScrollBar() {
    const int height = m_scrollBar->sizeHint().height();
    m_scrollBar->setGeometry(0, this->height() - height, width(), height);
}

void CBitmapSlider::resizeEvent(QResizeEvent* event) {
    PlaceScrollBar();
    QWidget::resizeEvent(event);
}

void CBitmapSlider::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // One notch (120) zooms by a fifth; wheel up zooms in.
    const double factor = std::pow(0.8, event->angleDelta().y() / 120.0);
    SetView(SliderZoom(Scale(), event->position().x(), factor, MinimumViewSpan()));
    event->accept();
}

void CBitmapSlider::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    ZoomToFit();
    event->accept();
}
