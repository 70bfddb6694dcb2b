/*
 * Keeps what the program remembers in an INI file in the user's scope, through one QSettings
 * object. Every setter writes and syncs at once, and every getter checks what it reads: a missing,
 * unreadable or out-of-range value gives the first-start value (OutputSettings defaults, zero
 * seconds, no window geometry). Folders pass through ExpandHomeFolder before they are stored, so
 * one folder is kept in one form and the recent list can drop repeats. Each tab's output choice,
 * the cutter's fades and the joiner's crossfade use keys under their tab's group prefix.
 */
#include "AppSettings.h"

#include <QDir>
#include <cmath>

#include "OutputSettings.h"

namespace {

const char* const kOutputFolderKey = "output/folder";
const char* const kRecentFoldersKey = "output/recent";
// Each tab's choice lives in a group of its own.
const char* const kCutterGroup = "cut";
const char* const kJoinerGroup = "join";
const char* const kSplitterGroup = "split";
const char* const kWindowPositionKey = "window/position";
const char* const kWindowSizeKey = "window/size";
const char* const kWindowMaximizedKey = "window/maximized";

// Each chooser gets its own key, e.g. "add-files" becomes "choosers/add-files".
QString ChooserKey(const QString& chooser) {
    return QStringLiteral("choosers/") + chooser;
}

// A stored number inside [low, high], else `fallback` (a hand-edited or
// damaged file must not give the encoder nonsense).
int IntOr(const QSettings& settings, const QString& key, int low, int high, int fallback) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    // A stored "abc" fails toInt and gives the fallback; so does 400000 for a bit rate whose upper
    // limit is 320000.
    return ok && value >= low && value <= high ? value : fallback;
}

// Seconds stored as text with three decimals; a missing, damaged, negative
// or absurd value reads as 0 (none).
double SecondsOr0(const QSettings& settings, const QString& key) {
    bool ok = false;
    const double value = settings.value(key).toString().toDouble(&ok);
    // Rounds to milliseconds: 1.23456 becomes 1234.56, rounds to 1235 and gives 1.235. A stored
    // zero also gives 0.
    return ok && value > 0 && value < 1e7 ? std::round(value * 1000) / 1000 : 0.0;
}

QString StoredSecondsText(double seconds) {
    // NaN, infinity, zero and negative values are all written as "0.000"; 2.5 is written as
    // "2.500".
    return QString::number(seconds > 0 && std::isfinite(seconds) ? seconds : 0.0, 'f', 3);
}

}  // namespace

QString ExpandLeadingTilde(const QString& path) {
    // Only "~" alone or followed by '/' is expanded, so "~/Music" becomes the home path plus
    // "/Music" and "~user/x" stays as it is.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
        return QDir::homePath() + path.mid(1);
    }
    return path;
}

QString ExpandHomeFolder(const QString& path) {
    const QString expanded = ExpandLeadingTilde(path.trimmed());
    // An empty result is returned as it is, so callers can test it. cleanPath removes doubled and
    // trailing separators: "~/Music//x/" becomes the home path plus "/Music/x".
    return expanded.isEmpty() ? expanded : QDir::cleanPath(expanded);
}

AppSettings::AppSettings()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zorvani"),
                 QStringLiteral("Zorvani")) {}

QString AppSettings::LastFolder(const QString& chooser) const {
    return m_settings.value(ChooserKey(chooser)).toString();
}

void AppSettings::SetLastFolder(const QString& chooser, const QString& folder) {
    // Unlike SetOutputFolder, an empty folder is still stored here.
    m_settings.setValue(ChooserKey(chooser), ExpandHomeFolder(folder));
    m_settings.sync();
}

QString AppSettings::OutputFolder() const {
    return m_settings.value(kOutputFolderKey).toString();
}

void AppSettings::SetOutputFolder(const QString& folder) {
    const QString expanded = ExpandHomeFolder(folder);
    // Empty or blank input changes nothing: the earlier folder and its list stay.
    if (expanded.isEmpty()) return;
    QStringList recent = RecentOutputFolders();
    // Removing the folder before prepending keeps each entry once. A full list of 10 grows to 11
    // here and the loop below drops the oldest.
    recent.removeAll(expanded);
    recent.prepend(expanded);
    while (recent.size() > kRecentFolders) recent.removeLast();
    m_settings.setValue(kOutputFolderKey, expanded);
    m_settings.setValue(kRecentFoldersKey, recent);
    m_settings.sync();
}

QStringList AppSettings::RecentOutputFolders() const {
    QStringList recent;
    // Entries are expanded again on reading, so a hand-edited "~/x" and the expanded form of the
    // same folder collapse into one entry, and empty entries are dropped.
    for (const QString& folder : m_settings.value(kRecentFoldersKey).toStringList()) {
        const QString expanded = ExpandHomeFolder(folder);
        if (!expanded.isEmpty() && !recent.contains(expanded)) recent << expanded;
    }
    return recent.mid(0, kRecentFolders);
}

