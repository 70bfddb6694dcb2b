#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <optional>

// Push button drawn entirely from pictures: the normal picture, the hover
// picture once the pointer rests on it, the pressed picture while it is held
// down. It draws no caption, no focus mark and no disabled look (the pictures
// carry the word or symbol). Pictures are drawn at (0, 0) unscaled and cut at
// the button's edges.
class CControlButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CControlButton(QWidget* parent = nullptr);
    ~CControlButton() override;

    // Resource ids of the four pictures; the spare one is kept but never drawn.
    // A picture that fails to load leaves its slot empty.
    void LoadStateBitmaps(int hoverId, int normalId, int pressedId, int spareId);

    // Cuts the button to the non-white pixels of picture `id` (pure white
    // pixels are holes that show the parent and take no clicks). A picture
    // that cannot be loaded leaves the button unshaped.
    void SetShapeFromBitmap(int id);
    // The same with a picture at hand.
    void SetShape(const QImage& picture);

    bool IsHovered() const { return m_hover; }
    bool IsShaped() const { return m_shaped; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void StartTracking();
    void OnHover();
    void DrawPicture(QPainter& painter, const QPixmap& picture);

    bool m_hover = false;
    bool m_tracking = false;
    bool m_shaped = false;
    QPixmap m_normalBitmap;
    QPixmap m_pressedBitmap;
    QPixmap m_spareBitmap;
    QPixmap m_hoverBitmap;
    // Hover is reported once the pointer has rested for a moment.
    QTimer m_hoverTimer;
};

// The shape of a picture: every maximal run of non-white pixels on a row is
// one rectangle of height 1. Pure white (255, 255, 255) is outside, with no
// tolerance. A null picture gives no region; an all-white one an empty region.
std::optional<QRegion> RegionFromBitmap(const QImage& picture);
