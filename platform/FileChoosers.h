#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace platform {

// Turns a filter in the "Description|*.a;*.b|Other|*.c|" form into the
// "Description (*.a *.b);;Other (*.c)" form of QFileDialog. "*.*" becomes "*"
// so that it also matches names without an extension.
QString ConvertFilterString(const QString& pipeFilter);

// Multi-selection open-file chooser, opening in `folder` (the working folder
// when empty). `filter` is in the "Description|patterns|" form. Returns the
// chosen paths in the chooser's order, or nothing when the user cancels.
std::optional<QStringList> ChooseOpenFiles(QWidget* owner, const QString& filter,
                                           const QString& title = {}, const QString& folder = {});

// Save-file chooser, opening on `startPath` (a folder and a proposed name).
// A name typed without an extension gets the chosen filter's first one. It
// does not ask before a name that exists: the caller publishes under a free
// name and never overwrites. Returns the path, or nothing when the user
// cancels.
std::optional<QString> ChooseSaveFile(QWidget* owner, const QString& filter, const QString& title,
                                      const QString& startPath);

// Folder browser, opening in `folder` (the working folder when empty).
// Returns the chosen folder's path, or nothing when the user cancels.
std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title,
                                       const QString& folder = {});

// Test seams: while a handler is installed the real chooser is not shown and
// the handler answers. An empty handler restores the real chooser.
struct OpenFilesRequest {
    QWidget* owner = nullptr;
    QString filter;  // as the caller gave it
    QString title;
    QString folder;  // where the chooser opens
};
struct SaveFileRequest {
    QWidget* owner = nullptr;
    QString filter;  // as the caller gave it
    QString title;
    QString startPath;  // the folder and name the chooser proposes
};
struct FolderRequest {
    QWidget* owner = nullptr;
    QString title;
    QString folder;  // where the chooser opens
};
using OpenFilesHandler = std::function<std::optional<QStringList>(const OpenFilesRequest&)>;
using FolderHandler = std::function<std::optional<QString>(const FolderRequest&)>;
using SaveFileHandler = std::function<std::optional<QString>(const SaveFileRequest&)>;
void SetOpenFilesHandler(OpenFilesHandler handler);
void SetSaveFileHandler(SaveFileHandler handler);
void SetFolderHandler(FolderHandler handler);

// Installs every handler for its lifetime. Each call is recorded and takes the
// next queued answer; with no answer left it cancels.
class ChooserAnswers {
public:
    ChooserAnswers();
    ~ChooserAnswers();
    ChooserAnswers(const ChooserAnswers&) = delete;
    ChooserAnswers& operator=(const ChooserAnswers&) = delete;

    void QueueFiles(std::optional<QStringList> answer) { m_files.push_back(std::move(answer)); }
    void QueueFolder(std::optional<QString> answer) { m_folders.push_back(std::move(answer)); }
    void QueueSave(std::optional<QString> answer) { m_saves.push_back(std::move(answer)); }

    const std::vector<OpenFilesRequest>& fileRequests() const { return m_fileRequests; }
    const std::vector<FolderRequest>& folderRequests() const { return m_folderRequests; }
    const std::vector<SaveFileRequest>& saveRequests() const { return m_saveRequests; }

private:
    std::deque<std::optional<QStringList>> m_files;
    std::deque<std::optional<QString>> m_folders;
    std::vector<OpenFilesRequest> m_fileRequests;
    std::vector<FolderRequest> m_folderRequests;
    std::deque<std::optional<QString>> m_saves;
    std::vector<SaveFileRequest> m_saveRequests;
};

}  // namespace platform
