/*
 * Converts between the boxes' seconds text and whole milliseconds: parsing matches one regular
 * expression and scales the captured digits, while formatting prints the sign, whole seconds and
 * three zero-padded decimals.
 */
#include "SecondsText.h"

#include <QRegularExpression>

std::optional<int64_t> ParseSecondsMs(const QString& text) {
    static const QRegularExpression kForm(
        QStringLiteral(R"(^\s*(-?)(\d{0,9})(?:\.(\d{0,3}))?\s*$)"));
    const QRegularExpressionMatch match = kForm.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QString whole = match.captured(2);
    QString fraction = match.captured(3);
    // A point alone, or nothing at all, is no number.
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    while (fraction.size() < 3) fraction += QLatin1Char('0');
    // The fraction is padded to three digits first: "1.5" gives 1000 + 500 = 1500, and "-.25"
    // gives 0 + 250, negated to -250.
    const int64_t ms = whole.toLongLong() * 1000 + fraction.toLongLong();
    return match.captured(1).isEmpty() ? ms : -ms;
}

QString FormatSecondsMs(int64_t ms) {
    const int64_t magnitude = ms < 0 ? -ms : ms;
    return QStringLiteral("%1%2.%3")
        .arg(ms < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 1000)
        .arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}
