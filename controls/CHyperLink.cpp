/*
 * Turns a label into a clickable link that opens its address with the system shell and falls back
 * to the default browser. Attach runs once, on show or on the first setter call, and it captures
 * the normal and underlined fonts that the hover and underline-mode logic later swap between.
 * Hover starts on the first mouse move, and a polling timer ends it when the pointer is seen
 * outside. A left release inside opens the address, and the numeric result decides between marking
 * the link visited and beeping with an error box.
 */
#include "CHyperLink.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "BrowserLookup.h"
#include "ControlAccessibility.h"
#include "MessageBox.h"
#include "Resources.h"
#include "ShellOpen.h"

namespace {

// OnClicked treats results above 32 as success, so this is the smallest success value. The codes
// below index OpenErrorMessage.
constexpr int kOpened = 33;
constexpr int kFileNotFound = 2;
constexpr int kAssociationIncomplete = 27;
constexpr int kNoAssociation = 31;

// The strip below the link is repainted too when the pointer leaves.
constexpr int kStripBelow = 10;

// What the shell's failure most likely was: a local target that does not
// exist, or no application for the address.
int ShellFailureCode(const QString& address) {
    // The code is only a guess made after the shell has already failed. A missing local file is
    // the one case it can tell apart.
    const QUrl url = platform::ShellTargetUrl(address);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        return kFileNotFound;
    }
    return kNoAssociation;
}

}  // namespace

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    InstallControlAccessibility();
    m_hoverTimer.setInterval(kHoverCheckMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CHyperLink::OnHoverTick);
}

CHyperLink::~CHyperLink() {
    m_hoverTimer.stop();
}

void CHyperLink::Attach() {
    if (m_attached) {
        return;
    }
    // The address and the text fill each other in when one is empty, so a label given only text
    // links to that text.
    if (m_url.isEmpty()) {
        m_url = text();
    }
    if (text().isEmpty()) {
        setText(m_url);
    }
    // The fonts are copied here once, so font changes made after attaching are not picked up by
    // hover or underline switching.
    m_standardFont = font();
    m_underlinedFont = m_standardFont;
    m_underlinedFont.setUnderline(true);
    m_attached = true;
    FitWindowToText();
    LoadLinkCursor();
    // The first attach puts the mode back to underline on hover (-1) and restores the plain font.
    // SetUnderlineMode calls Attach before storing its mode so that this reset cannot overwrite
    // it.
    if (m_underlineMode != -1) {
        setFont(m_standardFont);
        update();
        m_underlineMode = -1;
    }
    setToolTip(m_url);
    setMouseTracking(true);
}

void CHyperLink::LoadLinkCursor() {
    if (m_linkCursor) {
        return;
    }
    // A picture that does not load gives the arrow: the link then keeps the
    // default cursor.
    const QCursor hand = LoadCursorResource(res::kCursorHand);
    // Only a bitmap cursor is taken. The arrow returned for a picture that failed to load leaves
    // the widget's cursor untouched.
    if (hand.shape() == Qt::BitmapCursor) {
        m_linkCursor = hand;
        setCursor(hand);
    }
}

void CHyperLink::SetURL(const QString& address) {
    m_url = address;
    if (!m_attached) {
        // Attaching fits the window and sets the tool tip with this address.
        Attach();
    } else {
        FitWindowToText();
        setToolTip(m_url);
    }
}

void CHyperLink::SetUnderlineMode(int mode) {
    Attach();
    if (mode != m_underlineMode && m_attached) {
        // Mode 1 keeps the underline on permanently, and -1 underlines only while hovered. Any
        // other value shows the plain font.
        setFont(mode == 1 ? m_underlinedFont : m_standardFont);
        update();
    }
    m_underlineMode = mode;
}

QColor CHyperLink::CurrentColour() const {
    // Hover takes precedence over visited.
    if (m_overLink) {
        return m_hoverColour;
    }
    return m_visited ? m_visitedColour : m_linkColour;
}

void CHyperLink::FitWindowToText() {
    if (!m_attached) {
        return;
    }
    // The underlined font is measured, so the fitted size covers the text in either font.
    const QFontMetrics metrics(m_underlinedFont);
    const QSize textSize(metrics.horizontalAdvance(text()), metrics.height());
    setGeometry(FitRectToText(geometry(), contentsRect().size(), textSize, m_style));
}

