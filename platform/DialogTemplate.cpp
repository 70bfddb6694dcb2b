/*
 * Turns dialog template rows into Qt widgets. BuildDialog sets the caption, the font and a fixed
 * size from dialog units, then BuildControls walks the rows in order, creating standard kinds
 * through CreateControl and Custom rows through the caller's factories. Every widget goes through
 * PlaceControl, which stores the row id as a dynamic property, converts the row's rectangle to
 * pixels and applies its enabled and visible state. ControlId and FindControl read that property
 * back, so lookups only find widgets that were placed.
 */
#include "DialogTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>

#include "DialogUnits.h"

namespace platform {
namespace {

// PlaceControl writes the row id under this property name, and ControlId and FindControl read it
// back, so all three must use the same name.
constexpr char kControlIdProperty[] = "zorvaniControlId";

QLabel* MakeStatic(QWidget* parent, const ControlSpec& spec) {
    auto* label = new QLabel(QString::fromUtf8(spec.text), parent);
    Qt::Alignment horizontal = Qt::AlignLeft;
    // kRight is tested after kCenter, so a row with both bits ends up right-aligned.
    if (spec.style & style::kCenter) horizontal = Qt::AlignHCenter;
    if (spec.style & style::kRight) horizontal = Qt::AlignRight;
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setWordWrap(!(spec.style & style::kNoWrap));
    // Plain text keeps template text containing '<' from being taken as rich text.
    label->setTextFormat(Qt::PlainText);
    if (spec.style & style::kSunken) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    return label;
}

QComboBox* MakeCombo(QWidget* parent, const ControlSpec& spec) {
    auto* combo = new QComboBox(parent);
    // Only ComboDropDown gets an edit field; ComboDropList offers just its list.
    combo->setEditable(spec.kind == ControlKind::ComboDropDown);
    if (spec.style & style::kSorted) {
        combo->setInsertPolicy(QComboBox::InsertAlphabetically);
    }
    return combo;
}

}  // namespace

QWidget* CreateControl(QWidget* parent, const ControlSpec& spec) {
    const QString text = QString::fromUtf8(spec.text);
    QWidget* widget = nullptr;
    switch (spec.kind) {
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, parent);
            // The masked style bit converts to true whenever kDefaultButton is set.
            button->setDefault(spec.style & style::kDefaultButton);
            widget = button;
            break;
        }
        case ControlKind::CheckBox:
            widget = new QCheckBox(text, parent);
            break;
        case ControlKind::GroupBox:
            widget = new QGroupBox(text, parent);
            break;
        case ControlKind::StaticText:
            widget = MakeStatic(parent, spec);
            break;
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(text, parent);
            edit->setReadOnly(spec.style & style::kReadOnly);
            widget = edit;
            break;
        }
        case ControlKind::ComboDropDown:
        case ControlKind::ComboDropList:
            widget = MakeCombo(parent, spec);
            break;
        case ControlKind::ListBox: {
            auto* list = new QListWidget(parent);
            list->setSortingEnabled(spec.style & style::kSorted);
            widget = list;
            break;
        }
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            // The range is fixed at 0..100, so callers set the value as a percentage.
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            widget = bar;
            break;
        }
        case ControlKind::TabControl: {
            auto* tabs = new QTabBar(parent);
            tabs->setDrawBase(false);
            tabs->setExpanding(false);
            widget = tabs;
            break;
        }
        case ControlKind::ListView: {
            auto* view = new QTreeWidget(parent);
            view->setRootIsDecorated(false);
            view->setUniformRowHeights(true);
            widget = view;
            break;
        }
        // Custom rows return before PlaceControl; BuildControls places factory widgets itself.
        case ControlKind::Custom:
            return nullptr;
    }
    PlaceControl(widget, spec);
    return widget;
}

void PlaceControl(QWidget* widget, const ControlSpec& spec) {
    if (widget == nullptr) return;
    // An id of -1 is stored like any other, so FindControl(parent, -1) finds the first row left
    // with the default id.
    widget->setProperty(kControlIdProperty, spec.id);
    // Example: x=10, y=5, w=50, h=14 gives left 18 and right 105 (width 87), top 9 and bottom 33
    // (height 24).
    QRect rect = DialogUnitsToPixels(spec.x, spec.y, spec.w, spec.h);
    if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
        // A combo box's template height includes its dropped-down list; the
        // closed box is one line high and the list shows what fits below it.
        const int boxHeight = std::min(rect.height(), combo->sizeHint().height());
        // Each list row is assumed to be the font height plus 2 pixels, and at least 1 so the
        // division below cannot be by zero.
        const int itemHeight = std::max(1, combo->fontMetrics().height() + 2);
        // Example: template height 100, closed box 24, font height 14 gives rows of 16, so
        // (100-24)/16 = 4 visible items; a template no taller than the box still shows one.
        combo->setMaxVisibleItems(std::max(1, (rect.height() - boxHeight) / itemHeight));
        rect.setHeight(boxHeight);
    }
    widget->setGeometry(rect);
    widget->setEnabled(spec.enabled);
    // setVisible(true) on a child of a hidden window only marks it to be shown
    // with the window; hidden rows stay hidden explicitly.
    widget->setVisible(spec.visible);
}

bool BuildControls(QWidget* parent, const std::vector<ControlSpec>& controls,
                   const CustomControlFactories& custom) {
    // Stays true unless a Custom row gets no widget.
    bool complete = true;
    for (const ControlSpec& spec : controls) {
        if (spec.kind != ControlKind::Custom) {
            // The result is not checked, because CreateControl returns nullptr only for Custom
            // rows.
            CreateControl(parent, spec);
            continue;
        }
        const auto factory = custom.find(spec.id);
        QWidget* widget =
            factory != custom.end() && factory->second ? factory->second(parent) : nullptr;
        if (widget == nullptr) {
            complete = false;
            continue;
        }
        // setParent hides the widget, which is why PlaceControl runs afterwards and sets the row's
        // visibility again.
        if (widget->parentWidget() != parent) widget->setParent(parent);
        PlaceControl(widget, spec);
    }
    return complete;
}

bool BuildDialog(QWidget* dialog, const DialogSpec& spec, const CustomControlFactories& custom) {
    dialog->setWindowTitle(QString::fromUtf8(spec.caption));
    QFont font(QString::fromUtf8(spec.fontFamily), spec.fontPointSize);
    // The Windows dialog faces are not installed here; fall back to the
    // desktop's sans-serif face at the same size.
    font.setStyleHint(QFont::SansSerif);
    // The font is set before the controls are built, so children inherit it and the combo box size
    // hints and font metrics in PlaceControl use it.
    dialog->setFont(font);
    const QRect client = DialogUnitsToPixels(0, 0, spec.w, spec.h);
    dialog->setFixedSize(client.size());
    return BuildControls(dialog, spec.controls, custom);
}

int ControlId(const QWidget* widget) {
    if (widget == nullptr) return -1;
    const QVariant id = widget->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

QWidget* FindControl(const QWidget* parent, int id) {
    if (parent == nullptr) return nullptr;
    // findChildren searches every descendant, not only direct children; the first match wins, so
    // duplicate ids resolve to the earliest one found.
    const auto children = parent->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QVariant value = child->property(kControlIdProperty);
        if (value.isValid() && value.toInt() == id) return child;
    }
    return nullptr;
}

}  // namespace platform
