#pragma once

#include <QWidget>

// A dotted rectangle drawn over a control while it has the keyboard focus,
// for controls whose style paints no focus of their own (the tab strip).
// It is a child of the control, takes no mouse events and follows its size.
class FocusRing : public QWidget {
public:
    // Watches `target`, which owns the ring.
    explicit FocusRing(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_target;
};
