#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QTimer>

#include "StaticStyle.h"

// Static text that paints itself: the window-text colour on the button-face
// background, in the font the owner gave the widget, laid out by the static
// text alignment rules. The text is the QLabel text (setText or SetText).
class CLabel : public QLabel {
    Q_OBJECT

public:
    explicit CLabel(QWidget* parent = nullptr);
    ~CLabel() override;

    // Sets the text and repaints the label and the strip of the parent under it.
    CLabel& SetText(const QString& text);
    // Starts (on) or stops blinking the background every half second. A
    // background blink changes nothing in the picture; the owner stops it.
    CLabel& FlashBackground(bool on);
    bool IsFlashing() const { return m_flashTimer.isActive(); }

    const QFont& LogFont() const { return m_logFont; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Refresh();

    QColor m_textColour;
    QColor m_defaultBackground;
    QFont m_logFont;
    bool m_flashState = false;
    QTimer m_flashTimer;
};
