#pragma once

#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "GainEnvelope.h"

// What the program remembers between runs, in the user's configuration
// folder ($XDG_CONFIG_HOME/Zorvani/Zorvani.ini, ~/.config when unset):
// the last folder of each file chooser, the output folder and the folders
// used before it, the cutter's and the joiner's output choices, the cutter's
// fades, the joiner's crossfade and the window's position and size. With nothing
// saved every getter gives what the program uses on a first start. Values
// are written at once; another AppSettings object (or the next run) reads
// them back.
class AppSettings {
public:
    AppSettings();

    // Names of the choosers whose folder is remembered.
    static constexpr const char* kAddFilesChooser = "add-files";
    static constexpr const char* kOutputFolderChooser = "output-folder";

    // The folder a chooser showed last; empty when it never ran.
    QString LastFolder(const QString& chooser) const;
    void SetLastFolder(const QString& chooser, const QString& folder);

    // The output folder; empty when none was saved (the program then uses
    // its default: the Music folder, else home).
    QString OutputFolder() const;
    // Saves it and puts it first in the recent list. A leading "~" stands
    // for the home folder.
    void SetOutputFolder(const QString& folder);
    // Output folders used before, most recent first, each once, at most kRecentFolders.
    QStringList RecentOutputFolders() const;
    static constexpr int kRecentFolders = 10;

    // One tab's output choice: keep the source's own settings ("Same as
    // source", "Same as the files"), or the settings last chosen in the
    // Setting dialog. A first start keeps the source's own and has 128
    // kbit/s, 44100 Hz, two channels as its chosen settings; so does a
    // damaged value.
    struct OutputChoice {
        bool sameAsSource = true;
        int bitRate = 0;     // bit/s
        int sampleRate = 0;  // Hz
        int channels = 0;
        bool operator==(const OutputChoice&) const = default;
    };
    // The cutter's, the joiner's and the splitter's choices, each kept apart
    // from the others.
    OutputChoice CutterChoice() const;
    void SetCutterChoice(const OutputChoice& choice);
    OutputChoice JoinerChoice() const;
    void SetJoinerChoice(const OutputChoice& choice);
    OutputChoice SplitterChoice() const;
    void SetSplitterChoice(const OutputChoice& choice);

    // The cutter's fades and the joiner's crossfade, in seconds (rounded to
    // milliseconds). A first start, or a damaged or negative value, has no
    // fades (cosine curve, no click guard) and no crossfade.
    FadeSeconds CutterFades() const;
    void SetCutterFades(const FadeSeconds& fades);
    double JoinerCrossfade() const;
    void SetJoinerCrossfade(double seconds);

    // Top-left corner of the main window; none on a first start.
    std::optional<QPoint> WindowPosition() const;
    void SetWindowPosition(const QPoint& position);
    // The main window's size when not maximized, and whether it was
    // maximized; none (false) on a first start.
    std::optional<QSize> WindowSize() const;
    bool WindowMaximized() const;
    void SetWindowSize(const QSize& size, bool maximized);

    // Where the settings live.
    QString FileName() const { return m_settings.fileName(); }

private:
    OutputChoice ReadChoice(const char* group) const;
    void WriteChoice(const char* group, const OutputChoice& choice);

    mutable QSettings m_settings;
};

// `path` with a leading "~" (alone or before a '/') replaced by the home
// folder, as a shell reads it; the rest is left as it is.
QString ExpandLeadingTilde(const QString& path);
// The same, trimmed and cleaned of doubled and trailing separators: the form
// in which folders are remembered.
QString ExpandHomeFolder(const QString& path);
