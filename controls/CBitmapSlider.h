#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "FadeRamp.h"
#include "SliderScale.h"

class QScrollBar;
class Waveform;

// Message numbers of the two notifications, kept for owners that dispatch on them.
constexpr int WM_SLIDER_MOVING = 0x28D1;
constexpr int WM_SLIDER_MOVED = 0x28D2;

// Horizontal position bar drawn from pictures: a waveform "channel" (one
// picture outside the selection, another inside it) and a thin thumb. Once
// the owner gives it a file's waveform, the channel pictures are drawn from
// that instead (growing while the analysis runs), and the view can zoom:
// Ctrl+wheel around the pointer, a scroll bar along the bottom edge to pan
// (shown while zoomed), a double-click to fit the whole range again;
// Ctrl+Shift+wheel enlarges the waveform vertically (1x to 32x) so quiet
// recordings can be seen. The control fills whatever size it is given, and
// pictures are drawn at the screen's device pixel ratio.
//
// With both markers set (mode 2) the selection between them is the editable
// range: its two edges are handles that the mouse drags (the cursor shows
// it; a handle never crosses the other), and Shift+drag over the waveform
// draws a new range. Each step of such a drag is reported at once by
// SelectionChanging. Split points (SetPointMarkers) are dragged the same way
// by their lines, reported by PointMarkerMoving; neither drag moves the thumb.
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
    // SetPos as the user would: posts SliderMoving then SliderMoved (used
    // when an assistive tool sets the value).
    void MoveTo(int value);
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

    // The waveform's vertical enlargement, a power of two from 1 to
    // kMaxVerticalZoom; other values are held to the nearest allowed one.
    void SetVerticalZoom(int zoom);
    int VerticalZoom() const { return m_verticalZoom; }
    static constexpr int kMaxVerticalZoom = 32;

    // Shown, centred on an empty area, while there is no waveform (empty:
    // the channel pictures are drawn instead).
    void SetEmptyText(const QString& text);

    // How a value is told to assistive technology (default: the number).
    using ValueTextFunction = std::function<QString(int value)>;
    void SetValueText(ValueTextFunction text);
    QString ValueText(int value) const;

    // Half-width, in pixels, of the zone around a marker that grabs its handle.
    static constexpr int kHandleGrip = 4;
    QSize sizeHint() const override;

    // Ramps over the selection, on a waveform with both markers set: the
    // gain of a fade in over its first `inUnits` and of a fade out over its
    // last `outUnits` (0: none), shaped by `curve`.
    void SetFadeRamps(int inUnits, int outUnits, FadeCurveFunction curve);
    int FadeInUnits() const { return m_fadeInUnits; }
    int FadeOutUnits() const { return m_fadeOutUnits; }

    // Split points drawn as lines over the waveform (dashed), with the one at
    // `highlighted` (an index into `values`, -1: none) drawn stronger. On a
    // waveform each can be dragged by its line (PointMarkerMoving, then
    // PointMarkerMoved on the release); a point stops one unit before its
    // neighbours and inside the range, so the points keep their order.
    void SetPointMarkers(std::vector<int> values, int highlighted = -1);
    const std::vector<int>& PointMarkers() const { return m_pointMarkers; }

    // Draws `waveform` as the channel; `durationSeconds` is the length the
    // range stands for (0: the waveform's own). Null goes back to the
    // pictures. Either way the view fits the whole range again.
    void SetWaveform(std::shared_ptr<const Waveform> waveform, double durationSeconds = 0.0);
    const std::shared_ptr<const Waveform>& GetWaveform() const { return m_waveform; }

    // Zooms by `factor` (below 1 zooms in) keeping the value under pixel x
    // in place; no closer than kFinestSecondsPer100Pixels and only while the
    // duration is known.
    void ZoomAt(int x, double factor);
    void ZoomToFit();
    bool IsZoomed() const { return m_view.span > 0.0; }
    SliderView View() const { return m_view; }
    // The narrowest view, in slider units.
    double MinimumViewSpan() const;
    QScrollBar* ScrollBar() const { return m_scrollBar; }

    static constexpr double kFinestSecondsPer100Pixels = 0.026;

