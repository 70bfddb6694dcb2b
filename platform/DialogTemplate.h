#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <vector>

namespace platform {

// The standard control kinds a dialog template can hold, and a slot for a
// custom widget created by a factory (see BuildControls).
enum class ControlKind {
    PushButton,     // QPushButton
    CheckBox,       // QCheckBox
    GroupBox,       // QGroupBox, a frame with a title
    StaticText,     // QLabel, top-left aligned, wrapping like a plain static text
    Edit,           // QLineEdit
    ComboDropDown,  // editable QComboBox; h is the height with the list dropped down
    ComboDropList,  // non-editable QComboBox; h as above
    ListBox,        // QListWidget
    ProgressBar,    // QProgressBar, 0..100, no text
    TabControl,     // QTabBar; the caller adds the tabs
    ListView,       // QTreeWidget in report form (no root decoration)
    Custom,         // created by the factory registered for the row's id
};

// Style bits of a control row.
namespace style {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kDefaultButton = 1u << 0;  // the button Enter would press
inline constexpr unsigned kSorted = 1u << 1;         // combo box or list box keeps items sorted
inline constexpr unsigned kCenter = 1u << 2;         // static text centred
inline constexpr unsigned kRight = 1u << 3;          // static text right-aligned
inline constexpr unsigned kSunken = 1u << 4;         // static text with a sunken frame
inline constexpr unsigned kReadOnly = 1u << 5;       // edit field
inline constexpr unsigned kNoWrap = 1u << 6;         // static text on one line
}  // namespace style

// One control of a dialog template. Positions are in dialog units (see
// DialogUnits.h); the id -1 is shared by controls nobody looks up. Texts are
// UTF-8.
struct ControlSpec {
    int id = -1;
    ControlKind kind = ControlKind::StaticText;
    const char* text = "";
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool visible = true;
    bool enabled = true;
    unsigned style = style::kNone;
};

// A dialog: caption, font, client size in dialog units and the controls in
// creation order (which is also the tab order and the stacking order: later
// rows lie above earlier ones).
struct DialogSpec {
    const char* caption = "";
    const char* fontFamily = "";
    int fontPointSize = 8;
    int w = 0;
    int h = 0;
    std::vector<ControlSpec> controls;
};

using CustomControlFactory = std::function<QWidget*(QWidget* parent)>;
using CustomControlFactories = std::map<int, CustomControlFactory>;

// Creates the widget of one row as a child of `parent` and places it; nullptr
// for a Custom row (custom widgets come from a factory).
QWidget* CreateControl(QWidget* parent, const ControlSpec& spec);

// Gives an existing widget the id, geometry, visibility and enabled state of a
// row. Used for custom widgets and by CreateControl itself.
void PlaceControl(QWidget* widget, const ControlSpec& spec);

// Creates every row in order. A Custom row takes its widget from the factory
// registered for its id; returns false when such a factory is missing or
// returns nullptr (the row is then left out, the others are built).
bool BuildControls(QWidget* parent, const std::vector<ControlSpec>& controls,
                   const CustomControlFactories& custom = {});

// Sets the caption, the font and the fixed client size, then builds the
// controls. Same result as BuildControls.
bool BuildDialog(QWidget* dialog, const DialogSpec& spec,
                 const CustomControlFactories& custom = {});

// The control id a widget was placed with, or -1.
int ControlId(const QWidget* widget);

// The first descendant of `parent` placed with `id` (creation order), or nullptr.
QWidget* FindControl(const QWidget* parent, int id);

// FindControl cast to the expected class; nullptr when missing or of another class.
template <class T>
T* Control(const QWidget* parent, int id) {
    return dynamic_cast<T*>(FindControl(parent, id));
}

}  // namespace platform
