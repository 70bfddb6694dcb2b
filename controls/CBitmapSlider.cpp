/*
 * Draws a horizontal slider whose background is a pair of channel bitmaps or, once a waveform is
 * set, waveform pictures, split into normal and selected strips by a start and an end marker. A
 * thumb bitmap, range handles, fade ramps and point markers are painted on top, and presses are
 * sorted by GrabAt into moving the thumb, a handle, a point or a new range. Values map to pixels
 * through Scale, which includes a zoomed view of the range; a horizontal scroll bar pans that
 * view. Thumb moves are posted as queued SliderMoving and SliderMoved signals, edits of the range
 * and points are emitted directly. Waveform pictures are cached by a key and rebuilt only when the
 * view, size, ratio, zoom or loaded frames change, a timer polling the waveform while it loads.
 */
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
    // Example: INT_MAX - 1 plus a page of 10 gives INT_MAX instead of wrapping to a negative
    // value.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Floor, not truncation, so a press half a pixel left of the control gives -1 rather than 0.
int EventX(const QMouseEvent* event) {
    return static_cast<int>(std::floor(event->position().x()));
}

}  // namespace

// The top-left pixel's colour is handed to ClearColour as the colour to make transparent, and the
// picture's device pixel ratio is set on the result so it keeps the same logical size. A null
// picture gives a null mask, which the loaders take as failure.
QImage BuildMask(const QImage& picture) {
    if (picture.isNull()) return QImage();
    QImage mask = ClearColour(picture, picture.pixel(0, 0));
    mask.setDevicePixelRatio(picture.devicePixelRatio());
    return mask;
}

CBitmapSlider::CBitmapSlider(QWidget* parent) : QWidget(parent) {
    // Everything is painted in one go from the off-screen surface; an erased
    // background would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The cursor shows where a handle can be grabbed before any press.
    setMouseTracking(true);
    InstallControlAccessibility();

    // Hidden until the view is zoomed; it takes no focus so the arrow keys keep moving the slider.
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &CBitmapSlider::OnScrolled);

    // Every 50 ms while a waveform is still being built, OnWaveformTick checks whether new frames
    // need a repaint.
    m_waveformTimer.setInterval(50);
    connect(&m_waveformTimer, &QTimer::timeout, this, &CBitmapSlider::OnWaveformTick);
}

CBitmapSlider::~CBitmapSlider() = default;

// The ids are kept so that FollowPixelRatio can load the pictures again for another ratio; the
// widget takes the picture's logical size.
bool CBitmapSlider::LoadChannelBitmaps(int normalId, int selectedId) {
    m_channelIds = {normalId, selectedId};
    m_pictureRatio = PictureRatioFor(devicePixelRatioF());
    if (!LoadChannelPictures()) return false;
    resize(ChannelSize());
    m_clientRect = rect();
    return true;
}

// Both pictures or neither: a missing selected picture also clears the normal one, and
// m_channelLoaded stays false.
bool CBitmapSlider::LoadChannelPictures() {
    m_channelLoaded = false;
    m_channelNormal = LoadBitmapResource(m_channelIds.first, m_pictureRatio);
    if (m_channelNormal.isNull()) {
        return false;
    }
    m_channelSelected = LoadBitmapResource(m_channelIds.second, m_pictureRatio);
    if (m_channelSelected.isNull()) {
        m_channelNormal = QPixmap();
        return false;
    }
    m_channelLoaded = true;
    FitChannelPictures();
    return true;
}

QSize CBitmapSlider::ChannelSize() const {
    return m_channelNormal.deviceIndependentSize().toSize();
}

// Scaled copies exist only when the widget's size differs from the pictures'; otherwise they stay
// null and paintEvent draws the originals. The size is taken in device pixels: a 200x40 widget at
// ratio 2 gets 400x80 copies.
void CBitmapSlider::FitChannelPictures() {
    m_channelNormalSized = QPixmap();
    m_channelSelectedSized = QPixmap();
    if (!m_channelLoaded || size() == ChannelSize() || size().isEmpty()) return;
    const qreal ratio = m_channelNormal.devicePixelRatio();
    m_channelNormalSized = m_channelNormal.scaled(size() * ratio);
    m_channelSelectedSized = m_channelSelected.scaled(size() * ratio);
    m_channelNormalSized.setDevicePixelRatio(ratio);
    m_channelSelectedSized.setDevicePixelRatio(ratio);
}

