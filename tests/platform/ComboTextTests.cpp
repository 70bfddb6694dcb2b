/*
 * Tests for the combo-box helpers SelectString, SelectedText, AddString and ResetContent, each
 * case on a fresh QComboBox so no selection or insert policy carries over. SelectString should
 * pick the first item that the text begins, ignoring case, and leave the selection alone when
 * nothing matches. AddString should honour alphabetical insertion, keep duplicates as separate
 * items and never create a selection by itself.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "ComboText.h"
#include "QStringPrinter.h"

using namespace platform;

TEST(ComboText, SelectStringTakesTheFirstCaseInsensitivePrefixMatch) {
    struct Case {
        const char* text;
        // -1 means no item is selected before SelectString runs.
        int start;     // selection before the call
        int expected;  // selection after it
    } const cases[] = {
        {"128 kbps", -1, 1},  {"2 channel STEREO", -1, 3},  // case is ignored
        {"2 Channel", -1, 3},                    // a prefix selects the first item it begins
        {"", 2, 0},                              // the empty text is a prefix of every item
        {"5.1", 1, 1},                           // no match: selection unchanged
        {"5.1", -1, -1},      {"kbps", -1, -1},  // the text must start the item
    };
    for (const Case& c : cases) {
        QComboBox combo;
        combo.addItems(
            {"64 kbps", "128 kbps", "1 Channel Mono", "2 Channel Stereo", "2 Channel Stereo copy"});
        // Setting the start index clears or fixes whatever selection adding the items left behind.
        combo.setCurrentIndex(c.start);
        SelectString(&combo, c.text);
        EXPECT_EQ(combo.currentIndex(), c.expected) << c.text;
    }
}

TEST(ComboText, SelectedTextIsEmptyWithoutSelection) {
    QComboBox combo;
    EXPECT_EQ(SelectedText(&combo), QString());
    combo.addItems({"a", "b"});
    combo.setCurrentIndex(-1);
    EXPECT_EQ(SelectedText(&combo), QString());
    combo.setCurrentIndex(1);
    EXPECT_EQ(SelectedText(&combo), "b");
}

TEST(ComboText, AddStringKeepsSortedCombosSortedAndDuplicates) {
    QComboBox sorted;
    sorted.setInsertPolicy(QComboBox::InsertAlphabetically);
    // The second "/tmp/b" is kept as its own item rather than merged with the first.
    for (const char* text : {"/tmp/b", "/tmp/A", "/tmp/c", "/tmp/b"}) AddString(&sorted, text);
    QStringList items;
    for (int i = 0; i < sorted.count(); ++i) items << sorted.itemText(i);
    EXPECT_EQ(items, QStringList({"/tmp/A", "/tmp/b", "/tmp/b", "/tmp/c"}));

    QComboBox plain;
    AddString(&plain, "z");
    // Without the alphabetical policy the item goes at the end: "a" lands at index 1 after "z",
    // and AddString returns that index.
    EXPECT_EQ(AddString(&plain, "a"), 1);
}

TEST(ComboText, AddingToAnEmptyComboSelectsNothing) {
    QComboBox list;
    AddString(&list, "first");
    AddString(&list, "second");
    // Adding to an empty list combo still leaves currentIndex at -1.
    EXPECT_EQ(list.currentIndex(), -1);

    QComboBox editable;
    editable.setEditable(true);
    editable.setEditText("/typed/folder");
    AddString(&editable, "/other");
    EXPECT_EQ(editable.currentIndex(), -1);
    EXPECT_EQ(editable.currentText(), "/typed/folder");

    QComboBox selected;
    AddString(&selected, "b");
    selected.setCurrentIndex(0);
    selected.setInsertPolicy(QComboBox::InsertAlphabetically);
    AddString(&selected, "a");  // inserted before the selection, which follows its item
    EXPECT_EQ(SelectedText(&selected), "b");

    // ResetContent replaces every item and clears the selection.
    ResetContent(&selected, {"x", "y"});
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.currentIndex(), -1);
}
