/*
 * Gives bounds-checked access to a group's formats, which the group keeps owning.
 */
#include "catalog/format_group.h"

CFormatGroup::~CFormatGroup() = default;

CFileFormat* CFormatGroup::GetFormat(int index) const
{
    if (index < 0 || index >= GetFormatCount()) {
        return nullptr;
    }
    return m_pFormats[static_cast<size_t>(index)].get();
}