bool CBitmapSlider::LoadThumbBitmaps(int thumbId, int pressedId) {
    m_thumbIds = {thumbId, pressedId};
    m_pictureRatio = PictureRatioFor(devicePixelRatioF());
    return LoadThumbPictures();
}

// Both thumb pictures or neither; m_hasPressedThumb is only set once both loaded.
bool CBitmapSlider::LoadThumbPictures() {
    m_thumbLoaded = false;
    m_hasPressedThumb = false;
    const QImage thumb = BuildMask(LoadBitmapImage(m_thumbIds.first, m_pictureRatio));
    if (thumb.isNull()) {
        m_thumb = QPixmap();
        return false;
    }
    const QImage pressed = BuildMask(LoadBitmapImage(m_thumbIds.second, m_pictureRatio));
    if (pressed.isNull()) {
        m_thumb = QPixmap();
        m_pressedThumb = QPixmap();
        return false;
    }
    m_thumb = QPixmap::fromImage(thumb);
    m_pressedThumb = QPixmap::fromImage(pressed);
    m_hasPressedThumb = true;
    // The thumb's place and travel are in logical pixels.
    const QSize logical = m_thumb.deviceIndependentSize().toSize();
    m_thumbWidth = logical.width();
    m_thumbHeight = logical.height();
    if (!m_channelLoaded) m_clientRect = rect();
    m_thumbLoaded = true;
    return true;
}

// Pictures are loaded again only when the ratio chosen for them changes, so an ordinary paint
// costs one comparison.
void CBitmapSlider::FollowPixelRatio() {
    const qreal ratio = PictureRatioFor(devicePixelRatioF());
    if (ratio == m_pictureRatio) return;
    m_pictureRatio = ratio;
    if (m_channelLoaded) LoadChannelPictures();
    if (m_thumbLoaded) LoadThumbPictures();
}

// Resets the zoom to the whole range; the position and markers are not clamped to the new range
// until they are next set.
void CBitmapSlider::SetRange(int min, int max) {
    m_min = min;
    m_max = max;
    SetView({});
}

// With m_min above m_max the lower bound is applied last, so the result is m_min.
int CBitmapSlider::Clamp(int value) const {
    if (value > m_max) {
        value = m_max;
    }
    if (value < m_min) {
        value = m_min;
    }
    return value;
}

// Sends no slider signals; screen readers hear only of a real change, though the repaint is asked
// for either way.
void CBitmapSlider::SetPos(int value) {
    const int before = m_pos;
    m_pos = Clamp(value);
    update();
    if (m_pos != before && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, m_pos);
        QAccessible::updateAccessibility(&event);
    }
}

// The same signals a finished thumb drag gives: one moving, one moved.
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

// A snapshot of the geometry and zoom that every value-to-pixel conversion uses, so painting and
// hit-testing agree.
SliderScale CBitmapSlider::Scale() const {
    return SliderScale{m_min,        m_max,         width(),      m_thumbWidth,
                       m_marginLeft, m_marginRight, m_view.start, m_view.span};
}

int CBitmapSlider::PosToPixel(int value) const {
    return SliderPosToPixel(Scale(), value);
}

int CBitmapSlider::PixelToPos(int x) const {
    return SliderPixelToPos(Scale(), x);
}

QSize CBitmapSlider::sizeHint() const {
    return m_channelLoaded ? ChannelSize() : QWidget::sizeHint();
}

