#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QSignalSpy>
#include <functional>

#include "CLabel.h"
#include "QStringPrinter.h"
#include "ShellOpen.h"
#include "StaticStyle.h"
#include "WidgetEvents.h"

namespace {

struct BandCase {
    const char* name;
    QRect area;
    QColor left;
    QColor right;
    // index -> expected band
    std::vector<std::pair<int, GradientBand>> expected;
    size_t count;
};

TEST(Label, GradientBandWidthsAndColours) {
    const BandCase cases[] = {
        // Steps of (255*256)/5, (100*256)/5, (50*256)/5: the last band stops at
        // 4/5 of the way, as the integer rule gives.
        {"five pixels",
         QRect(2, 3, 5, 4),
         QColor(0, 0, 0),
         QColor(255, 100, 50),
         {{0, {QRect(2, 3, 1, 4), QColor(0, 0, 0)}}, {4, {QRect(6, 3, 1, 4), QColor(204, 80, 40)}}},
         5},
        // 250 pixels: 100 bands of 2, the last one runs to the right edge.
        {"wide",
         QRect(0, 0, 250, 10),
         QColor(200, 100, 0),
         QColor(0, 100, 200),
         {{0, {QRect(0, 0, 2, 10), QColor(200, 100, 0)}},
          {1, {QRect(2, 0, 2, 10), QColor(198, 100, 2)}},
          {99, {QRect(198, 0, 52, 10), QColor(2, 100, 198)}}},
         100},
        {"one pixel",
         QRect(0, 0, 1, 1),
         QColor(10, 20, 30),
         QColor(90, 90, 90),
         {{0, {QRect(0, 0, 1, 1), QColor(10, 20, 30)}}},
         1},
        {"empty", QRect(0, 0, 0, 5), QColor(0, 0, 0), QColor(255, 255, 255), {}, 0},
    };
    for (const BandCase& c : cases) {
        const std::vector<GradientBand> bands = GradientBands(c.area, c.left, c.right);
        ASSERT_EQ(bands.size(), c.count) << c.name;
        for (const auto& [index, band] : c.expected) {
            EXPECT_EQ(bands[index].rect, band.rect) << c.name << " band " << index;
            EXPECT_EQ(bands[index].colour, band.colour) << c.name << " band " << index;
        }
    }
}

struct FitCase {
    const char* name;
    unsigned style;
    QRect window;
    QSize client;
    QSize text;
    QRect expected;
};

TEST(Label, FitRectToTextPerAlignment) {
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

TEST(Label, PaintsItsBackgroundAndText) {
    CLabel label;
    label.resize(200, 20);
    label.SetBackground(QColor(0, 0, 0), QColor(200, 0, 0), 1);
    QImage shot = Shot(label);
    EXPECT_EQ(shot.pixel(0, 19), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(199, 19), qRgb(198, 0, 0));

    label.SetBackground(QColor(10, 200, 30));
    label.SetTextColor(QColor(0, 0, 255));
    label.SetText("Converting...");
    shot = Shot(label);
    EXPECT_EQ(shot.pixel(199, 19), qRgb(10, 200, 30));
    bool textDrawn = false;
    for (int x = 0; x < 100 && !textDrawn; ++x) {
        for (int y = 0; y < 20 && !textDrawn; ++y) {
            textDrawn = qBlue(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 100;
        }
    }
    EXPECT_TRUE(textDrawn);
}

TEST(Label, SettersChainAndRebuildTheFont) {
    CLabel label;
    label.SetBold(true).SetItalic(true).SetUnderline(true).SetPointSize(14).SetFaceName(
        QString(40, 'x'));
    EXPECT_EQ(label.LogFont().weight(), QFont::Bold);
    EXPECT_TRUE(label.LogFont().italic());
    EXPECT_TRUE(label.LogFont().underline());
    EXPECT_EQ(label.LogFont().pointSize(), 14);
    EXPECT_EQ(label.LogFont().family().size(), 31);
    label.FlashBackground(false);
    EXPECT_FALSE(label.IsFlashing());
    label.FlashText(true);
    EXPECT_TRUE(label.IsFlashing());
    label.FlashText(false);
    EXPECT_FALSE(label.IsFlashing());
}

struct ClickCase {
    const char* name;
    std::function<void(CLabel&)> setUp;
    QStringList opened;
    int notifications;
};

TEST(Label, ClickOpensTheLinkOrNotifiesTheParent) {
    const ClickCase cases[] = {
        {"plain label", [](CLabel&) {}, {}, 0},
        {"web link, no address: the text",
         [](CLabel& l) { l.SetWebLink(true); },
         {"https://example.com/"},
         0},
        {"web link with an address",
         [](CLabel& l) { l.SetWebLink(true).SetLinkAddress("https://example.org/a"); },
         {"https://example.org/a"},
         0},
        {"mail link", [](CLabel& l) { l.SetMailLink(true); }, {"mailto:https://example.com/"}, 0},
        {"notify parent instead", [](CLabel& l) { l.SetWebLink(true, true); }, {}, 1},
    };
    for (const ClickCase& c : cases) {
        CLabel label;
        label.setText("https://example.com/");
        c.setUp(label);
        platform::ShellOpenRecorder shell;
        QSignalSpy notify(&label, &CLabel::Notify);
        SendMouse(&label, QEvent::MouseButtonPress, {1, 1});
        QStringList opened;
        for (const QString& target : shell.targets()) {
            opened << target;
        }
        EXPECT_EQ(opened, c.opened) << c.name;
        ASSERT_EQ(notify.count(), c.notifications) << c.name;
        if (c.notifications > 0) {
            EXPECT_EQ(notify[0][2].toInt(), CLabel::kClickNotification);
        }
    }
}

}  // namespace
