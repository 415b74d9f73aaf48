#pragma once
// CTabbedComboBox: a drop-down list whose items show two columns: the text before the
// first tab, and the text after it starting a fixed number of pixels further right,
// drawn grey unless the item is selected. The second column starts at the owner's offset or,
// when a first-column text in the combo's font is wider, after the widest plus a gap, so the
// columns never overlap whatever the font. The owner adds items with AddString ("left\tright"). The user's choice is activated(), as the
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

    // Where the second column starts, in pixels from the first column's start, for the
    // combo's font and items: m_nSecondColumn at least.
    int GetSecondColumnOffset() const;
    // Room the widest item needs in the drop-down list.
    int GetItemsWidth() const;

    static constexpr int kColumnGap = 12;
    int m_nSecondColumn = 80;        // least pixels from the first column's start
    bool m_bGreySecondColumn = true; // second column in the dark-shadow colour

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CTabbedItemDelegate;
};
