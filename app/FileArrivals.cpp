// Files dragged onto the window or named on the command line: the cutter
// takes the first good one of them (each is tried, so a refused first file
// does not lose the rest), the joiner adds them all in their order, both
// through Add's background path. A cue sheet alone opens the splitter on the
// recording it names.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTabBar>
#include <QUrl>

#include "KelvaroDlg.h"

namespace {

// The local files a drag carries, in its order.
QStringList DroppedFiles(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    return paths;
}

bool IsOneCueSheet(const QStringList& paths) {
    return paths.size() == 1 && paths.first().endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive);
}

}  // namespace

void CKelvaroDlg::AddStartFiles(const QStringList& paths, bool join) {
    // A cue sheet opens the splitter on the recording it names.
    if (!join && IsOneCueSheet(paths)) {
        OpenCueSheet(paths.first());
        return;
    }
    m_tab->setCurrentIndex(join ? kJoinerTab : kCutterTab);
    AddPaths(paths, true);
}

void CKelvaroDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!isLoading() && !m_monitor.running() && !DroppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CKelvaroDlg::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedFiles(event->mimeData());
    if (paths.isEmpty() || isLoading() || m_monitor.running()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (IsOneCueSheet(paths)) {
        OpenCueSheet(paths.first());
        return;
    }
    AddPaths(paths, true);
}
