#pragma once
// CIconComboBox: a combo box whose items carry an image and a selected image from an image
// list (the owner's) and an indent. Index -1 in InsertItem appends. The drop-down list is
// made wide enough for its widest item each time it opens.
#include <QComboBox>

class CImageList;

class CIconComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kImageRole = Qt::UserRole + 200;
    static constexpr int kSelectedImageRole = Qt::UserRole + 201;
    static constexpr int kIndentRole = Qt::UserRole + 202;
    static constexpr int kItemDataRole = Qt::UserRole;

    explicit CIconComboBox(QWidget* parent = nullptr);
    ~CIconComboBox() override;

    void SetImageList(const CImageList* list);
    const CImageList* GetImageList() const { return m_imageList; }

    // The edit field's text, or the current item's text without an edit field.
    virtual QString GetText() const;
    // Empty when the item does not exist.
    virtual QString GetItemText(int index) const;
    // False when the item does not exist.
    virtual bool GetItemImages(int index, int& image, int& selectedImage) const;
    // selectedImage -1 means the same as image.
    virtual int InsertItem(int index, const QString& text, int image, int selectedImage = -1);
    virtual int InsertItem(int index, const QString& text, int indent, int image,
                           int selectedImage);
    // First item from start on whose text equals the text, letter case ignored; -1 when
    // start is not below the count or nothing matches.
    virtual int FindItem(int start, const QString& text) const;
    // The selected image only when it is not -1.
    virtual void SetItemImage(int index, int image, int selectedImage = -1);
    virtual void SetItemText(int index, const QString& text);
    // Sets the drop-down width for the widest item, the icons and, when the items do not all
    // fit, the scroll bar.
    virtual void AdjustDroppedWidth();
    int GetDroppedWidth() const { return m_droppedWidth; }

    bool DeleteItem(int index);
    void ResetContent() { clear(); }
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    void SetCurSel(int index);
    quintptr GetItemData(int index) const;
    void SetItemData(int index, quintptr data);

    void showPopup() override;

protected:
    // Runs on every drop-down (CBN_DROPDOWN) before the list opens.
    virtual void OnDropDown();

private:
    void ApplyIcon(int index);

    const CImageList* m_imageList = nullptr;
    int m_droppedWidth = 0;
};
