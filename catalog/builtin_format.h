#pragma once
// CBuiltinFormat: a built-in format made from its fixed data: names, codecs in table
// order, the factory default and the "Custom" preset; LoadFactoryPresets loads its rows.
#include "catalog/file_format.h"

struct FormatData;

class CBuiltinFormat : public CFileFormat
{
public:
    explicit CBuiltinFormat(const FormatData& data);

    void LoadFactoryPresets() override;

private:
    const FormatData& m_data;
};
