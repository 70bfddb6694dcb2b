/*
 * Registers one accessibility factory with Qt so the slider and the link get their own interfaces:
 * the slider wrapper reads and sets its value through the slider's position, range and value-text
 * methods, and the link wrapper adds fallbacks for its name and description.
 */
#include "ControlAccessibility.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include "CBitmapSlider.h"
#include "CHyperLink.h"

namespace {

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(CBitmapSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the value interface is answered here; every other type goes to the base, so the
        // widget keeps its standard interfaces.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return slider()->ValueText(slider()->GetPos());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return slider()->GetPos(); }
    void setCurrentValue(const QVariant& value) override { slider()->MoveTo(value.toInt()); }
    QVariant maximumValue() const override { return slider()->GetRangeMax(); }
    QVariant minimumValue() const override { return slider()->GetRangeMin(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    CBitmapSlider* slider() const { return static_cast<CBitmapSlider*>(widget()); }
};

class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(CHyperLink* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        const auto* link = static_cast<const CHyperLink*>(widget());
        const QString own = QAccessibleWidget::text(t);
        // A name or description set on the widget wins; only an empty one falls back to the link
        // text or the address.
        if (!own.isEmpty()) return own;
        if (t == QAccessible::Name) return link->text();
        if (t == QAccessible::Description) return link->GetURL();
        return own;
    }
};

// Matched by class name; returning null lets Qt look for another interface.
QAccessibleInterface* ControlFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("CBitmapSlider"))
        return new SliderAccessible(static_cast<CBitmapSlider*>(object));
    if (className == QLatin1String("CHyperLink"))
        return new LinkAccessible(static_cast<CHyperLink*>(object));
    return nullptr;
}

}  // namespace

void InstallControlAccessibility() {
    // The static initialiser runs once, even for concurrent first calls, so the factory is
    // registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(ControlFactory);
        return true;
    }();
    (void)installed;
}
