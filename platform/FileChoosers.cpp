/*
 * File, save and folder choosers, each of which first asks an installed handler and otherwise
 * shows a QFileDialog. Each handler lives in a function-local static std::function, and the
 * Set*Handler functions replace it. ChooserAnswers installs all three handlers for its lifetime:
 * every call is recorded and answered from a queue. Filters arrive in pipe form and are converted
 * with ConvertFilterString. The save chooser keeps its default suffix and the typed name's
 * extension in step with the selected filter.
 */
#include "FileChoosers.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {
namespace {

// The handler is empty until a Set*Handler call installs one; an empty handler means the real
// chooser is shown.
OpenFilesHandler& InstalledFilesHandler() {
    static OpenFilesHandler handler;
    return handler;
}

FolderHandler& InstalledFolderHandler() {
    static FolderHandler handler;
    return handler;
}

SaveFileHandler& InstalledSaveHandler() {
    static SaveFileHandler handler;
    return handler;
}

// The first extension of a "Description (*.a *.b)" filter ("a"), empty for "*".
QString FirstSuffix(const QString& nameFilter) {
    // Example: "Images (*.png *.jpg)" gives patterns "*.png *.jpg", first "*.png" and result
    // "png"; "All (*)" gives an empty result. Without '(' the whole text is searched.
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const QString patterns = nameFilter.mid(open + 1).chopped(nameFilter.endsWith(')') ? 1 : 0);
    const QString first = patterns.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return first.startsWith(QStringLiteral("*.")) ? first.mid(2) : QString();
}

// The next queued answer; cancel when none is left.
template <class T>
std::optional<T> TakeFront(std::deque<std::optional<T>>& answers) {
    std::optional<T> answer;
    if (!answers.empty()) {
        // The front answer is moved out by swapping; a queued nullopt also reads as cancel.
        answer.swap(answers.front());
        answers.pop_front();
    }
    return answer;
}

}  // namespace

QString ConvertFilterString(const QString& pipeFilter) {
    // Example: "Text|*.txt;*.log|All|*.*|" splits into five fields, the loop takes the pairs at 0
    // and 2, and the result is "Text (*.txt *.log);;All (*)".
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Fields come in pairs (description, patterns); a trailing empty field
    // (the closing "|") or an odd description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        // An empty pair such as the one in "||" adds no filter.
        if (description.isEmpty() && patterns.isEmpty()) continue;
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QStringList> ChooseOpenFiles(QWidget* owner, const QString& filter,
                                           const QString& title, const QString& folder) {
    // The handler receives the filter in its pipe form, not converted.
    if (InstalledFilesHandler()) return InstalledFilesHandler()({owner, filter, title, folder});
    const QStringList paths =
        QFileDialog::getOpenFileNames(owner, title, folder, ConvertFilterString(filter));
    // getOpenFileNames returns an empty list on cancel, which is reported as nullopt.
    if (paths.isEmpty()) return std::nullopt;
    return paths;
}

std::optional<QString> ChooseSaveFile(QWidget* owner, const QString& filter, const QString& title,
                                      const QString& startPath) {
    if (InstalledSaveHandler()) return InstalledSaveHandler()({owner, filter, title, startPath});
    QFileDialog chooser(owner, title, startPath, ConvertFilterString(filter));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    // The lambdas capture the stack-allocated chooser by reference; it stays alive while exec
    // runs.
    const auto useSuffixOf = [&chooser](const QString& nameFilter) {
        chooser.setDefaultSuffix(FirstSuffix(nameFilter));
    };
    // Another filter chosen: a name that ends in one of the filters'
    // extensions takes the new one's, so that the name and the kind agree.
    QObject::connect(&chooser, &QFileDialog::filterSelected, &chooser,
                     [&chooser, useSuffixOf](const QString& nameFilter) {
                         useSuffixOf(nameFilter);
                         const QString suffix = FirstSuffix(nameFilter);
                         const QStringList typed = chooser.selectedFiles();
                         // Only a single typed name is renamed, and only when the new filter has
                         // an extension.
                         if (suffix.isEmpty() || typed.size() != 1) return;
                         const QFileInfo name(typed.first());
                         // The extension is swapped only if it matches some filter's extension.
                         // Example: "report.txt" becomes "report.csv" when the CSV filter is
                         // chosen, while "notes.bak" is kept as typed.
                         for (const QString& other : chooser.nameFilters()) {
                             const QString otherSuffix = FirstSuffix(other);
                             if (otherSuffix.isEmpty() ||
                                 name.suffix().compare(otherSuffix, Qt::CaseInsensitive) != 0)
                                 continue;
                             chooser.selectFile(name.completeBaseName() + '.' + suffix);
                             return;
                         }
                     });
    // The proposed name's extension picks the filter shown first.
    const QString proposed = QFileInfo(startPath).suffix();
    for (const QString& nameFilter : chooser.nameFilters()) {
        if (!proposed.isEmpty() &&
            FirstSuffix(nameFilter).compare(proposed, Qt::CaseInsensitive) == 0) {
            chooser.selectNameFilter(nameFilter);
            break;
        }
    }
    // filterSelected fires only on changes, so the default suffix for the filter shown at start is
    // set here.
    useSuffixOf(chooser.selectedNameFilter());
    // Cancel, or acceptance with nothing selected, yields nullopt.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return chooser.selectedFiles().first();
}

std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title,
                                       const QString& folder) {
    if (InstalledFolderHandler()) return InstalledFolderHandler()({owner, title, folder});
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, folder);
    // getExistingDirectory returns an empty path on cancel.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

void SetOpenFilesHandler(OpenFilesHandler handler) {
    InstalledFilesHandler() = std::move(handler);
}

void SetFolderHandler(FolderHandler handler) {
    InstalledFolderHandler() = std::move(handler);
}

void SetSaveFileHandler(SaveFileHandler handler) {
    InstalledSaveHandler() = std::move(handler);
}

ChooserAnswers::ChooserAnswers() {
    // The handlers capture this, so the destructor must clear them before the object goes away.
    SetOpenFilesHandler([this](const OpenFilesRequest& request) -> std::optional<QStringList> {
        m_fileRequests.push_back(request);
        return TakeFront(m_files);
    });
    SetFolderHandler([this](const FolderRequest& request) -> std::optional<QString> {
        m_folderRequests.push_back(request);
        return TakeFront(m_folders);
    });
    SetSaveFileHandler([this](const SaveFileRequest& request) -> std::optional<QString> {
        m_saveRequests.push_back(request);
        return TakeFront(m_saves);
    });
}

ChooserAnswers::~ChooserAnswers() {
    SetOpenFilesHandler({});
    SetFolderHandler({});
    SetSaveFileHandler({});
}

}  // namespace platform
