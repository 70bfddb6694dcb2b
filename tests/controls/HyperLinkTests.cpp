/*
 * Tests CHyperLink against recorders that stand in for opening through the shell, message boxes
 * and the default browser's lookup and start. They cover the message text for each open error code
 * and the order OpenUrl tries things: the shell first, then the default browser found by lookup.
 * They also check that a failed click reports through a message box while a successful one marks
 * the link visited, how Attach and the first SetURL take the link into use, and how hover colour
 * and underline follow the pointer.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "BrowserLookup.h"
#include "CHyperLink.h"
#include "MessageBox.h"
#include "QStringPrinter.h"
#include "ShellOpen.h"
#include "WidgetEvents.h"

namespace {

using platform::BrowserCommand;
using platform::BrowserLookup;
using platform::BrowserLookupResult;

// A code without its own text, such as 1 or -7, gets the generic message with the number in
// brackets.
TEST(HyperLink, ErrorMessagePerCode) {
    const std::pair<int, const char*> cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {27, "The filename association is\nincomplete or invalid."},
        {28, "The DDE transaction could not\nbe completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30,
         "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
         "being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        {1, "Unknown Error (1) occurred."},
        {-7, "Unknown Error (-7) occurred."},
    };
    for (const auto& [code, message] : cases) {
        EXPECT_EQ(CHyperLink::OpenErrorMessage(code), QString(message)) << code;
    }
}

// Installs the browser seams for one test and records what would have started.
class BrowserSeams {
public:
    // The start handler captures this and records into m_started, so the object must stay where it
    // is while its handlers are installed.
    explicit BrowserSeams(BrowserLookup lookup, bool startResult = true) {
        platform::SetBrowserLookupHandler([lookup] { return lookup; });
        platform::SetBrowserStartHandler([this, startResult](const BrowserCommand& command) {
            m_started.push_back(command);
            return startResult;
        });
    }
    // Both handlers are emptied so that no later call reaches this object's vector once it is
    // gone.
    ~BrowserSeams() {
        platform::SetBrowserLookupHandler({});
        platform::SetBrowserStartHandler({});
    }
    const std::vector<BrowserCommand>& started() const { return m_started; }

private:
    std::vector<BrowserCommand> m_started;
};

// expected is OpenUrl's return value; browserStarted says whether the start handler must have been
// called exactly once.
struct OpenCase {
    const char* name;
    bool shellOpens;
    BrowserLookup lookup;
    bool startResult;
    QString address;
    int expected;
    bool browserStarted;
};

TEST(HyperLink, OpenUrlFallsBackToTheDefaultBrowser) {
    // page.html exists and gone.html does not; the file named browser is created empty, so it
    // exists but cannot be run.
    QTemporaryDir dir;
    const QString page = dir.filePath("page.html");
    QFile(page).open(QIODevice::WriteOnly);
    const QString pageUrl = QUrl::fromLocalFile(page).toString();
    const QString missingUrl = QUrl::fromLocalFile(dir.filePath("gone.html")).toString();
    const QString notExecutable = dir.filePath("browser");
    QFile(notExecutable).open(QIODevice::WriteOnly);

    const BrowserLookup none{BrowserLookupResult::NoDefault, "", ""};
    const BrowserLookup noExec{BrowserLookupResult::EntryIncomplete, "web.desktop", ""};
    const BrowserLookup found{BrowserLookupResult::Found, "web.desktop", "true %u"};
    // The Exec line here has an unmatched quote; missingProgram names a path that does not exist,
    // and cannotRun quotes the empty file.
    const BrowserLookup broken{BrowserLookupResult::Found, "web.desktop", "\"true %u"};
    const BrowserLookup missingProgram{BrowserLookupResult::Found, "web.desktop",
                                       "/nonexistent/zorvani-browser %u"};
    const BrowserLookup cannotRun{BrowserLookupResult::Found, "web.desktop",
                                  "\"" + notExecutable + "\" %u"};
    // The shell is tried first in every case. 33 means success, from the shell or the browser.
    // With no browser, a missing local page gives 2, while an existing page or a web address gives
    // 31. A browser start that fails gives 11 even though the start was attempted.
    const OpenCase cases[] = {
        {"shell opens", true, found, true, pageUrl, 33, false},
        {"no default browser", false, none, true, "https://example.com/", 31, false},
        {"missing page, no browser", false, none, true, missingUrl, 2, false},
        {"entry without Exec", false, noExec, true, pageUrl, 31, false},
        {"browser started", false, found, true, pageUrl, 33, true},
        {"malformed Exec", false, broken, true, pageUrl, 27, false},
        {"browser program missing", false, missingProgram, true, pageUrl, 2, false},
        {"browser not executable", false, cannotRun, true, pageUrl, 5, false},
        {"browser fails to start", false, found, false, pageUrl, 11, true},
    };
    // The recorders are rebuilt on each pass, so every case starts with no recorded targets or
    // starts.
    for (const OpenCase& c : cases) {
        platform::ShellOpenRecorder shell;
        shell.setResult(c.shellOpens);
        BrowserSeams seams(c.lookup, c.startResult);
        EXPECT_EQ(CHyperLink::OpenUrl(c.address), c.expected) << c.name;
        ASSERT_EQ(shell.targets().size(), 1u) << c.name;
        EXPECT_EQ(shell.targets()[0], c.address);
        ASSERT_EQ(seams.started().size(), c.browserStarted ? 1u : 0u) << c.name;
        if (c.browserStarted) {
            // The %u in the Exec line becomes the address as one argument, and the program name is
            // resolved to a full path.
            EXPECT_TRUE(seams.started()[0].program.endsWith("/true")) << c.name;
            EXPECT_EQ(seams.started()[0].arguments, QStringList{c.address}) << c.name;
        }
    }
}

// Press and release at (2, 2), inside the link, make one click.
void Click(CHyperLink& link) {
    SendMouse(&link, QEvent::MouseButtonPress, {2, 2});
    SendMouse(&link, QEvent::MouseButtonRelease, {2, 2});
}

TEST(HyperLink, FailedClickReportsAndSuccessfulClickMarksVisited) {
    QWidget window;
    auto* link = new CHyperLink(&window);
    link->setText("How to use the software");
    link->Attach();
    link->SetURL("https://example.com/howto.html");
    link->SetUnderlineMode(1);

    platform::MessageBoxRecorder boxes;
    {
        platform::ShellOpenRecorder shell;
        shell.setResult(false);
        BrowserSeams seams(BrowserLookup{BrowserLookupResult::NoDefault, "", ""});
        Click(*link);
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text,
                  "Unable to open hyperlink:\n\nThere is no application associated\nwith the "
                  "given filename extension.\n\nIt is at https://example.com/howto.html");
        EXPECT_EQ(boxes.calls()[0].icon, platform::MessageIcon::Exclamation);
        EXPECT_FALSE(link->GetVisited());
        EXPECT_EQ(link->CurrentColour(), QColor(0, 0, 238));
    }
    {
        // Without setResult this recorder lets the open succeed; the box recorder spans both
        // blocks, so its count shows no second message.
        platform::ShellOpenRecorder shell;
        Click(*link);
        ASSERT_EQ(shell.targets().size(), 1u);
        EXPECT_EQ(shell.targets()[0], "https://example.com/howto.html");
        EXPECT_EQ(boxes.calls().size(), 1u) << "no second message";
        EXPECT_TRUE(link->GetVisited());
        EXPECT_EQ(link->CurrentColour(), QColor(85, 26, 139));
    }
}

TEST(HyperLink, AttachTakesAddressFromTextAndFitsTheText) {
    QWidget window;
    auto* link = new CHyperLink(&window);
    link->setGeometry(10, 10, 300, 40);
    link->setText("How to use the software");
    // With no address yet, Attach takes the text as the address and tooltip. It shrinks the
    // geometry to the text's width and height in the underlined font, keeps the top-left and sets
    // a bitmap cursor.
    link->Attach();
    EXPECT_EQ(link->GetURL(), "How to use the software");
    EXPECT_EQ(link->toolTip(), "How to use the software");
    QFont underlined = link->font();
    underlined.setUnderline(true);
    const QFontMetrics metrics(underlined);
    EXPECT_EQ(link->geometry(),
              QRect(10, 10, metrics.horizontalAdvance(link->text()), metrics.height()));
    EXPECT_EQ(link->cursor().shape(), Qt::BitmapCursor);

    link->SetURL("file:///x/howto.html");
    EXPECT_EQ(link->toolTip(), "file:///x/howto.html");

    auto* empty = new CHyperLink(&window);
    empty->SetURL("https://example.com/");
    // The opposite case: with empty text, Attach shows the address as the text.
    empty->Attach();
    EXPECT_EQ(empty->text(), "https://example.com/");
}

// The main window's order: text and font, then the address and the mode.
TEST(HyperLink, FirstSetUrlTakesTheLinkIntoUse) {
    QWidget window;
    auto* link = new CHyperLink(&window);
    link->setGeometry(10, 10, 300, 14);
    link->setText("How to use the software");
    link->setFont(QFont("DejaVu Sans", 10));
    link->SetURL("file:///x/howto.html");
    link->SetUnderlineMode(1);
    // The first SetURL on a link never attached attaches it. The text and font family stay, and
    // underline, mouse tracking and the bitmap cursor are added.
    EXPECT_TRUE(link->IsAttached());
    EXPECT_EQ(link->text(), "How to use the software");
    EXPECT_EQ(link->toolTip(), "file:///x/howto.html");
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->font().family(), QFont("DejaVu Sans", 10).family());
    EXPECT_TRUE(link->hasMouseTracking());
    EXPECT_EQ(link->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(link->GetUnderlineMode(), 1);
}

struct HoverCase {
    int underlineMode;
    bool underlinedAfterLeaving;
};

TEST(HyperLink, HoverColourAndUnderlineUntilThePointerLeaves) {
    // Mode 1 keeps the underline after the pointer leaves; mode -1 drops it. In both, the colour
    // goes back to the unvisited blue.
    for (const HoverCase& c : {HoverCase{1, true}, HoverCase{-1, false}}) {
        QWidget window;
        window.resize(400, 100);
        auto* link = new CHyperLink(&window);
        link->move(20, 20);
        link->setText("How to use the software");
        link->Attach();
        link->SetUnderlineMode(c.underlineMode);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // The real pointer is moved as well as the event sent, because the link still counts as
        // over after 250 ms. No Leave event is sent later; the loop waits up to 50 times 20 ms for
        // the link to notice on its own.
        QCursor::setPos(link->mapToGlobal(QPoint(3, 3)));
        SendMouse(link, QEvent::MouseMove, {3, 3});
        EXPECT_TRUE(link->IsOverLink());
        EXPECT_EQ(link->CurrentColour(), QColor(255, 0, 0));
        EXPECT_TRUE(link->font().underline());

        QTest::qWait(250);
        EXPECT_TRUE(link->IsOverLink()) << "pointer still on the link";

        QCursor::setPos(window.mapToGlobal(QPoint(390, 90)));
        for (int i = 0; i < 50 && link->IsOverLink(); ++i) {
            QTest::qWait(20);
        }
        EXPECT_FALSE(link->IsOverLink()) << "mode " << c.underlineMode;
        EXPECT_EQ(link->CurrentColour(), QColor(0, 0, 238));
        EXPECT_EQ(link->font().underline(), c.underlinedAfterLeaving) << "mode " << c.underlineMode;
    }
}

}  // namespace
