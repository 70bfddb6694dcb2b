#include "CControlButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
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
    const int ratio = std::max(1, static_cast<int>(std::lround(picture.devicePixelRatio())));
    const int width = pixels.width() / ratio;
    const int height = pixels.height() / ratio;
    // Whether logical pixel (x, y) has a pixel that is not pure white.
    const auto inside = [&](int x, int y) {
        for (int dy = 0; dy < ratio; ++dy) {
            const QRgb* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y * ratio + dy));
            for (int dx = 0; dx < ratio; ++dx) {
                if ((line[x * ratio + dx] & 0xFFFFFF) != 0xFFFFFF) return true;
            }
        }
        return false;
    };
    std::vector<QRect> runs;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            while (x < width && !inside(x, y)) {
                ++x;
            }
            const int start = x;
            while (x < width && inside(x, y)) {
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

QPixmap CControlButton::LoadPicture(int id) const {
    QImage picture = LoadBitmapImage(id, m_pictureRatio);
    // The mask is cut on logical pixels; the finer picture's own edge, where
    // it falls inside such a pixel, must show the parent rather than white.
    if (m_shaped && picture.devicePixelRatio() > 1.0) {
        const qreal ratio = picture.devicePixelRatio();
        picture = ClearColour(picture, qRgb(255, 255, 255));
        picture.setDevicePixelRatio(ratio);
    }
    return QPixmap::fromImage(picture);
}

void CControlButton::LoadPictures() {
    const int hoverId = m_pictureIds[0];
    const int normalId = m_pictureIds[1];
    // The windows mostly give one picture for every state: decode it once
    // (pixmaps share their data when copied).
    m_normalBitmap = LoadPicture(normalId);
    const auto load = [this, normalId](int id) {
        return id == normalId ? m_normalBitmap : LoadPicture(id);
    };
    m_pressedBitmap = load(m_pictureIds[2]);
    m_spareBitmap = load(m_pictureIds[3]);
    m_hoverBitmap = load(hoverId);
}

void CControlButton::LoadStateBitmaps(int hoverId, int normalId, int pressedId, int spareId) {
    m_pictureIds[0] = hoverId;
    m_pictureIds[1] = normalId;
    m_pictureIds[2] = pressedId;
    m_pictureIds[3] = spareId;
    m_pictureRatio = PictureRatioFor(devicePixelRatioF());
    LoadPictures();
    updateGeometry();
    update();
}

void CControlButton::SetShapeFromBitmap(int id) {
    m_shapeId = id;
    SetShape(LoadBitmapImage(id, PictureRatioFor(devicePixelRatioF())));
}

void CControlButton::SetShape(const QImage& picture) {
    if (!m_shaped && m_pictureIds[1] != 0 && m_pictureRatio > 1.0) {
        // Pictures loaded before the button had a shape still have white edges.
        m_shaped = true;
        LoadPictures();
    }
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

void CControlButton::FollowPixelRatio() {
    const qreal ratio = PictureRatioFor(devicePixelRatioF());
    if (ratio == m_pictureRatio) {
        return;
    }
    m_pictureRatio = ratio;
    if (m_pictureIds[1] != 0) {
        LoadPictures();
    }
    if (m_shapeId != 0) {
        SetShapeFromBitmap(m_shapeId);
    }
    update();
}

void CControlButton::showEvent(QShowEvent* event) {
    // The window may open on another screen than the one the pictures were
    // loaded for.
    FollowPixelRatio();
    QAbstractButton::showEvent(event);
}

bool CControlButton::event(QEvent* event) {
    // Sent to every widget of a window that moved to another screen.
    if (event->type() == QEvent::ScreenChangeInternal) {
        FollowPixelRatio();
    }
    return QAbstractButton::event(event);
}

QSize CControlButton::sizeHint() const {
    return m_normalBitmap.isNull() ? QSize(16, 16)
                                   : m_normalBitmap.deviceIndependentSize().toSize();
}

void CControlButton::DrawPicture(QPainter& painter, const QPixmap& picture) {
    if (picture.isNull()) {
        return;
    }
    // The source is addressed in the picture's own pixels.
    const qreal ratio = picture.devicePixelRatio();
    const QRectF area(0, 0, width(), height());
    painter.drawPixmap(area, picture, QRectF(0, 0, width() * ratio, height() * ratio));
}

void CControlButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A picture for a ratio of 2 shown at 1.5 is shrunk, smoothly.
    if (devicePixelRatioF() != m_pictureRatio) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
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
