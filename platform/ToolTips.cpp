/*
 * Sets tool tips on a window's controls, found by id through FindControl. A table run counts the
 * rows whose id finds no control and goes on with the rest.
 */
#include "ToolTips.h"

#include <QWidget>

#include "DialogTemplate.h"

namespace platform {

bool SetControlToolTip(QWidget* parent, int id, const QString& text) {
    QWidget* control = FindControl(parent, id);
    if (control == nullptr) return false;
    control->setToolTip(text);
    return true;
}

int ApplyToolTips(QWidget* parent, std::span<const ToolTipEntry> table) {
    int missing = 0;
    for (const ToolTipEntry& entry : table) {
        if (!SetControlToolTip(parent, entry.id, QString::fromUtf8(entry.text))) ++missing;
    }
    return missing;
}

int ApplyToolTips(QWidget* parent, std::initializer_list<ToolTipEntry> table) {
    // The list's array lives until this call returns, so viewing it as a span is valid for the
    // whole loop.
    return ApplyToolTips(parent, std::span<const ToolTipEntry>(table.begin(), table.size()));
}

}  // namespace platform
