#include "CControlButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <vector>

#include "Resources.h"
#include "TransparentColour.h"

namespace {

// How long the pointer rests before the hover picture shows.
constexpr int kHoverDelayMs = 1;

}  // namespace

std::optional<QRegion> RegionFromBitmap(const QImage& picture) {
    if (picture.isNull()) {
        return std::nullopt;
    }
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<QRect> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            while (x < pixels.width() && (line[x] & 0xFFFFFF) == 0xFFFFFF) {
                ++x;
            }
            const int start = x;
            while (x < pixels.width() && (line[x] & 0xFFFFFF) != 0xFFFFFF) {
                ++x;
            }
            if (x > start) {
                runs.emplace_back(start, y, x - start, 1);
            }
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

CControlButton::CControlButton(QWidget* parent) : QAbstractButton(parent) {
    setMouseTracking(true);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverDelayMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CControlButton::OnHover);
}

CControlButton::~CControlButton() = default;

void CControlButton::LoadStateBitmaps(int hoverId, int normalId, int pressedId, int spareId) {
    // The windows mostly give one picture for every state: decode it once
    // (pixmaps share their data when copied).
    m_normalBitmap = LoadBitmapResource(normalId);
    const auto load = [this, normalId](int id) {
        return id == normalId ? m_normalBitmap : LoadBitmapResource(id);
    };
    m_pressedBitmap = load(pressedId);
    m_spareBitmap = load(spareId);
    m_hoverBitmap = load(hoverId);
    updateGeometry();
    update();
}

void CControlButton::SetShapeFromBitmap(int id) {
    SetShape(LoadBitmapImage(id));
}

void CControlButton::SetShape(const QImage& picture) {
    m_shaped = true;
    const std::optional<QRegion> shape = RegionFromBitmap(picture);
    if (!shape) {
        return;
    }
    if (shape->isEmpty()) {
        // Qt reads an empty mask as "no mask"; a mask lying wholly outside the
        // button keeps it invisible and unclickable instead.
        setMask(QRegion(-1, -1, 1, 1));
    } else {
        setMask(*shape);
    }
    update();
}

QSize CControlButton::sizeHint() const {
    return m_normalBitmap.isNull() ? QSize(16, 16) : m_normalBitmap.size();
}

void CControlButton::DrawPicture(QPainter& painter, const QPixmap& picture) {
    if (picture.isNull()) {
        return;
    }
    const QRect area(0, 0, width(), height());
    painter.drawPixmap(area, picture, area);
}

void CControlButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.save();
    DrawPicture(painter, m_hover ? m_hoverBitmap : m_normalBitmap);
    painter.restore();
    if (isDown()) {
        DrawPicture(painter, m_pressedBitmap);
    }
    // The pictures have no focused state: the keyboard user sees the focus as
    // a dotted ring along the button's shape (its mask) or its edge.
    if (hasFocus()) {
        QPainterPath outline;
        if (mask().isEmpty()) {
            outline.addRect(rect());
        } else {
            outline.addRegion(mask());
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        // Only the inner half of a line on the edge is inside the button.
        painter.setPen(QPen(Qt::white, 6));
        painter.drawPath(outline.simplified());
        painter.setPen(QPen(QColor(20, 20, 20), 4, Qt::DotLine));
        painter.drawPath(outline.simplified());
    }
}

void CControlButton::StartTracking() {
    if (!m_tracking) {
        m_tracking = true;
        m_hoverTimer.start();
    }
}

void CControlButton::OnHover() {
    if (!m_tracking) {
        return;
    }
    m_hover = true;
    update();
}

void CControlButton::mouseMoveEvent(QMouseEvent* event) {
    StartTracking();
    QAbstractButton::mouseMoveEvent(event);
}

void CControlButton::enterEvent(QEnterEvent* event) {
    StartTracking();
    QAbstractButton::enterEvent(event);
}

void CControlButton::leaveEvent(QEvent* event) {
    m_hoverTimer.stop();
    m_hover = false;
    m_tracking = false;
    update();
    QAbstractButton::leaveEvent(event);
}
