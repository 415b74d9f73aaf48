#pragma once
// CUiResources: the program's shared fonts (normal, bold, bold underlined, large bold, all
// from the desktop's UI font) and the desktop's file-type icon lists. One instance, made by
// the application before any window and kept until exit; Get() reaches it from anywhere.
#include <QFont>

class CSystemImageList;

class CUiResources
{
public:
    enum ImageListType { ImageListSmall = 1, ImageListLarge = 2 };

    // Becomes the instance Get() returns until it is destroyed.
    CUiResources();
    ~CUiResources();
    CUiResources(const CUiResources&) = delete;
    CUiResources& operator=(const CUiResources&) = delete;

    // The application's instance; a private one made on first use when there is none yet
    // (so a window built without the application still has its fonts).
    static CUiResources& Get();

    // Type 1 small icons, type 2 large ones, anything else none.
    const CSystemImageList* GetImageList(int type) const;

    const QFont& GetNormalFont() const { return m_fontNormal; }
    const QFont& GetBoldFont() const { return m_fontBold; }
    const QFont& GetBoldUnderlineFont() const { return m_fontBoldUnderline; }
    const QFont& GetLargeBoldFont() const { return m_fontLargeBold; }
    bool IsThemed() const { return m_bThemed; }

private:
    QFont m_fontNormal;
    QFont m_fontBold;
    QFont m_fontBoldUnderline;
    QFont m_fontLargeBold;
    bool m_bThemed;
};
