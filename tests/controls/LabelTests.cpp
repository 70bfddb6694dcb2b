/*
 * Tests the shared static-text layout helpers and CLabel. FitRectToText is checked per alignment,
 * frame and overflow, and StaticTextFlags per style bit and text content. CLabel is checked for
 * painting on the button face and for flashing only when asked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "CLabel.h"
#include "QStringPrinter.h"
#include "ShellOpen.h"
#include "StaticStyle.h"

namespace {

struct FitCase {
    const char* name;
    unsigned style;
    QRect window;
    QSize client;
    QSize text;
    QRect expected;
};

TEST(Label, FitRectToTextPerAlignment) {
    // The frame is the window size minus the client size, added to the text size. Centre: 100
    // minus 40 is 60, half is 30, so x becomes 40. Odd: 59 halves to 29 per side, giving x 39 and
    // width 42. Centre image: (30 - 12) / 2 is 9, so y becomes 29. Wider: -10 halves to -5, so x
    // becomes 45.
    const FitCase cases[] = {
        {"left", SS_LEFT, QRect(10, 20, 100, 30), QSize(100, 30), QSize(40, 12),
         QRect(10, 20, 40, 12)},
        {"centre", SS_CENTER, QRect(10, 20, 100, 30), QSize(100, 30), QSize(40, 12),
         QRect(40, 20, 40, 12)},
        {"right", SS_RIGHT, QRect(10, 20, 100, 30), QSize(100, 30), QSize(40, 12),
         QRect(70, 20, 40, 12)},
        // An odd difference: each side moves by the truncated half.
        {"centre, odd", SS_CENTER, QRect(10, 20, 100, 30), QSize(100, 30), QSize(41, 12),
         QRect(39, 20, 42, 12)},
        {"centre image", SS_LEFT | SS_CENTERIMAGE, QRect(10, 20, 100, 30), QSize(100, 30),
         QSize(40, 12), QRect(10, 29, 40, 12)},
        // A frame of 2 pixels each side is added to the text.
        {"framed", SS_LEFT, QRect(0, 0, 100, 30), QSize(96, 26), QSize(40, 12),
         QRect(0, 0, 44, 16)},
        // Text wider than the window: a centred window grows on both sides.
        {"centre, wider", SS_CENTER, QRect(50, 0, 20, 10), QSize(20, 10), QSize(30, 10),
         QRect(45, 0, 30, 10)},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(FitRectToText(c.window, c.client, c.text, c.style), c.expected) << c.name;
    }
}

QImage Shot(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct FlagsCase {
    const char* name;
    unsigned style;
    const char* text;
    bool singleLine;
    int flags;
};

// One layout rule for the label and the link.
TEST(Label, StaticTextFlagsPerStyle) {
    // A tab adds TextExpandTabs. Centre image on one line centres both ways and ignores SS_RIGHT,
    // while a line break drops it to top and no wrap. singleLine, as for the link, replaces word
    // wrap with TextSingleLine.
    const FlagsCase cases[] = {
        {"left", SS_LEFT, "a", false, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap},
        {"centre", SS_CENTER, "a", false, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap},
        {"right", SS_RIGHT, "a", false, Qt::AlignTop | Qt::AlignRight | Qt::TextWordWrap},
        {"no wrap", SS_LEFTNOWORDWRAP, "a", false, Qt::AlignTop | Qt::AlignLeft},
        {"tab", SS_LEFT, "a\tb", false,
         Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap | Qt::TextExpandTabs},
        {"centre image", SS_RIGHT | SS_CENTERIMAGE, "a", false,
         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine},
        {"centre image, two lines", SS_CENTERIMAGE, "a\r\nb", false,
         Qt::AlignHCenter | Qt::AlignTop},
        {"link: one line", SS_LEFT | SS_NOTIFY, "a", true,
         Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine},
        {"link, right", SS_RIGHT, "a", true, Qt::AlignTop | Qt::AlignRight | Qt::TextSingleLine},
    };
    for (const FlagsCase& c : cases) {
        EXPECT_EQ(StaticTextFlags(c.style, c.text, c.singleLine), c.flags) << c.name;
    }
}

TEST(Label, PaintsTextOnTheButtonFace) {
    CLabel label;
    label.resize(200, 20);
    label.SetText("Converting...");
    const QImage shot = Shot(label);
    const QRgb face = QApplication::palette().color(QPalette::Button).rgb();
    const QRgb ink = QApplication::palette().color(QPalette::WindowText).rgb();
    // The bottom-right pixel lies away from the short text, so it must show the palette's Button
    // colour.
    EXPECT_EQ(shot.pixel(199, 19), face);
    bool textDrawn = false;
    // Only some smoothed glyph pixels match the text colour exactly, so one match in the left 100
    // columns is enough.
    for (int x = 0; x < 100 && !textDrawn; ++x) {
        for (int y = 0; y < 20 && !textDrawn; ++y) {
            textDrawn = shot.pixel(x, y) == ink;
        }
    }
    EXPECT_TRUE(textDrawn);
}

TEST(Label, FollowsTheWidgetFontAndFlashesOnlyWhenAsked) {
    CLabel label;
    QFont font("DejaVu Sans", 14);
    label.setFont(font);
    EXPECT_EQ(label.LogFont().pointSize(), 14);
    // Turning flashing off when it is already off leaves it off.
    label.FlashBackground(false);
    EXPECT_FALSE(label.IsFlashing());
    label.FlashBackground(true);
    EXPECT_TRUE(label.IsFlashing());
    label.FlashBackground(false);
    EXPECT_FALSE(label.IsFlashing());
}

}  // namespace
