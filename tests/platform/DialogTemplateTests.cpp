/*
 * Tests that build Qt dialogs from DialogSpec tables measured in dialog units and then find their
 * controls by id. DialogUnitsToPixels uses fixed base units, 7 by 14 pixels for 4 by 8 units, so
 * results do not depend on the machine's font. Edges that touch in units must still touch in
 * pixels. BuildDialog takes the spec plus a map from id to factory for Custom controls, and
 * FindControl, Control<T> and ControlId look the built widgets up afterwards. When a factory is
 * missing, BuildDialog returns false but still creates the other controls.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "QtAppEnvironment.h"

// This binary's one QApplication.
static auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

using namespace platform;

TEST(DialogUnits, ConvertsWithFixedBaseUnits) {
    struct Case {
        int x, y, w, h;
        QRect expected;
    } const cases[] = {
        {0, 0, 4, 8, QRect(0, 0, 7, 14)},          // one base unit each way
        {7, 15, 161, 16, QRect(12, 26, 282, 28)},  // 1.75 px per unit, edges rounded
        {177, 177, 0, 0, QRect(310, 310, 0, 0)},
    };
    // Both axes run at 1.75 px per unit, and each edge is rounded on its own. In the second case x
    // 7 gives 12.25, rounded to 12, and the right edge 168 gives 294, so the width is 294 - 12 =
    // 282. The y edges 15 and 31 give 26 and 54, so the height is 28.
    for (const Case& c : cases) {
        EXPECT_EQ(DialogUnitsToPixels(c.x, c.y, c.w, c.h), c.expected)
            << c.x << "," << c.y << "," << c.w << "," << c.h;
    }
}

// If each size were rounded on its own, neighbours could gain a gap or an overlap of a pixel.
// Because 1.75 repeats its fraction every four units, forty offsets meet every remainder several
// times.
TEST(DialogUnits, NeighboursThatTouchInUnitsTouchInPixels) {
    for (int x = 0; x < 40; ++x) {
        const QRect left = DialogUnitsToPixels(x, x, 3, 5);
        const QRect right = DialogUnitsToPixels(x + 3, x + 5, 4, 4);
        EXPECT_EQ(left.right() + 1, right.left()) << x;
        EXPECT_EQ(left.bottom() + 1, right.top()) << x;
    }
}

namespace {

// A distinct QWidget subclass, so Control<Marker> can tell the custom factory's widget apart from
// the built-in kinds.
class Marker : public QWidget {
public:
    using QWidget::QWidget;
};

// One control of each ControlKind in a 177 by 100 unit dialog. By the checks below, the two flags
// after the geometry are visibility and then enabled, and the last field is a style.
DialogSpec SampleDialog() {
    return DialogSpec{
        "Sample",
        "MS Shell Dlg",
        8,
        177,
        100,
        {
            {-1, ControlKind::StaticText, "Label:", 7, 2, 56, 12},
            {10, ControlKind::PushButton, "OK", 74, 80, 45, 19, true, true, style::kDefaultButton},
            {11, ControlKind::CheckBox, "Check", 7, 20, 50, 10},
            {12, ControlKind::GroupBox, "Group", 7, 30, 100, 40},
            {13, ControlKind::Edit, "text", 7, 40, 50, 14, true, false, style::kReadOnly},
            {14, ControlKind::ComboDropList, "", 73, 49, 80, 62, false, false},
            {15, ControlKind::ComboDropDown, "", 73, 60, 80, 25},
            {16, ControlKind::ProgressBar, "", 7, 70, 100, 8},
            {17, ControlKind::TabControl, "", 7, 0, 87, 18},
            {18, ControlKind::ListView, "", 7, 14, 100, 50},
            {19, ControlKind::Custom, "", 20, 20, 30, 10},
        }};
}

}  // namespace

TEST(DialogTemplate, BuildsEveryKindWithItsIdStateAndGeometry) {
    QDialog dialog;
    bool factoryCalled = false;
    // The factory map supplies the widget for Custom id 19; without it BuildDialog reports
    // failure, as the test below shows.
    const bool complete = BuildDialog(&dialog, SampleDialog(), {{19, [&](QWidget* parent) {
                                                                     factoryCalled = true;
                                                                     return new Marker(parent);
                                                                 }}});
    EXPECT_TRUE(complete);
    EXPECT_TRUE(factoryCalled);
    EXPECT_EQ(dialog.windowTitle(), "Sample");
    // 177 units times 1.75 is 309.75, which rounds to 310; 100 units times 1.75 is exactly 175.
    EXPECT_EQ(dialog.size(), QSize(310, 175));

    auto* ok = Control<QPushButton>(&dialog, 10);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), DialogUnitsToPixels(74, 80, 45, 19));

    EXPECT_NE(Control<QCheckBox>(&dialog, 11), nullptr);
    EXPECT_NE(Control<QGroupBox>(&dialog, 12), nullptr);
    auto* edit = Control<QLineEdit>(&dialog, 13);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    // Id 13's spec sets the enabled flag to false, so the edit is disabled as well as read-only.
    EXPECT_FALSE(edit->isEnabled());

    auto* dropList = Control<QComboBox>(&dialog, 14);
    ASSERT_NE(dropList, nullptr);
    EXPECT_FALSE(dropList->isEditable());
    EXPECT_TRUE(dropList->isHidden());
    EXPECT_FALSE(dropList->isEnabled());
    // The template height includes the dropped-down list; the closed box is
    // one line and keeps the template's top edge.
    EXPECT_LT(dropList->height(), DialogUnitsToPixelsY(62));
    EXPECT_EQ(dropList->y(), DialogUnitsToPixelsY(49));
    auto* dropDown = Control<QComboBox>(&dialog, 15);
    ASSERT_NE(dropDown, nullptr);
    EXPECT_TRUE(dropDown->isEditable());

    EXPECT_NE(Control<QProgressBar>(&dialog, 16), nullptr);
    EXPECT_NE(Control<QTabBar>(&dialog, 17), nullptr);
    EXPECT_NE(Control<QTreeWidget>(&dialog, 18), nullptr);
    auto* custom = Control<Marker>(&dialog, 19);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->geometry(), DialogUnitsToPixels(20, 20, 30, 10));
    // The id set by BuildDialog is also readable from the widget that the factory made.
    EXPECT_EQ(ControlId(custom), 19);
}

TEST(DialogTemplate, LookupsThatFindNothing) {
    QDialog dialog;
    BuildDialog(&dialog, SampleDialog(), {{19, [](QWidget* p) { return new Marker(p); }}});
    EXPECT_EQ(FindControl(&dialog, 999), nullptr);
    // Control<T> returns null when the id exists but its widget is of another type.
    EXPECT_EQ(Control<QLabel>(&dialog, 10), nullptr);  // 10 is a button
    EXPECT_EQ(FindControl(nullptr, 10), nullptr);
    // The dialog itself carries no control id and reports -1.
    EXPECT_EQ(ControlId(&dialog), -1);
}

TEST(DialogTemplate, MissingCustomFactoryIsReportedAndTheRestIsBuilt) {
    QDialog dialog;
    // No factory map is given, so Custom id 19 cannot be made.
    EXPECT_FALSE(BuildDialog(&dialog, SampleDialog()));
    EXPECT_EQ(FindControl(&dialog, 19), nullptr);
    EXPECT_NE(Control<QPushButton>(&dialog, 10), nullptr);
}

TEST(DialogTemplate, HiddenRowsStayHiddenWhenTheDialogIsShown) {
    QDialog dialog;
    BuildDialog(&dialog, SampleDialog(), {{19, [](QWidget* p) { return new Marker(p); }}});
    // In Qt, showing a parent also shows every child that was not hidden explicitly, so this
    // checks that id 14 was hidden explicitly.
    dialog.show();
    EXPECT_FALSE(FindControl(&dialog, 14)->isVisible());
    EXPECT_TRUE(FindControl(&dialog, 15)->isVisible());
}
