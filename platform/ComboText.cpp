/*
 * Wraps QComboBox for text lookup and selection. FindStringPrefix and SelectString find the first
 * item that starts with the text, ignoring case. AddString inserts in alphabetical place when the
 * box sorts, without selecting an item in a box that had no selection. A null combo gives -1, an
 * empty string or nothing.
 */
#include "ComboText.h"

#include <QComboBox>
#include <QStringList>

namespace platform {

int FindStringPrefix(const QComboBox* combo, const QString& text) {
    if (combo == nullptr) return -1;
    for (int i = 0; i < combo->count(); ++i) {
        // An empty `text` matches the first item.
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

int SelectString(QComboBox* combo, const QString& text) {
    const int index = FindStringPrefix(combo, text);
    // A null combo gives -1 from FindStringPrefix, so it is never dereferenced here.
    if (index >= 0) combo->setCurrentIndex(index);
    return index;
}

QString SelectedText(const QComboBox* combo) {
    if (combo == nullptr || combo->currentIndex() < 0) return QString();
    return combo->itemText(combo->currentIndex());
}

int AddString(QComboBox* combo, const QString& text) {
    if (combo == nullptr) return -1;
    int index = combo->count();
    if (combo->insertPolicy() == QComboBox::InsertAlphabetically) {
        index = 0;
        // Goes past equal texts as well, so equal items keep the order they were added in; items
        // "a" and "c" take "B" at index 1.
        while (index < combo->count() &&
               QString::compare(combo->itemText(index), text, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    // QComboBox selects the first item put into an empty box; a list that
    // had no selection keeps none.
    const bool hadSelection = combo->currentIndex() >= 0;
    // The edit text is saved so it can be put back after setCurrentIndex(-1).
    const QString editText = combo->isEditable() ? combo->currentText() : QString();
    combo->insertItem(index, text);
    if (!hadSelection) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) combo->setEditText(editText);
    }
    return index;
}

void ResetContent(QComboBox* combo, const QStringList& texts) {
    if (combo == nullptr) return;
    combo->clear();
    combo->addItems(texts);
    // addItems selects the first item of an empty box; the reset leaves none selected.
    combo->setCurrentIndex(-1);
}

}  // namespace platform
