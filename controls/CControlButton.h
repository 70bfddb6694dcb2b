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
// carry the word or symbol). Pictures are drawn at (0, 0) at their own size in
// logical pixels and cut at the button's edges; on a screen of a device pixel
// ratio above 1 they are the pictures drawn at twice the size, and they are
// loaded again when the window moves to a screen of another ratio.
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
    // The same with a picture at hand (its device pixel ratio is honoured).
    void SetShape(const QImage& picture);

    // The picture the button draws in its normal state (null when none loaded).
    const QPixmap& NormalPicture() const { return m_normalBitmap; }

    bool IsHovered() const { return m_hover; }
    bool IsShaped() const { return m_shaped; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void StartTracking();
    void OnHover();
    void DrawPicture(QPainter& painter, const QPixmap& picture);
    // Loads the pictures (and the shape) again when the screen's device pixel
    // ratio asks for the other size of them.
    void FollowPixelRatio();
    void LoadPictures();
    QPixmap LoadPicture(int id) const;

    bool m_hover = false;
    bool m_tracking = false;
    bool m_shaped = false;
    // What the pictures and the shape come from, to load them at another ratio.
    int m_pictureIds[4] = {0, 0, 0, 0};  // hover, normal, pressed, spare
    int m_shapeId = 0;
    qreal m_pictureRatio = 1.0;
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
// The region is in logical pixels: for a picture of a device pixel ratio of
// 2, a logical pixel is inside when any of its four pixels is.
std::optional<QRegion> RegionFromBitmap(const QImage& picture);
