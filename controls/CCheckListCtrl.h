#pragma once

#include <QHeaderView>
#include <QIcon>
#include <QTreeWidget>
#include <QVector>

class CCheckListCtrl;

// State images of a row's or the header's check box.
constexpr int kCheckImageNone = 0;
constexpr int kCheckImageUnchecked = 1;
constexpr int kCheckImageChecked = 2;

// The list's header: a click on the first column's header toggles every row
// of the list. Clicks on other columns are taken and do nothing (they never
// sort or otherwise reach the list).
class CCheckHeadCtrl : public QHeaderView {
    Q_OBJECT

public:
    explicit CCheckHeadCtrl(QWidget* parent = nullptr);
    ~CCheckHeadCtrl() override;

private:
    void OnSectionClicked(int section);
};

// Report list whose rows carry check boxes, with a check box in the header of
// the first column that checks or clears all rows and always shows whether
// every row is checked. Rows are ordinary QTreeWidgetItems; a row's check box
// is its column-0 check state.
//
// The list recomputes the header box itself on every change of a row's check
// state, selection, insertion or removal; none of this is reported to the
// parent.
class CCheckListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CCheckListCtrl(QWidget* parent = nullptr);
    ~CCheckListCtrl() override;

    // Builds the header images from bitmap 292 and shows the unchecked header
    // box left of the first column's title. Call once after the columns exist;
    // later calls do nothing. Returns true.
    bool InitHeaderCheck();
    bool IsHeaderCheckReady() const { return m_headerCheckReady; }

    // The header box's image: kCheckImageUnchecked or kCheckImageChecked.
    int GetHeaderCheckImage() const;

    // Row check boxes by row number, in the list view's terms.
    int GetItemCount() const { return topLevelItemCount(); }
    int GetCheckImage(int row) const;
    bool GetCheck(int row) const { return GetCheckImage(row) == kCheckImageChecked; }
    void SetCheck(int row, bool checked);

    // Scans the rows from the top and shows the header unchecked as soon as
    // one row is unchecked, checked otherwise (also with no rows).
    void RecomputeHeaderCheck();

private:
    friend class CCheckHeadCtrl;

    void SetHeaderCheckImage(int index);
    void SetCheckImage(int row, int index);
    // What a click on the header's first column does: flip the header box
    // (to checked from unchecked, to unchecked from anything else) and give
    // every row that state.
    void ToggleAllRows();

    bool m_headerCheckReady = false;
    // True while ToggleAllRows sets every row to the header's state.
    bool m_settingAllRows = false;
    QVector<QIcon> m_checkImages;
    CCheckHeadCtrl* m_checkHeader = nullptr;
};
