/*
 * Checks that the custom controls expose themselves to assistive tools through Qt's accessibility
 * interfaces. Each control reports a role and reads back the name and description set on it. The
 * link falls back to its text and address when these are not set. The slider offers a value
 * interface that reads its range and moves it. Widgets are built directly, without a window. The
 * slider test runs posted calls before checking, so the move is seen afterwards.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSignalSpy>
#include <functional>
#include <memory>

#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "CControlButton.h"
#include "CHyperLink.h"
#include "CLabel.h"
#include "QStringPrinter.h"
#include "WidgetEvents.h"

namespace {

// One kind of control: a label for failure messages, a factory for a fresh widget, and the role it
// must report.
struct AccessibleCase {
    const char* name;
    std::function<QWidget*()> make;
    QAccessible::Role role;
};

// Every control reads out the name and description its owner gives it, in
// the role a screen reader expects.
TEST(ControlAccessibility, NamesDescriptionsAndRoles) {
    const AccessibleCase cases[] = {
        {"button", [] { return new CControlButton; }, QAccessible::Button},
        {"slider", [] { return new CBitmapSlider; }, QAccessible::Slider},
        {"link", [] { return new CHyperLink; }, QAccessible::Link},
        {"label", [] { return new CLabel; }, QAccessible::StaticText},
        {"list", [] { return new CCheckListCtrl; }, QAccessible::Tree},
    };
    for (const AccessibleCase& c : cases) {
        // The unique_ptr owns the widget, so each case deletes its own before the next one is
        // built.
        std::unique_ptr<QWidget> widget(c.make());
        widget->setAccessibleName("Play");
        widget->setAccessibleDescription("Plays the file from the position");
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget.get());
        // ASSERT ends the test on a null interface instead of dereferencing it below.
        ASSERT_NE(iface, nullptr) << c.name;
        EXPECT_EQ(iface->role(), c.role) << c.name;
        EXPECT_EQ(iface->text(QAccessible::Name), "Play") << c.name;
        EXPECT_EQ(iface->text(QAccessible::Description), "Plays the file from the position")
            << c.name;
    }
}

TEST(ControlAccessibility, LinkDefaultsToItsTextAndAddress) {
    CHyperLink link;
    link.setText("How to use the software");
    link.SetURL("https://example.com/howto");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "How to use the software");
    // With no accessible name or description set, the visible text serves as the name and the
    // address as the description.
    EXPECT_EQ(iface->text(QAccessible::Description), "https://example.com/howto");
}

// An assistive tool reads the slider's value and range and sets the value,
// which moves it as a drag does (the owner hears SliderMoving and seeks).
TEST(ControlAccessibility, SliderValueCanBeReadAndSet) {
    CBitmapSlider slider;
    slider.SetRange(0, 1000);
    slider.SetPos(250);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_NE(iface, nullptr);
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 250);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 1000);
    EXPECT_EQ(iface->text(QAccessible::Value), "250");

    QSignalSpy moving(&slider, &CBitmapSlider::SliderMoving);
    // 2000 lies beyond the 0..1000 range and ends at 1000. The second argument of SliderMoving
    // carries that same clamped position.
    value->setCurrentValue(2000);
    RunPostedCalls();
    EXPECT_EQ(slider.GetPos(), 1000);
    ASSERT_EQ(moving.count(), 1);
    EXPECT_EQ(moving[0][1].toInt(), 1000);
}

}  // namespace
