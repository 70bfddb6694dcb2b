#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QTimer>
#include <optional>
#include <vector>

#include "StaticStyle.h"

// One band of the label's horizontal gradient.
struct GradientBand {
    QRect rect;
    QColor colour;
};

// The bands of a gradient from `left` to `right` over `area`: one band per
// pixel up to 100 bands, the last running to the right edge, colours stepped
// in 1/256 units (integer arithmetic, so the last band may stop short of
// `right`). Nothing for an empty area.
std::vector<GradientBand> GradientBands(const QRect& area, const QColor& left, const QColor& right);

// Static text that paints itself: its own colours, background (solid or a
// horizontal gradient), font, optional 3D copy, rotation and flashing, drawn
// off-screen and copied in one go. The text is the QLabel text (setText).
// Setters return the label so calls can be chained.
class CLabel : public QLabel {
    Q_OBJECT

public:
    explicit CLabel(QWidget* parent = nullptr);
    ~CLabel() override;

    virtual CLabel& SetBackground(const QColor& colour, const QColor& gradientEnd = QColor(0, 0, 0),
                                  int fillMode = 0);
    virtual CLabel& SetTextColor(const QColor& colour);
    virtual CLabel& SetText(const QString& text);
    virtual CLabel& SetBold(bool on);
    virtual CLabel& SetFaceName(const QString& name, int charSet = 0);
    virtual CLabel& SetUnderline(bool on);
    virtual CLabel& SetItalic(bool on);
    virtual CLabel& SetPointSize(int points);
    virtual CLabel& SetSunken(bool on);
    virtual CLabel& SetBorder(bool on);
    virtual CLabel& SetTransparent(bool on);
    virtual CLabel& FlashText(bool on);
    virtual CLabel& FlashBackground(bool on);
    virtual CLabel& SetWebLink(bool on, bool notifyParent = false);
    virtual CLabel& SetLinkCursor(const QCursor& cursor);
    virtual CLabel& Set3DText(bool on, int kind = 0);
    virtual CLabel& SetRotation(int degrees, bool on = true);
    virtual CLabel& Set3DHighlightColor(const QColor& colour);
    virtual CLabel& SetLogFont(const QFont& description);
    virtual CLabel& SetMailLink(bool on, bool notifyParent = false);
    virtual CLabel& SetLinkAddress(const QString& address);

    // Alignment style (SS_* bits); SS_LEFT by default.
    unsigned GetStyle() const { return m_style; }
    void ModifyStyle(unsigned remove, unsigned add);

    const QFont& LogFont() const { return m_logFont; }
    bool IsFlashing() const { return m_flashTimer.isActive(); }

    // Code of the notification a click sends when the label notifies its parent.
    static constexpr int kClickNotification = 0x8200;

signals:
    // A click on a label set to notify its parent, with its control id.
    void Notify(CLabel* label, int controlId, int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Refresh();
    void OnFlashTick();
    void UpdateBackgroundAttributes();
    void UpdateFrame();
    // Stops the flash timer; when `on`, starts it again flashing `kind`.
    void RestartFlashTimer(bool on, int kind);
    // Link kind 0 (none), 1 (web) or 2 (mail); a link takes clicks.
    void SetLink(int kind, bool notifyParent);

    QColor m_textColour;
    QColor m_highlightColour{255, 255, 255};
    QColor m_defaultBackground;
    std::optional<QColor> m_customBackground;
    QFont m_logFont;
    bool m_flashState = false;
    int m_linkKind = 0;
    bool m_transparent = false;
    bool m_3dText = false;
    bool m_notifyParent = false;
    bool m_rotated = false;
    int m_flashKind = 0;
    std::optional<QCursor> m_linkCursor;
    int m_3dKind = 0;
    int m_fillMode = 0;
    QColor m_gradientEnd{0, 0, 0};
    QColor m_backgroundColour{0, 0, 0};
    QString m_linkAddress;
    // Rotation in tenths of a degree, counter-clockwise.
    int m_escapement = 0;
    int m_charSet = 0;
    unsigned m_style = SS_LEFT;
    bool m_sunken = false;
    bool m_border = false;
    QTimer m_flashTimer;
};
