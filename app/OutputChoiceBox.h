#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

// One tab's output choice, shown beside its command: two options, the
// source's own settings ("Same as source") or the settings chosen in the
// Setting dialog, a line that says what the choice gives, and "Settings..."
// that opens the dialog for this tab.
//
// The box keeps the user's preference apart from what is offered: while the
// source's own settings cannot be kept (the owner says why), the chosen
// settings are used and shown, and the preference comes back once they can.
class OutputChoiceBox : public QWidget {
    Q_OBJECT

public:
    explicit OutputChoiceBox(QWidget* parent = nullptr);

    // The first option's name, e.g. "Same as source".
    void SetSameName(const QString& name);
    // What each option gives, for the line under the options.
    void SetSameSummary(const QString& text);
    void SetChosenSummary(const QString& text);
    // Whether the source's own settings can be kept; `whyNot` tells the user
    // why not (in the tool tip).
    void SetSameOffered(bool offered, const QString& whyNot = QString());
    // The preference, as the user last picked it (or as remembered).
    void SetPrefersSame(bool same);
    bool prefersSame() const { return m_prefersSame; }
    bool sameOffered() const { return m_sameOffered; }
    // What a job uses now: the source's own settings when offered and preferred.
    bool usesSame() const { return m_sameOffered && m_prefersSame; }

    QRadioButton* sameOption() const { return m_same; }
    QRadioButton* chosenOption() const { return m_chosen; }
    QPushButton* settingsButton() const { return m_settingsButton; }
    QLabel* summary() const { return m_summary; }

signals:
    // The user picked the other option.
    void preferenceChanged(bool same);
    // "Settings..." was pressed.
    void settingsRequested();

private:
    void Show();

    QRadioButton* m_same = nullptr;
    QRadioButton* m_chosen = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_settingsButton = nullptr;
    QString m_sameSummary;
    QString m_chosenSummary;
    QString m_whyNot;
    bool m_prefersSame = true;
    bool m_sameOffered = true;
    // Set while Show() checks an option: that is no pick of the user's.
    bool m_showing = false;
};
