#pragma once
// Helpers of the preset window tests: the factory catalog (tests/support), and choosing a
// list entry the way the user does (the box's activated signal).
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QString>
#include <QTest>

#include "catalog/app_catalog.h"
#include "factory_catalog.h"

using morvane::test::MakeFactoryCatalog;

inline CFileFormat* FindFormat(const CMediaCatalog& catalog, const char* name)
{
    return catalog.FindFormat(QString::fromUtf8(name));
}

// The group index and the format's position in its group.
inline void FindPlace(const CMediaCatalog& catalog, const CFileFormat* format, int& group,
                      int& position)
{
    for (group = 0; group < catalog.GetGroupCount(); ++group) {
        const CFormatGroup* candidate = catalog.GetGroup(group);
        for (position = 0; position < candidate->GetFormatCount(); ++position) {
            if (candidate->GetFormat(position) == format)
                return;
        }
    }
    group = position = -1;
}

inline void ChooseEntry(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

inline int FindEntry(const QComboBox* combo, const QString& text)
{
    return combo->findText(text);
}

// A click on the box itself (a check box takes clicks on its box and its text only).
inline void ClickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}
