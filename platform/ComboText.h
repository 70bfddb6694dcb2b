#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace platform {

// Selects the first item, from the top, whose text begins with `text`,
// compared without regard to case, and returns its index. When no item
// matches the selection is left as it is and -1 is returned. The empty text
// matches the first item.
int SelectString(QComboBox* combo, const QString& text);

// Index of the first item that begins with `text` (case-insensitive), or -1.
int FindStringPrefix(const QComboBox* combo, const QString& text);

// The text of the selected item, or the empty text when nothing is selected.
QString SelectedText(const QComboBox* combo);

// Adds an item at the end, or at its sorted place (case-insensitive) when the
// combo box was built with the sorted style, and returns its index. Adding
// never selects anything: a combo box without a selection keeps none (and an
// editable one keeps its edit text).
int AddString(QComboBox* combo, const QString& text);

// Empties the combo box and adds the texts in order, leaving no selection.
void ResetContent(QComboBox* combo, const QStringList& texts = {});

}  // namespace platform
