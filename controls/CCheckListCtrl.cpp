/*
 * Shows a tree widget as a checkable list whose first header section carries a check box image for
 * all rows. The header's section-0 clicks reach ToggleAllRows through CCheckHeadCtrl, but only
 * after InitHeaderCheck has built the images. Model signals and selection changes call
 * RecomputeHeaderCheck, which keeps the header image in step with the rows. The header image index
 * is stored on header item 0 under a custom role. Rows hold their state as the column-0 check
 * state.
 */
#include "CCheckListCtrl.h"

#include <QImage>
#include <QPixmap>

#include "Resources.h"
#include "TransparentColour.h"

namespace {

// The header's image index lives with header item 0, like its title.
constexpr int kHeaderImageRole = Qt::UserRole + 0x292;

// An invalid variant means the row has no check box at all, so it maps to the "none" image rather
// than unchecked.
int ImageFromCheckState(const QVariant& state) {
    if (!state.isValid()) {
        return kCheckImageNone;
    }
    switch (state.value<Qt::CheckState>()) {
        case Qt::Unchecked:
            return kCheckImageUnchecked;
        case Qt::Checked:
            return kCheckImageChecked;
        default:
            return 3;
    }
}

}  // namespace

CCheckHeadCtrl::CCheckHeadCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    connect(this, &QHeaderView::sectionClicked, this, &CCheckHeadCtrl::OnSectionClicked);
}

CCheckHeadCtrl::~CCheckHeadCtrl() = default;

void CCheckHeadCtrl::OnSectionClicked(int section) {
    auto* list = qobject_cast<CCheckListCtrl*>(parentWidget());
    // Section 0 only, and only once InitHeaderCheck has run, so an uninitialised header never
    // flips every row.
    if (section == 0 && list != nullptr && list->IsHeaderCheckReady()) {
        list->ToggleAllRows();
    }
}

CCheckListCtrl::CCheckListCtrl(QWidget* parent) : QTreeWidget(parent) {
    m_checkHeader = new CCheckHeadCtrl(this);
    setHeader(m_checkHeader);
    setRootIsDecorated(false);
    // Sorting stays off: header clicks belong to the header box. (Switching
    // sorting off also makes the header unclickable, so clicks are switched
    // back on after it.)
    setSortingEnabled(false);
    m_checkHeader->setSectionsClickable(true);
    setAllColumnsShowFocus(true);
    setUniformRowHeights(true);

    QAbstractItemModel* rows = model();
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // An empty role list means every role may have changed, so it is treated like a
                // check-state change.
                if (roles.isEmpty() || roles.contains(Qt::CheckStateRole)) {
                    RecomputeHeaderCheck();
                }
            });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { RecomputeHeaderCheck(); });
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] { RecomputeHeaderCheck(); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { RecomputeHeaderCheck(); });
}

CCheckListCtrl::~CCheckListCtrl() = default;

bool CCheckListCtrl::InitHeaderCheck() {
    if (m_headerCheckReady) {
        return true;
    }
    m_checkImages.clear();
    // Both sizes of the strip: the icon shows the one that suits the screen.
    const QImage strips[] = {LoadBitmapImage(res::kBitmapHeaderCheck, 1.0),
                             LoadBitmapImage(res::kBitmapHeaderCheck, 2.0)};
    // Three images are cut from the strip, and their indices match the kCheckImage constants, so
    // m_checkImages[index] is looked up directly by image index. For example, at ratio 2 the side
    // is 32 and image 1 is the square at x 32 to 63.
    for (int index = 0; index < 3; ++index) {
        QIcon icon;
        for (const QImage& strip : strips) {
            // A strip that fails to load is skipped, and if both fail the icon stays empty.
            if (strip.isNull()) continue;
            const qreal ratio = strip.devicePixelRatio();
            const int side = static_cast<int>(16 * ratio);
            // The pure magenta colour is handed to ClearColour before the image is cut into the
            // icon.
            QImage image = ClearColour(strip.copy(index * side, 0, side, side), qRgb(255, 0, 255));
            image.setDevicePixelRatio(ratio);
            icon.addPixmap(QPixmap::fromImage(image));
        }
        m_checkImages.push_back(icon);
    }
    m_checkHeader->setSectionsClickable(true);
    m_checkHeader->setIconSize(QSize(16, 16));
    // This runs after m_checkImages is filled. Called earlier, the bounds check in
    // SetHeaderCheckImage would give an empty icon.
    SetHeaderCheckImage(kCheckImageUnchecked);
    m_headerCheckReady = true;
    return true;
}

int CCheckListCtrl::GetHeaderCheckImage() const {
    const QVariant value = headerItem()->data(0, kHeaderImageRole);
    // This stays kCheckImageNone until SetHeaderCheckImage first runs.
    return value.isValid() ? value.toInt() : kCheckImageNone;
}

void CCheckListCtrl::SetHeaderCheckImage(int index) {
    QTreeWidgetItem* header = headerItem();
    header->setData(0, kHeaderImageRole, index);
    const bool known = index >= 0 && index < m_checkImages.size();
    // An index outside the built images, including any index before InitHeaderCheck, shows no icon
    // while still storing the index.
    header->setIcon(0, known ? m_checkImages[index] : QIcon());
}

int CCheckListCtrl::GetCheckImage(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item == nullptr ? kCheckImageNone
                           : ImageFromCheckState(item->data(0, Qt::CheckStateRole));
}

void CCheckListCtrl::SetCheckImage(int row, int index) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr) {
        return;
    }
    // kCheckImageNone removes the row's check box by clearing the role. Any other index except
    // kCheckImageChecked becomes unchecked.
    if (index == kCheckImageNone) {
        item->setData(0, Qt::CheckStateRole, QVariant());
        return;
    }
    item->setCheckState(0, index == kCheckImageChecked ? Qt::Checked : Qt::Unchecked);
}

void CCheckListCtrl::SetCheck(int row, bool checked) {
    SetCheckImage(row, checked ? kCheckImageChecked : kCheckImageUnchecked);
}

void CCheckListCtrl::ToggleAllRows() {
    // The header goes to checked only from unchecked. From checked or none it goes to unchecked,
    // which also gives rows without a box an unchecked box.
    const int next =
        GetHeaderCheckImage() == kCheckImageUnchecked ? kCheckImageChecked : kCheckImageUnchecked;
    SetHeaderCheckImage(next);
    // Every row ends up as the header already says: scanning all rows after
    // each one would make a long list's toggle quadratic.
    m_settingAllRows = true;
    for (int row = 0; row < GetItemCount(); ++row) {
        SetCheckImage(row, next);
    }
    m_settingAllRows = false;
}

void CCheckListCtrl::RecomputeHeaderCheck() {
    // While ToggleAllRows runs, each row's dataChanged would land here, so the scan is skipped and
    // the header keeps the state it was given.
    if (!m_headerCheckReady || m_settingAllRows) {
        return;
    }
    // Only an explicit unchecked row clears the header. Rows with no box, or other states, count
    // as checked, so checked, none, checked gives a checked header.
    for (int row = 0; row < GetItemCount(); ++row) {
        if (GetCheckImage(row) == kCheckImageUnchecked) {
            SetHeaderCheckImage(kCheckImageUnchecked);
            return;
        }
    }
    SetHeaderCheckImage(kCheckImageChecked);
}
