#pragma once
// CTabbedComboBox: a drop-down list whose items show two columns: the text before the
// first tab, and the text after it starting a fixed number of pixels further right,
// drawn grey unless the item is selected. The owner sets the offset and the grey flag and
// adds items with AddString ("left\tright"). The user's choice is activated(), as the
// combo box's CBN_SELCHANGE; SetCurSel selects without it.
#include <QComboBox>

class CTabbedComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CTabbedComboBox(QWidget* parent = nullptr);

    int AddString(const QString& text, quintptr data = 0);
    void ResetContent() { clear(); }
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    void SetCurSel(int index);
    quintptr GetItemData(int index) const;
    void SetItemData(int index, quintptr data);

    // Splits an item text at its first tab (the whole text and an empty right part when
    // there is none).
    static void SplitColumns(const QString& text, QString& left, QString& right);

    int m_nSecondColumn = 80;        // pixels from the first column's start
    bool m_bGreySecondColumn = true; // second column in the dark-shadow colour

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CTabbedItemDelegate;
};