signals:
    void SliderMoving(int controlId, int pos);
    void SliderMoved(int controlId, int pos);
    // A handle or a Shift+drag changed the selection; sent directly, on
    // every step of the drag, with start < end.
    void SelectionChanging(int start, int end);
    // A point marker dragged to `value`: sent directly, on every step of the
    // drag, and once more when the button is released (when it moved).
    void PointMarkerMoving(int index, int value);
    void PointMarkerMoved(int index, int value);
    void VerticalZoomChanged(int zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The channel pictures' size in logical pixels.
    QSize ChannelSize() const;
    bool LoadChannelPictures();
    bool LoadThumbPictures();
    // The channel pictures stretched to the control's size when it is not theirs.
    void FitChannelPictures();
    // Loads the pictures again when the screen's device pixel ratio asks for
    // the other size of them.
    void FollowPixelRatio();
    double DurationSeconds() const;
    void SetView(SliderView view);
    void PlaceScrollBar();
    void SyncScrollBar();
    void OnScrolled(int value);
    void OnWaveformTick();
    // Redraws the two waveform pictures when the view, the size or the
    // analysed part changed; reads peaks only, never decodes.
    void RefreshWaveformPictures();
    bool ShowsWaveform() const;
    int Clamp(int value) const;
    void DragTo(int x);
    void PostMoving();
    void PostMoved();
    // What a press at x grabs: a handle of the selection, or the thumb.
    enum class Grab { Thumb, StartHandle, EndHandle, NewRange, PointMarker };
    Grab GrabAt(int x, Qt::KeyboardModifiers modifiers) const;
    // The point marker whose line is within kHandleGrip of x (the nearest),
    // or -1.
    int PointMarkerAt(int x) const;
    void DragSelection(int x);
    void DragPointMarker(int x);
    void UpdateHoverCursor(int x, Qt::KeyboardModifiers modifiers);
    void DrawEmptyArea(QPainter& p);
    void DrawHandles(QPainter& p);
    void DrawFadeRamps(QPainter& p);
    void DrawPointMarkers(QPainter& p);

    int m_max = 100;
    int m_min = 0;
    int m_pos = 0;
    int m_page = 20;
    QRect m_clientRect;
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
    Grab m_grab = Grab::Thumb;
    // Where a Shift+drag began: the edge of the new range that stays.
    int m_rangeAnchor = 0;
    int m_verticalZoom = 1;
    int m_fadeInUnits = 0;
    int m_fadeOutUnits = 0;
    FadeCurveFunction m_fadeCurve;
    std::vector<int> m_pointMarkers;
    int m_highlightedPoint = -1;
    // The point marker a press took hold of (Grab::PointMarker), and where
    // it stood then.
    int m_grabbedPoint = -1;
    int m_grabbedPointFrom = 0;
    QString m_emptyText;
    ValueTextFunction m_valueText;

    // What the pictures come from, to load them at another ratio.
    std::pair<int, int> m_channelIds{0, 0};
    std::pair<int, int> m_thumbIds{0, 0};
    qreal m_pictureRatio = 1.0;
    QPixmap m_channelNormal;
    QPixmap m_channelSelected;
    // The channel pictures stretched to the control's size (drawn when it
    // is not the pictures' own).
    QPixmap m_channelNormalSized;
    QPixmap m_channelSelectedSized;
    // Thumb pictures with their transparent pixels already cleared, so a paint
    // is one draw call per picture.
    QPixmap m_thumb;
    QPixmap m_pressedThumb;

    std::shared_ptr<const Waveform> m_waveform;
    double m_duration = 0.0;
    SliderView m_view;
    QScrollBar* m_scrollBar = nullptr;
    // Polls the analysis while it runs, so the picture grows left to right.
    QTimer m_waveformTimer;
    QPixmap m_waveNormal;
    QPixmap m_waveSelected;
    // What the waveform pictures were drawn for.
    struct WaveKey {
        double start = -1.0;
        double span = -1.0;
        int64_t ready = -1;
        double duration = -1.0;
        QSize size;
        double pixelRatio = 0.0;
        int verticalZoom = 0;
        bool operator==(const WaveKey&) const = default;
    } m_waveKey;
};

// The thumb picture with every pixel of the top-left pixel's colour made
// transparent. Built once per load.
QImage BuildMask(const QImage& picture);
