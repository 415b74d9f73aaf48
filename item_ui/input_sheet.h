#pragma once
// CInputSheet: the input settings of one row of the input list, on five pages: "Source"
// (what the file holds, which streams to take), "Clip" (the part to convert, a size
// limit), "Video" (crop margins), "Audio" (a replacement audio file) and "Metadata" (tags
// to write). It edits a copy of the row's item: on OK every page that was shown writes
// into the copy, and the caller copies it back when it differs; on Cancel nothing is kept.
// Over several rows (SetRows) the pages show what the rows share and leave the rest empty
// ("several values"); on OK they write only what the user changed, into GetChanges(),
// which the caller applies to every row.
#include <functional>
#include <vector>

#include "core/convert_item.h"
#include "frame/property_sheet2.h"
#include "item_ui/audio_page.h"
#include "item_ui/clip_page.h"
#include "item_ui/crop_page.h"
#include "item_ui/metadata_page.h"
#include "item_ui/shared_settings.h"
#include "item_ui/source_page.h"

class CEncoderEngine;

class CInputSheet : public CPropertySheet2
{
    Q_OBJECT
public:
    // The item a row of the input list shows, null for none.
    using RowItemFunction = std::function<const CConvertItem*(int row)>;

    // rowItem reads the input list, row is the row to edit; engine probes replacement
    // audio files and grabs the crop dialog's frames (may be null: those stay unavailable).
    CInputSheet(int row, RowItemFunction rowItem, CEncoderEngine* engine,
                const QString& caption = QString(), QWidget* parent = nullptr, int firstPage = 0);
    ~CInputSheet() override;

    // Copies the row's item into the working copy and has every page show it.
    void SetRow(int row);
    int GetRow() const { return m_nRow; }
    // The edited copy.
    CConvertItem& GetItem() { return m_item; }
    // Edits several rows at once (one row: as SetRow).
    void SetRows(const QList<int>& rows);
    bool IsMulti() const { return m_multi.items.size() > 1; }
    // Over several rows: what they share, and after OK the fields the user changed.
    const CSharedSettings& GetShared() const { return m_multi.shown; }
    const CSharedSettings& GetChanges() const { return m_multi.changes; }

    CInputPage1& GetSourcePage() { return m_page1; }
    CInputPage2& GetClipPage() { return m_page2; }
    CInputPage3& GetVideoPage() { return m_page3; }
    CInputPage4& GetAudioPage() { return m_page4; }
    CInputPage5& GetMetadataPage() { return m_page5; }

protected:
    bool OnInitDialog() override;

private:
    void UpdateCaption();
    void GivePagesTheItem();

    CConvertItem m_item;
    CMultiEdit m_multi;
    CInputPage1 m_page1;
    CInputPage2 m_page2;
    CInputPage3 m_page3;
    CInputPage4 m_page4;
    CInputPage5 m_page5;
    RowItemFunction m_rowItem;
    int m_nRow = -1;
};
