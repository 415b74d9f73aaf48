#pragma once
// CInputPage5: the "Metadata" page of the input settings: the tags written to the output
// when "Write metadata to output file" is on. "Reset" empties the boxes.
#include "frame/property_page.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CConvertItem;
struct CMultiEdit;

class CInputPage5 : public CPropertyPage
{
    Q_OBJECT
public:
    // The longest text a tag box takes.
    static constexpr int kMaxTagLength = 512;

    CInputPage5();

    // multi (not owned) when the sheet edits several rows: the page shows what they share
    // and writes what the user changed into multi->changes instead of the item.
    void SetItem(CConvertItem* item, CMultiEdit* multi = nullptr);

    QCheckBox* GetWriteCheck() const { return m_pWriteCheck; }
    QLineEdit* GetTitleBox() const { return m_pTitle; }
    QLineEdit* GetAuthorBox() const { return m_pAuthor; }
    QLineEdit* GetCopyrightBox() const { return m_pCopyright; }
    QPlainTextEdit* GetCommentBox() const { return m_pComment; }
    QLineEdit* GetAlbumBox() const { return m_pAlbum; }
    QLineEdit* GetYearBox() const { return m_pYear; }
    QLineEdit* GetTrackBox() const { return m_pTrack; }
    QPushButton* GetResetButton() const { return m_pReset; }

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

    // "Reset": the seven boxes empty.
    void OnReset();

private:
    void Load();
    void UpdateEnables();
    // Reads the boxes into the fields; false (with a message) for a year or track that is
    // not a number or a comment that is too long.
    bool ReadBoxes();

    QString m_strAlbum;
    QString m_strAuthor;
    QString m_strComment;
    QString m_strCopyright;
    QString m_strTitle;
    int m_nTrack = -1;
    bool m_bWrite = false;
    int m_nYear = 0;

    CConvertItem* m_pItem = nullptr;
    CMultiEdit* m_pMulti = nullptr;
    QCheckBox* m_pWriteCheck = nullptr;
    QLineEdit* m_pTitle = nullptr;
    QLineEdit* m_pAuthor = nullptr;
    QLineEdit* m_pCopyright = nullptr;
    QPlainTextEdit* m_pComment = nullptr;
    QLineEdit* m_pAlbum = nullptr;
    QLineEdit* m_pYear = nullptr;
    QLineEdit* m_pTrack = nullptr;
    QPushButton* m_pReset = nullptr;
};
