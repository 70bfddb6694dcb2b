/*
 * Checks the check box in the header of a check list. InitHeaderCheck sets the box up, and a click
 * on the first header section checks or clears every row. Single row changes, added rows and
 * removed rows keep the box in step with whether all rows are checked. MakeList builds a shown
 * list, ClickHeaderSection clicks the middle of a section, and RowImages collects each row's check
 * image. The header image is kCheckImageNone before setup. In these tests rows read 1 when
 * unchecked and 2 when checked.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "CCheckListCtrl.h"

namespace {

// A shown list with three columns and `rows` unchecked rows, header box ready.
std::unique_ptr<CCheckListCtrl> MakeList(int rows) {
    auto list = std::make_unique<CCheckListCtrl>();
    list->setHeaderLabels({"Source File", "Duration", "Status"});
    // Fixed widths for the first two sections give each section a known place to click.
    list->resize(400, 200);
    list->header()->resizeSection(0, 150);
    list->header()->resizeSection(1, 100);
    for (int row = 0; row < rows; ++row) {
        auto* item = new QTreeWidgetItem(list.get(), {QString("song%1.mp3").arg(row), "", ""});
        item->setCheckState(0, Qt::Unchecked);
    }
    list->InitHeaderCheck();
    list->show();
    // Waits until the window is on screen so that mouse clicks reach the header.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    return list;
}

void ClickHeaderSection(CCheckListCtrl& list, int section) {
    QHeaderView* header = list.header();
    // The point is the middle of the section across and of the header down, in the header
    // viewport's coordinates.
    const QPoint point(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

std::vector<int> RowImages(const CCheckListCtrl& list) {
    std::vector<int> images;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        images.push_back(list.GetCheckImage(row));
    }
    return images;
}

TEST(CheckListCtrl, HeaderBoxStartsUncheckedWithItsImage) {
    auto list = MakeList(2);
    EXPECT_TRUE(list->IsHeaderCheckReady());
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageUnchecked);
    // Magenta is see-through; the box itself is opaque.
    const QImage icon =
        list->headerItem()->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(16, 16));
    // At row 7, column 0 of the icon is fully transparent, while columns 1 and 7, inside the box,
    // are opaque.
    EXPECT_EQ(qAlpha(icon.pixel(0, 7)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(1, 7)), 255);
    EXPECT_EQ(qAlpha(icon.pixel(7, 7)), 255);
    EXPECT_TRUE(list->InitHeaderCheck()) << "a second call changes nothing";
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageUnchecked);
}

TEST(CheckListCtrl, HeaderClickWithNoRowsStillFlipsTheHeader) {
    auto list = MakeList(0);
    ClickHeaderSection(*list, 0);
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageChecked);
    ClickHeaderSection(*list, 0);
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageUnchecked);
}

TEST(CheckListCtrl, HeaderClickChecksAndClearsEveryRow) {
    auto list = MakeList(3);
    list->SetCheck(1, true);
    ClickHeaderSection(*list, 0);
    // Row 1 was already checked, yet the click checks all three rows because the header box was
    // unchecked.
    EXPECT_EQ(RowImages(*list), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageChecked);
    ClickHeaderSection(*list, 0);
    EXPECT_EQ(RowImages(*list), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageUnchecked);
}

TEST(CheckListCtrl, HeaderFollowsSingleRowChanges) {
    auto list = MakeList(3);
    ClickHeaderSection(*list, 0);
    ASSERT_EQ(list->GetHeaderCheckImage(), kCheckImageChecked);

    // Unchecking one row clears the header box, and checking it again sets the box again.
    list->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageUnchecked);
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageChecked);

    // A row without a check box counts as checked.
    new QTreeWidgetItem(list.get(), {"no box"});
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageChecked);

    // Removing the last unchecked row leaves every row checked.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    ASSERT_EQ(list->GetHeaderCheckImage(), kCheckImageUnchecked);
    delete list->takeTopLevelItem(0);
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageChecked);
}

TEST(CheckListCtrl, OtherHeaderItemsDoNothing) {
    auto list = MakeList(2);
    ClickHeaderSection(*list, 1);
    ClickHeaderSection(*list, 2);
    EXPECT_EQ(RowImages(*list), (std::vector<int>{1, 1}));
    EXPECT_EQ(list->GetHeaderCheckImage(), kCheckImageUnchecked);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "song0.mp3") << "no sorting";
}

// InitHeaderCheck is never called, so checking a row sets no header image and no header icon.
TEST(CheckListCtrl, ItemChangesBeforeInitLeaveTheHeaderAlone) {
    CCheckListCtrl list;
    list.setHeaderLabels({"Source File"});
    auto* item = new QTreeWidgetItem(&list, {"a"});
    item->setCheckState(0, Qt::Checked);
    EXPECT_EQ(list.GetHeaderCheckImage(), kCheckImageNone);
    EXPECT_TRUE(list.headerItem()->icon(0).isNull());
}

}  // namespace
