#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QTimer>
#include <optional>

#include "StaticStyle.h"

// Static text made a web link: coloured text, underlined (always or while
// hovered), a hand cursor, a tool tip with the address, hover highlighting,
// and a click that opens the address in the browser (falling back to the
// default text/html application) or reports why it could not.
//
// The owner creates it and gives it its text and font; the link is then taken
// into use (Attach) by the first SetURL or SetUnderlineMode call, or when it is
// first shown, whichever comes first. Attach() may also be called directly.
class CHyperLink : public QLabel {
    Q_OBJECT

public:
    explicit CHyperLink(QWidget* parent = nullptr);
    ~CHyperLink() override;

    // Takes the link into use once: notify style, address from the text (or
    // the text from the address), standard and underlined fonts from the
    // widget's font, size fitted to the text, hand cursor, tool tip.
    void Attach();
    bool IsAttached() const { return m_attached; }

    void SetURL(const QString& address);
    QString GetURL() const { return m_url; }
    // -1: underlined only while hovered; 1: always underlined.
    void SetUnderlineMode(int mode);
    int GetUnderlineMode() const { return m_underlineMode; }
    bool GetVisited() const { return m_visited; }
    bool IsOverLink() const { return m_overLink; }

    // The colour the text is drawn in right now.
    QColor CurrentColour() const;

    // Resizes the widget to its text measured in the underlined font, per the
    // alignment style (see FitRectToText).
    void FitWindowToText();

    // Opens an address: first the desktop's default handler, then the default
    // text/html application. Returns a value above 32 on success, otherwise
    // the code of the failure (2 target not found, 5 access denied, 11 bad
    // program, 31 no application associated, ...).
    static int OpenUrl(const QString& address);
    // The text ReportOpenError shows for a code.
    static QString OpenErrorMessage(int code);
    // Beeps and shows "Unable to open hyperlink:" with the message for the code.
    void ReportOpenError(int code);

    static constexpr int kHoverTimerId = 100;
    static constexpr int kHoverCheckMs = 100;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnHoverTick();
    void OnClicked();
    void LoadLinkCursor();
    void RepaintWithStripBelow();

    const QColor m_linkColour{0, 0, 238};
    const QColor m_visitedColour{85, 26, 139};
    const QColor m_hoverColour{255, 0, 0};
    bool m_overLink = false;
    bool m_visited = false;
    int m_underlineMode = -1;
    QString m_url;
    QFont m_underlinedFont;
    QFont m_standardFont;
    std::optional<QCursor> m_linkCursor;
    QTimer m_hoverTimer;
    // Static text style: a left-aligned static that reports clicks.
    unsigned m_style = SS_LEFT | SS_NOTIFY;
    bool m_attached = false;
};