void CHyperLink::paintEvent(QPaintEvent*) {
    // No background of its own: the parent's background shows behind the text.
    QPainter painter(this);
    drawFrame(&painter);
    const int flags = StaticTextFlags(m_style, text(), true);
    painter.setFont(font());
    painter.setPen(CurrentColour());
    painter.drawText(contentsRect(), flags, text());
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event) {
    // Only the first move of a hover acts. There is no leaveEvent override, so the timer started
    // here is what detects the pointer leaving.
    if (!m_overLink) {
        m_overLink = true;
        if (m_underlineMode == -1) {
            setFont(m_underlinedFont);
        }
        update();
        m_hoverTimer.start();
    }
    QLabel::mouseMoveEvent(event);
}

void CHyperLink::OnHoverTick() {
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    // The pointer is polled every kHoverCheckMs, and hover ends only on a tick that finds it
    // outside the widget.
    if (rect().contains(pointer)) {
        return;
    }
    m_overLink = false;
    m_hoverTimer.stop();
    if (m_underlineMode != 1) {
        setFont(m_standardFont);
    }
    RepaintWithStripBelow();
}

void CHyperLink::RepaintWithStripBelow() {
    update();
    if (QWidget* parent = parentWidget()) {
        // Repaints the parent over the link's area extended kStripBelow pixels downward.
        parent->update(geometry().adjusted(0, 0, 0, kStripBelow));
    }
}

void CHyperLink::showEvent(QShowEvent* event) {
    Attach();
    QLabel::showEvent(event);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release still inside the link opens it, so dragging off before releasing
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        OnClicked();
    }
    QLabel::mouseReleaseEvent(event);
}

void CHyperLink::OnClicked() {
    m_overLink = false;
    const int result = OpenUrl(m_url);
    // Failure also clears visited, so the colour goes back to the unvisited link colour.
    if (result > 32) {
        m_visited = true;
        update();
    } else {
        m_visited = false;
        QApplication::beep();
        ReportOpenError(result);
    }
}

int CHyperLink::OpenUrl(const QString& address) {
    if (platform::ShellOpen(address)) {
        return kOpened;
    }
    // The shell failure code is worked out first, so it can be returned when no default browser is
    // found.
    const int shellResult = ShellFailureCode(address);

    const platform::BrowserLookup browser = platform::LookUpDefaultBrowser();
    if (browser.result != platform::BrowserLookupResult::Found) {
        return shellResult;
    }
    const std::optional<platform::BrowserCommand> command =
        platform::BuildBrowserCommand(browser.exec, address);
    if (!command) {
        return kAssociationIncomplete;
    }
    // The browser start result is passed through unchanged and is judged by the same above-32 test
    // in OnClicked.
    return platform::StartBrowserCommand(*command);
}

QString CHyperLink::OpenErrorMessage(int code) {
    switch (code) {
        case 0:
            return QStringLiteral("The operating system is out\nof memory or resources.");
        case 2:
            return QStringLiteral("The specified file was not found.");
        case 3:
            return QStringLiteral("The specified path was not found.");
        case 5:
            return QStringLiteral("The operating system denied\naccess to the specified file.");
        case 8:
            return QStringLiteral("There was not enough memory to complete the operation.");
        case 11:
            return QStringLiteral(
                "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
        case 26:
            return QStringLiteral("A sharing violation occurred. ");
        case 27:
            return QStringLiteral("The filename association is\nincomplete or invalid.");
        case 28:
            return QStringLiteral(
                "The DDE transaction could not\nbe completed because the request timed out.");
        case 29:
            return QStringLiteral("The DDE transaction failed.");
        case 30:
            return QStringLiteral(
                "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
                "being processed.");
        case 31:
            return QStringLiteral(
                "There is no application associated\nwith the given filename extension.");
        case 32:
            return QStringLiteral("The specified dynamic-link library was not found.");
        default:
            // Unlisted codes show their number, for example 40 gives "Unknown Error (40)
            // occurred."
            return QStringLiteral("Unknown Error (%1) occurred.").arg(code);
    }
}

void CHyperLink::ReportOpenError(int code) {
    // The address is given, so the user can open it by hand.
    const QUrl url(GetURL());
    // A file URL is shown as its local path, and anything else is shown as the raw address.
    const QString where = url.isLocalFile() ? url.toLocalFile() : GetURL();
    platform::ShowMessageBox(window(),
                             QStringLiteral("Unable to open hyperlink:\n\n") +
                                 OpenErrorMessage(code) + QStringLiteral("\n\nIt is at ") + where,
                             {}, platform::MessageIcon::Exclamation);
}