AppSettings::OutputChoice AppSettings::ReadChoice(const char* group) const {
    // A default OutputSettings carries the first-start values used as fallbacks.
    const OutputSettings firstStart;
    const QString prefix = QString::fromLatin1(group) + QLatin1Char('/');
    const auto key = [&](const char* name) { return prefix + QLatin1String(name); };
    OutputChoice choice;
    // Only a stored "false" gives up the source's own settings.
    const QVariant same = m_settings.value(key("sameAsSource"));
    // A missing key, or any text other than "false", keeps the source's settings. The bool that
    // WriteChoice stores reads back from the INI file as the text "true" or "false".
    choice.sameAsSource = !(same.isValid() && same.toString() == QLatin1String("false"));
    choice.bitRate = IntOr(m_settings, key("bitRate"), 8000, 320000, firstStart.audioBitRate);
    choice.sampleRate = IntOr(m_settings, key("sampleRate"), 8000, 48000, firstStart.sampleRate);
    choice.channels = IntOr(m_settings, key("channels"), 1, 2, firstStart.channels);
    return choice;
}

void AppSettings::WriteChoice(const char* group, const OutputChoice& choice) {
    // Inside the group the bare names give the same "group/name" keys that ReadChoice builds with
    // its prefix.
    m_settings.beginGroup(QString::fromLatin1(group));
    m_settings.setValue("sameAsSource", choice.sameAsSource);
    m_settings.setValue("bitRate", choice.bitRate);
    m_settings.setValue("sampleRate", choice.sampleRate);
    m_settings.setValue("channels", choice.channels);
    m_settings.endGroup();
    m_settings.sync();
}

AppSettings::OutputChoice AppSettings::CutterChoice() const {
    return ReadChoice(kCutterGroup);
}

void AppSettings::SetCutterChoice(const OutputChoice& choice) {
    WriteChoice(kCutterGroup, choice);
}

AppSettings::OutputChoice AppSettings::JoinerChoice() const {
    return ReadChoice(kJoinerGroup);
}

void AppSettings::SetJoinerChoice(const OutputChoice& choice) {
    WriteChoice(kJoinerGroup, choice);
}

AppSettings::OutputChoice AppSettings::SplitterChoice() const {
    return ReadChoice(kSplitterGroup);
}

void AppSettings::SetSplitterChoice(const OutputChoice& choice) {
    WriteChoice(kSplitterGroup, choice);
}

FadeSeconds AppSettings::CutterFades() const {
    const QString prefix = QString::fromLatin1(kCutterGroup) + QLatin1Char('/');
    FadeSeconds fades;
    fades.in = SecondsOr0(m_settings, prefix + QLatin1String("fadeIn"));
    fades.out = SecondsOr0(m_settings, prefix + QLatin1String("fadeOut"));
    // Only a stored "linear" gives up the equal-power default.
    fades.curve =
        m_settings.value(prefix + QLatin1String("fadeCurve")).toString() == QLatin1String("linear")
            ? FadeCurve::Linear
            : FadeCurve::Cosine;
    // Only a stored "true" turns the guard on; a missing or damaged value leaves it off.
    fades.clickGuard =
        m_settings.value(prefix + QLatin1String("clickGuard")).toString() == QLatin1String("true");
    return fades;
}

void AppSettings::SetCutterFades(const FadeSeconds& fades) {
    m_settings.beginGroup(QString::fromLatin1(kCutterGroup));
    m_settings.setValue("fadeIn", StoredSecondsText(fades.in));
    m_settings.setValue("fadeOut", StoredSecondsText(fades.out));
    // The curve is stored as text and matched against "linear" on reading.
    m_settings.setValue("fadeCurve", fades.curve == FadeCurve::Linear ? "linear" : "cosine");
    m_settings.setValue("clickGuard", fades.clickGuard);
    m_settings.endGroup();
    m_settings.sync();
}

double AppSettings::JoinerCrossfade() const {
    return SecondsOr0(m_settings, QString::fromLatin1(kJoinerGroup) + QLatin1String("/crossfade"));
}

void AppSettings::SetJoinerCrossfade(double seconds) {
    m_settings.setValue(QString::fromLatin1(kJoinerGroup) + QLatin1String("/crossfade"),
                        StoredSecondsText(seconds));
    m_settings.sync();
}

std::optional<QPoint> AppSettings::WindowPosition() const {
    const QVariant value = m_settings.value(kWindowPositionKey);
    // A missing key gives an invalid variant and so no position.
    if (!value.isValid() || !value.canConvert<QPoint>()) return std::nullopt;
    return value.toPoint();
}

void AppSettings::SetWindowPosition(const QPoint& position) {
    m_settings.setValue(kWindowPositionKey, position);
    m_settings.sync();
}

std::optional<QSize> AppSettings::WindowSize() const {
    // A missing key converts to a default QSize, which is invalid and gives no size.
    const QSize size = m_settings.value(kWindowSizeKey).toSize();
    // A damaged value, or one no screen could show, is not used.
    if (!size.isValid() || size.width() > 20000 || size.height() > 20000) return std::nullopt;
    return size;
}

bool AppSettings::WindowMaximized() const {
    return m_settings.value(kWindowMaximizedKey).toBool();
}

void AppSettings::SetWindowSize(const QSize& size, bool maximized) {
    // Size and maximized state are written together, so they always belong to the same moment.
    m_settings.setValue(kWindowSizeKey, size);
    m_settings.setValue(kWindowMaximizedKey, maximized);
    m_settings.sync();
}
