#include "frame/ui_resources.h"

#include <QApplication>
#include <QStyle>

#include "controls/system_image_list.h"

namespace {
CUiResources* g_pUiResources = nullptr;

// Half as large again, truncated, as the product name in the About box wants.
QFont MakeLarge(QFont font)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + font.pixelSize() / 2);
    else
        font.setPointSize(font.pointSize() + font.pointSize() / 2);
    return font;
}
} // namespace

CUiResources::CUiResources() : m_fontNormal(QApplication::font())
{
    m_fontBold = m_fontNormal;
    m_fontBold.setWeight(QFont::Bold);
    m_fontBoldUnderline = m_fontBold;
    m_fontBoldUnderline.setUnderline(true);
    m_fontLargeBold = MakeLarge(m_fontBold);
    // Qt draws every widget through a style: the desktop's theme when there is one
    m_bThemed = QApplication::style() != nullptr;
    if (!g_pUiResources)
        g_pUiResources = this;
}

CUiResources::~CUiResources()
{
    if (g_pUiResources == this)
        g_pUiResources = nullptr;
}

CUiResources& CUiResources::Get()
{
    if (g_pUiResources)
        return *g_pUiResources;
    // only without an application instance; kept for the rest of the process
    static CUiResources* fallback = new CUiResources;
    g_pUiResources = fallback;
    return *fallback;
}

const CSystemImageList* CUiResources::GetImageList(int type) const
{
    switch (type) {
    case ImageListSmall:
        return &CSystemImageList::Small();
    case ImageListLarge:
        return &CSystemImageList::Large();
    default:
        return nullptr;
    }
}
