#include "OutputChoiceBox.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

OutputChoiceBox::OutputChoiceBox(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    // Both options in view at once: the user sees there is a choice.
    m_same = new QRadioButton(this);
    m_chosen = new QRadioButton(QStringLiteral("Chosen settings"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(m_same);
    group->addButton(m_chosen);
    // The column beside the command is narrow: the options and the line
    // under them are set a little smaller than the window's text.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    for (QRadioButton* option : {m_same, m_chosen}) {
        option->setFont(small);
        layout->addWidget(option);
    }

    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_summary->setAccessibleName(QStringLiteral("What the output will be"));
    m_summary->setFont(small);
    layout->addWidget(m_summary, 1);

    m_settingsButton = new QPushButton(QStringLiteral("Settings..."), this);
    m_settingsButton->setAccessibleName(QStringLiteral("Choose output settings"));
    m_settingsButton->setAutoDefault(false);
    layout->addWidget(m_settingsButton);

    // Only the user's pick (a click, Enter, or an arrow key moving between
    // the options) is a preference; what the box shows of an offer is not.
    for (QRadioButton* option : {m_same, m_chosen}) {
        connect(option, &QRadioButton::toggled, this, [this, option](bool checked) {
            const bool same = option == m_same;
            if (!checked || m_showing || same == m_prefersSame) return;
            m_prefersSame = same;
            Show();
            emit preferenceChanged(same);
        });
    }
    connect(m_settingsButton, &QPushButton::clicked, this, &OutputChoiceBox::settingsRequested);
    Show();
}

void OutputChoiceBox::SetSameName(const QString& name) {
    m_same->setText(name);
    m_same->setAccessibleName(name);
}

void OutputChoiceBox::SetSameSummary(const QString& text) {
    m_sameSummary = text;
    Show();
}

void OutputChoiceBox::SetChosenSummary(const QString& text) {
    m_chosenSummary = text;
    Show();
}

void OutputChoiceBox::SetSameOffered(bool offered, const QString& whyNot) {
    m_sameOffered = offered;
    m_whyNot = offered ? QString() : whyNot;
    Show();
}

void OutputChoiceBox::SetPrefersSame(bool same) {
    m_prefersSame = same;
    Show();
}

void OutputChoiceBox::Show() {
    // An option that cannot be used stays in view, greyed, so the user sees
    // that it exists and (in its tool tip) why it is not offered now.
    m_same->setEnabled(m_sameOffered);
    m_same->setToolTip(m_whyNot);
    m_showing = true;
    (usesSame() ? m_same : m_chosen)->setChecked(true);
    m_showing = false;
    m_summary->setText(usesSame() ? m_sameSummary : m_chosenSummary);
    m_summary->setToolTip(m_whyNot.isEmpty() ? QString() : m_whyNot);
    m_chosen->setToolTip(m_chosenSummary);
    m_same->setAccessibleDescription(m_whyNot.isEmpty() ? m_sameSummary : m_whyNot);
    m_chosen->setAccessibleDescription(m_chosenSummary);
}
