#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include "SliderScale.h"

// Message numbers of the two notifications, kept for owners that dispatch on them.
constexpr int WM_SLIDER_MOVING = 0x28D1;
constexpr int WM_SLIDER_MOVED = 0x28D2;

// Horizontal position bar drawn from pictures: a waveform "channel" (one
// picture outside the selection, another inside it) and a thin thumb.
//
// Notifications: SliderMoving (while a press or drag moves the thumb) and
// SliderMoved (on every left-button release and after every handled key) carry
// the control id the dialog placed the slider with (platform::ControlId) and
// the position at the time of the event. Both are posted: the slider queues
// the emission through the event loop (QMetaObject::invokeMethod with
// Qt::QueuedConnection on itself), so the owner's slot runs after the mouse or
// key handler has returned, whatever kind of connection the owner makes.
class CBitmapSlider : public QWidget {
    Q_OBJECT

public:
    explicit CBitmapSlider(QWidget* parent = nullptr);
    ~CBitmapSlider() override;

    // Loads the channel pictures (outside and inside the selection) and
    // resizes the control to the picture's size, keeping its position. False
    // when either picture is missing; nothing stays loaded then.
    bool LoadChannelBitmaps(int normalId = 306, int selectedId = 307);
    // Loads the thumb picture (also used while pressed). A thumb pixel is
    // transparent when it has the colour of the picture's top-left pixel.
    bool LoadThumbBitmaps(int thumbId = 308, int pressedId = 308);

    // Stores the range; does not touch the position (follow it with SetPos).
    void SetRange(int min, int max);
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    // Clamps to max, then to min, and repaints. Sends no notification.
    void SetPos(int value);
    int GetPos() const { return m_pos; }
    void SetPageSize(int page) { m_page = page; }
    int GetPageSize() const { return m_page; }

    // Pixels kept free at the ends of the thumb's travel; top is the thumb's y.
    void SetMargins(int left, int top, int right, int bottom);
    // When on, a focused slider draws a dotted rectangle round itself.
    void SetFocusRectEnabled(bool enabled);

    // Marker values are clamped like SetPos. Mode: 0 none, 1 start set, 2 end set.
    void SetStartMarker(int value);
    void SetEndMarker(int value);
    void SetMarkerMode(int mode);
    int GetStartMarker() const { return m_startMarker; }
    int GetEndMarker() const { return m_endMarker; }
    int GetMarkerMode() const { return m_markerMode; }

    int PosToPixel(int value) const;
    int PixelToPos(int x) const;
    SliderScale Scale() const;

    bool IsDragging() const { return m_dragging; }
    QSize sizeHint() const override;

signals:
    void SliderMoving(int controlId, int pos);
    void SliderMoved(int controlId, int pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int Clamp(int value) const;
    void DragTo(int x);
    void PostMoving();
    void PostMoved();

    int m_max = 100;
    int m_min = 0;
    int m_pos = 0;
    int m_page = 20;
    QRect m_clientRect;
    int m_width = 0;
    int m_height = 0;
    int m_thumbWidth = 0;
    int m_thumbHeight = 0;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    int m_clickOffset = 0;
    int m_startMarker = 0;
    int m_endMarker = 0;
    int m_markerMode = 0;
    bool m_hasPressedThumb = false;
    bool m_thumbLoaded = false;
    bool m_channelLoaded = false;
    bool m_dragging = false;
    bool m_hasFocus = false;
    bool m_focusRectEnabled = true;

    QPixmap m_channelNormal;
    QPixmap m_channelSelected;
    // Thumb pictures with their transparent pixels already cleared, so a paint
    // is one draw call per picture.
    QPixmap m_thumb;
    QPixmap m_pressedThumb;
};

// The thumb picture with every pixel of the top-left pixel's colour made
// transparent. Built once per load.
QImage BuildMask(const QImage& picture);
