#pragma once

#include <QString>
#include <initializer_list>
#include <span>

class QWidget;

namespace platform {

// One tool tip of a window's tool tip table: the control id and its text (UTF-8).
struct ToolTipEntry {
    int id;
    const char* text;
};

// Gives each control of `parent` named in the table its tool tip. Returns the
// number of ids that were not found (0 when every row applied).
int ApplyToolTips(QWidget* parent, std::span<const ToolTipEntry> table);
int ApplyToolTips(QWidget* parent, std::initializer_list<ToolTipEntry> table);

// Sets or changes the tool tip of one control; false when the id is not found.
bool SetControlToolTip(QWidget* parent, int id, const QString& text);

}  // namespace platform