// Queued, so listeners run after the current event handler returns; id and position are captured
// now, so the value delivered is the one at posting time even if m_pos changes before delivery.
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
    // A window that moved to a screen of another ratio wants the other pictures.
    FollowPixelRatio();
    QPainter target(this);
    target.setBackground(palette().window());
    CMemDC memDC(target, rect());
    QPainter& p = memDC.painter();
    // A picture for a ratio of 2 shown at 1.5 is shrunk, smoothly.
    if (devicePixelRatioF() != m_pictureRatio) p.setRenderHint(QPainter::SmoothPixmapTransform);

    const bool waveform = ShowsWaveform();
    if (waveform) {
        RefreshWaveformPictures();
    }
    // The empty text is shown only while no waveform is, and it hides the thumb too.
    const bool empty = !waveform && !m_emptyText.isEmpty();
    if (empty) {
        DrawEmptyArea(p);
    } else if (waveform || m_channelLoaded) {
        // The original pictures are used at their own size or when no scaled copies exist.
        const bool ownSize = size() == ChannelSize() || m_channelNormalSized.isNull();
        const QPixmap& normal =
            waveform ? m_waveNormal : (ownSize ? m_channelNormal : m_channelNormalSized);
        const QPixmap& selected =
            waveform ? m_waveSelected : (ownSize ? m_channelSelected : m_channelSelectedSized);
        const int width = this->width();
        const int height = this->height();
        // Pictures drawn at the device pixel ratio are addressed in their own pixels.
        auto strip = [&](const QPixmap& source, int from, int to) {
            // Zoomed, a marker may lie beyond either edge.
            from = std::max(from, 0);
            to = std::min(to, width);
            // A reversed range (end marker before the start marker) draws nothing.
            if (to > from) {
                // The source rectangle is in the picture's own pixels: columns 10 to 20 of a
                // ratio-2 picture are its pixels 20 to 40.
                const double ratio = source.devicePixelRatio();
                p.drawPixmap(QRectF(from, 0, to - from, height), source,
                             QRectF(from * ratio, 0, (to - from) * ratio, height * ratio));
            }
        };
        const int a = PosToPixel(m_startMarker);
        const int b = PosToPixel(m_endMarker);
        // Mode 0 shows everything selected, mode 1 everything from the start marker, mode 2 the
        // span between both markers; any other mode draws no channel or waveform.
        switch (m_markerMode) {
            case 0:
                strip(selected, 0, width);
                break;
            case 1:
                // A start marker at value 0 selects from the left edge, leaving no normal strip.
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
                // An end marker at the range's end selects to the right edge, whatever pixel it
                // maps to.
                if (m_endMarker == m_max) {
                    strip(selected, from, width);
                } else {
                    strip(normal, b, width);
                    strip(selected, from, b);
                }
                if (waveform) {
                    DrawFadeRamps(p);
                    DrawHandles(p);
                }
                break;
            }
            default:
                break;
        }
        if (waveform) DrawPointMarkers(p);
        if (waveform && m_verticalZoom > 1) {
            p.setPen(palette().windowText().color());
            p.drawText(rect().adjusted(0, 2, -4, 0), Qt::AlignTop | Qt::AlignRight,
                       QStringLiteral("%1x").arg(m_verticalZoom));
        }
    }

    if (m_thumbLoaded && !empty) {
        const QPixmap& thumb = (m_dragging && m_hasPressedThumb) ? m_pressedThumb : m_thumb;
        // A control taller than its channel picture stretches the thumb with it.
        const int extra = m_channelLoaded ? std::max(0, height() - ChannelSize().height()) : 0;
        // The thumb is centred on its value's pixel and drawn from the top margin down.
        p.drawPixmap(QRectF(PosToPixel(m_pos) - m_thumbWidth / 2, m_marginTop, m_thumbWidth,
                            m_thumbHeight + extra),
                     thumb, QRectF(thumb.rect()));
    }

    // Drawn last so the dotted focus rectangle lies over everything else.
    if (m_focusRectEnabled && m_hasFocus) {
        QPen dotted(palette().windowText().color(), 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CBitmapSlider::DrawEmptyArea(QPainter& p) {
    p.fillRect(rect(), NormalWaveformColours().background);
    p.setPen(palette().windowText().color());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
}

// The selection's edges: a line over the whole height with a grip at the top,
// so they read as something to take hold of.
void CBitmapSlider::DrawHandles(QPainter& p) {
    const QColor colour = SelectedWaveformColours().peak;
    for (int x : {PosToPixel(m_startMarker), PosToPixel(m_endMarker)}) {
        // Handles a little beyond an edge are still drawn so that part of their grip shows.
        if (x < -kHandleGrip || x > width() + kHandleGrip) continue;
        p.fillRect(QRect(x, 0, 1, height()), colour);
        // The grip is 2 x kHandleGrip - 1 pixels wide, centred on the line, and 6 pixels tall.
        p.fillRect(QRect(x - kHandleGrip + 1, 0, 2 * kHandleGrip - 1, 6), colour);
    }
}

// A negative fade length is drawn as no fade.
void CBitmapSlider::SetFadeRamps(int inUnits, int outUnits, FadeCurveFunction curve) {
    m_fadeInUnits = std::max(0, inUnits);
    m_fadeOutUnits = std::max(0, outUnits);
    m_fadeCurve = std::move(curve);
    update();
}

// A highlighted index of -1, or any index out of range, matches no point, so none is drawn strong.
void CBitmapSlider::SetPointMarkers(std::vector<int> values, int highlighted) {
    m_pointMarkers = std::move(values);
    m_highlightedPoint = highlighted;
    update();
}

void CBitmapSlider::DrawPointMarkers(QPainter& p) {
    const QColor colour(200, 40, 40);
    p.save();
    for (size_t i = 0; i < m_pointMarkers.size(); ++i) {
        const int x = PosToPixel(m_pointMarkers[i]);
        // Points beyond either edge of the zoomed view are skipped.
        if (x < 0 || x > width()) continue;
        const bool strong = int(i) == m_highlightedPoint;
        p.setPen(QPen(colour, strong ? 3 : 1, strong ? Qt::SolidLine : Qt::DashLine));
        p.drawLine(x, 0, x, height());
        // A grip at the top marks it as a point, as the selection's edges are marked.
        p.fillRect(QRect(x - kHandleGrip + 1, 0, 2 * kHandleGrip - 1, 6), colour);
    }
    p.restore();
}

// Each fade as the line of its gain, the sound it takes away shaded above it.
void CBitmapSlider::DrawFadeRamps(QPainter& p) {
    const SliderScale scale = Scale();
    const QColor line(230, 120, 20);
    const QColor shade(40, 40, 60, 70);
    // The fade-out ends at the end marker: with the end at 1000 and a fade-out of 200 it starts at
    // 800.
    const struct {
        double from;
        int length;
        bool rising;
    } fades[] = {{double(m_startMarker), m_fadeInUnits, true},
                 {double(m_endMarker) - m_fadeOutUnits, m_fadeOutUnits, false}};
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& fade : fades) {
        const QPolygonF ramp = FadeRampLine(scale, fade.from, fade.length, fade.rising, m_fadeCurve,
                                            width(), height());
        // A ramp of fewer than two points has no line to draw.
        if (ramp.size() < 2) continue;
        QPolygonF above = ramp;
        // Closing the ramp along the top edge shades the part above the gain line, the sound the
        // fade removes.
        above << QPointF(ramp.back().x(), 0) << QPointF(ramp.front().x(), 0);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPolygon(above);
        p.setPen(QPen(line, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(ramp);
    }
    p.restore();
}

// The grab chosen at the press decides what the following moves and the release do; only a thumb
// grab moves the position at once.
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
    m_grab = GrabAt(x, event->modifiers());
    if (m_grab == Grab::NewRange) m_rangeAnchor = Clamp(PixelToPos(x));
    if (m_grab == Grab::PointMarker) {
        m_grabbedPoint = PointMarkerAt(x);
        // The starting value lets the release tell whether the point really moved.
        m_grabbedPointFrom = m_pointMarkers[size_t(m_grabbedPoint)];
    }
    if (m_grab != Grab::Thumb) {
        event->accept();
        return;
    }
    const int d = x - PosToPixel(m_pos);
    const int half = m_thumbWidth / 2;
    // A press on the thumb keeps its offset so the thumb does not jump: with a thumb 11 pixels
    // wide (half 5) a press 3 pixels right of its centre keeps 3. A press elsewhere centres the
    // thumb under the pointer.
    m_clickOffset = (std::abs(d) <= half) ? d : 0;
    DragTo(x);
    update();
    event->accept();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        UpdateHoverCursor(EventX(event), event->modifiers());
    } else if (m_grab == Grab::Thumb) {
        DragTo(EventX(event));
    } else if (m_grab == Grab::PointMarker) {
        DragPointMarker(EventX(event));
    } else {
        DragSelection(EventX(event));
    }
    event->accept();
}

// Checked in order: no waveform or an empty range means the thumb; then a point near the press
// unless Shift is held; then, in marker mode 2 only, a new range with Shift or the nearer handle
// within kHandleGrip pixels.
CBitmapSlider::Grab CBitmapSlider::GrabAt(int x, Qt::KeyboardModifiers modifiers) const {
    if (!ShowsWaveform() || m_max <= m_min) return Grab::Thumb;
    // Points are drawn (and so dragged) only on a waveform; a Shift+drag
    // draws a range wherever it starts.
    if (!(modifiers & Qt::ShiftModifier) && PointMarkerAt(x) >= 0) return Grab::PointMarker;
    // The range is edited only where it is shown: both markers set.
    if (m_markerMode != 2) return Grab::Thumb;
    if (modifiers & Qt::ShiftModifier) return Grab::NewRange;
    const int a = PosToPixel(m_startMarker);
    const int b = PosToPixel(m_endMarker);
    const int toStart = std::abs(x - a);
    const int toEnd = std::abs(x - b);
    if (std::min(toStart, toEnd) > kHandleGrip) return Grab::Thumb;
    // Handles on one column: the side of the press chooses, so the range can
    // always be opened again.
    if (toStart == toEnd) return x < a ? Grab::StartHandle : Grab::EndHandle;
    return toStart < toEnd ? Grab::StartHandle : Grab::EndHandle;
}

// The nearest point strictly within kHandleGrip + 1 pixels, or -1; on equal distances the earlier
// index wins.
int CBitmapSlider::PointMarkerAt(int x) const {
    int nearest = -1;
    int nearestDistance = kHandleGrip + 1;
    for (size_t i = 0; i < m_pointMarkers.size(); ++i) {
        const int distance = std::abs(x - PosToPixel(m_pointMarkers[i]));
        if (distance < nearestDistance) {
            nearest = int(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

void CBitmapSlider::UpdateHoverCursor(int x, Qt::KeyboardModifiers modifiers) {
    const Grab grab = GrabAt(x, modifiers);
    if (grab == Grab::StartHandle || grab == Grab::EndHandle || grab == Grab::PointMarker) {
        setCursor(Qt::SizeHorCursor);
    } else {
        unsetCursor();
    }
}

// Emits only SelectionChanging, while dragging; the release emits no final selection signal.
void CBitmapSlider::DragSelection(int x) {
    const int value = Clamp(PixelToPos(x));
    int start = m_startMarker;
    int end = m_endMarker;
    switch (m_grab) {
        case Grab::StartHandle:
            // One unit at least stays between the handles.
            start = std::min(value, end - 1);
            break;
        case Grab::EndHandle:
            end = std::max(value, start + 1);
            break;
        case Grab::NewRange:
            // A drag back onto the anchor would make an empty range, so the last one stays.
            if (value == m_rangeAnchor) return;
            start = std::min(value, m_rangeAnchor);
            end = std::max(value, m_rangeAnchor);
            break;
        case Grab::Thumb:
        case Grab::PointMarker:
            return;
    }
    start = Clamp(start);
    end = Clamp(end);
    // Clamping can collapse both ends onto one bound; such a range, or one unchanged, is not
    // applied.
    if (start >= end || (start == m_startMarker && end == m_endMarker)) return;
    m_startMarker = start;
    m_endMarker = end;
    update();
    emit SelectionChanging(start, end);
}

void CBitmapSlider::DragPointMarker(int x) {
    const int index = m_grabbedPoint;
    if (index < 0 || size_t(index) >= m_pointMarkers.size()) return;
    // Between its neighbours (or the ends of the range), one unit clear of them.
    const long long lower =
        (index > 0 ? static_cast<long long>(m_pointMarkers[size_t(index) - 1]) : m_min) + 1;
    const long long upper = (size_t(index) + 1 < m_pointMarkers.size()
                                 ? static_cast<long long>(m_pointMarkers[size_t(index) + 1])
                                 : m_max) -
                            1;
    // Neighbours one unit apart (10 and 11 give lower 11, upper 10) leave no room, so the point
    // stays.
    if (lower > upper) return;
    const int value = Saturate(std::clamp<long long>(PixelToPos(x), lower, upper));
    if (value == m_pointMarkers[size_t(index)]) return;
    m_pointMarkers[size_t(index)] = value;
    update();
    // PointMarkerMoving for each step; PointMarkerMoved follows once, on release.
    emit PointMarkerMoving(index, value);
}

// The thumb's centre is kept between the margins plus half its width, the pixels values map to. A
// move that lands on the thumb's current pixel changes nothing and posts nothing.
void CBitmapSlider::DragTo(int x) {
    const int half = m_thumbWidth / 2;
    int target = x - m_clickOffset;
    if (target < m_marginLeft + half) {
        target = m_marginLeft + half;
    }
    if (target > width() - m_marginRight - half) {
        target = width() - m_marginRight - half;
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
    // Only a thumb grab reports the final position; a point reports only when it ended away from
    // where it started.
    if (m_grab == Grab::Thumb) PostMoved();
    if (m_grab == Grab::PointMarker && m_grabbedPoint >= 0 &&
        size_t(m_grabbedPoint) < m_pointMarkers.size() &&
        m_pointMarkers[size_t(m_grabbedPoint)] != m_grabbedPointFrom) {
        emit PointMarkerMoved(m_grabbedPoint, m_pointMarkers[size_t(m_grabbedPoint)]);
    }
    // Back to the idle state, so the hover cursor reflects what a new press here would grab.
    m_grab = Grab::Thumb;
    m_grabbedPoint = -1;
    UpdateHoverCursor(EventX(event), event->modifiers());
    event->accept();
}

// Left and Up step down, Right and Down step up; page steps saturate at int's ends before SetPos
// clamps to the range.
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
    // Every handled key posts SliderMoved, even when the position did not change (Home at the
    // minimum).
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

// Clearing the key forces new pictures; the view is reset and the timer runs only while the
// waveform is unfinished.
void CBitmapSlider::SetWaveform(std::shared_ptr<const Waveform> waveform, double durationSeconds) {
    m_waveform = std::move(waveform);
    // A duration that is not positive is stored as 0, so DurationSeconds falls back to the
    // waveform's own.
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

// A waveform that failed gives way to the channel pictures.
bool CBitmapSlider::ShowsWaveform() const {
    return m_waveform && m_waveform->state() != WaveformState::Failed;
}

double CBitmapSlider::DurationSeconds() const {
    if (m_duration > 0.0) return m_duration;
    return m_waveform ? m_waveform->durationSeconds() : 0.0;
}

// Repaints when more frames are ready, and once more on the tick that finds the waveform finished,
// since that tick stops the timer.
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
    const double ratio = devicePixelRatioF();
    const WaveKey key{scale.start(),     scale.span(), m_waveform->readyFrames(),
                      DurationSeconds(), size(),       ratio,
                      m_verticalZoom};
    // Pictures are built only when something drawn into them changed.
    if (key == m_waveKey && !m_waveNormal.isNull()) return;
    m_waveKey = key;

    // Column x shows the values [SliderColumnValue(x), SliderColumnValue(x + 1)),
    // the same columns the thumb is drawn on; values become frames through
    // the share of the range they stand for.
    // At a device pixel ratio above 1 each column of the screen gets its own peak.
    const int columns = static_cast<int>(std::lround(width() * ratio));
    const double frames = key.duration * m_waveform->sampleRate();
    const double whole = static_cast<double>(m_max) - m_min;
    std::vector<ColumnPeak> peaks(std::max(columns, 0));
    if (frames > 0.0 && whole > 0.0) {
        // Maps a slider value to a frame by its share of the range: in a range of 0 to 1000 over
        // 441000 frames, value 250 is frame 110250.
        auto frameOf = [&](double value) { return (value - m_min) / whole * frames; };
        const double first = frameOf(SliderColumnValue(scale, 0));
        // Frames per logical column divided by the ratio gives frames per device column: 100 at
        // ratio 2 gives 50.
        const double perColumn = (frameOf(SliderColumnValue(scale, 1)) - first) / ratio;
        // When no duration, rate or range is known, the peaks stay default ones, one per column.
        if (perColumn > 0.0) peaks = m_waveform->Columns(first, perColumn, columns);
    }
    const int rows = static_cast<int>(std::lround(height() * ratio));
    m_waveNormal = QPixmap::fromImage(
        DrawWaveformPicture(peaks, rows, NormalWaveformColours(), float(m_verticalZoom)));
    m_waveSelected = QPixmap::fromImage(
        DrawWaveformPicture(peaks, rows, SelectedWaveformColours(), float(m_verticalZoom)));
    m_waveNormal.setDevicePixelRatio(ratio);
    m_waveSelected.setDevicePixelRatio(ratio);
}

// The narrowest view allowed: kFinestSecondsPer100Pixels seconds for each 100 pixels of travel,
// turned into range units by the share of the duration. With no duration or travel known, no zoom
// is allowed.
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
    // An unchanged view skips resyncing the scroll bar and repainting.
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

// The inverse of SyncScrollBar: in that example, value 2250 puts the view's start at m_min + 2250
// x 100 / 500 = m_min + 450.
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

// A new size refits the scaled channel pictures and resyncs the scroll bar, since its steps depend
// on the travel.
void CBitmapSlider::resizeEvent(QResizeEvent* event) {
    m_clientRect = rect();
    FitChannelPictures();
    // The travel changed: the scroll bar's steps are pixels of it.
    SyncScrollBar();
    PlaceScrollBar();
    QWidget::resizeEvent(event);
}

// Ctrl+Shift+wheel doubles or halves the vertical zoom, Ctrl+wheel zooms the view around the
// pointer; anything else is ignored and goes on to the parent.
void CBitmapSlider::wheelEvent(QWheelEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Some systems turn a Shift+wheel into a sideways one.
        const int delta =
            event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        if (delta == 0) {
            event->ignore();
            return;
        }
        SetVerticalZoom(delta > 0 ? m_verticalZoom * 2 : m_verticalZoom / 2);
        event->accept();
        return;
    }
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // One notch (120) zooms by a fifth; wheel up zooms in.
    const double factor = std::pow(0.8, event->angleDelta().y() / 120.0);
    SetView(SliderZoom(Scale(), event->position().x(), factor, MinimumViewSpan()));
    event->accept();
}

// A double-click shows the whole range again.
void CBitmapSlider::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    ZoomToFit();
    event->accept();
}

// The largest power of two not above `zoom`, at least 1, with doubling stopping once it reaches
// kMaxVerticalZoom: 6 gives 4, and halving 1 to 0 gives 1 again.
void CBitmapSlider::SetVerticalZoom(int zoom) {
    int allowed = 1;
    while (allowed < kMaxVerticalZoom && allowed * 2 <= zoom) allowed *= 2;
    if (allowed == m_verticalZoom) return;
    m_verticalZoom = allowed;
    update();
    emit VerticalZoomChanged(allowed);
}

void CBitmapSlider::SetEmptyText(const QString& text) {
    m_emptyText = text;
    update();
}

void CBitmapSlider::SetValueText(ValueTextFunction text) {
    m_valueText = std::move(text);
}

// Without a set function the value is shown as its plain number.
QString CBitmapSlider::ValueText(int value) const {
    return m_valueText ? m_valueText(value) : QString::number(value);
}
