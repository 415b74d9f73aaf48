#pragma once
// The information list of the input pages: two columns without headers, the names 160
// pixels wide, filled from a CMediaInfo. Stream heading rows ("Stream #n") can stand out
// in bold on the button face.
class QTreeWidget;
class CIconComboBox;
class CMediaInfo;

void SetUpInfoList(QTreeWidget* list);
void FillInfoList(QTreeWidget* list, const CMediaInfo& info, bool boldHeadings);

// Fills a stream chooser with "Stream #n Video" or "Stream #n Audio" entries, each
// carrying its stream table index, and selects the entry of the stream selected (the
// first entry when none matches).
void FillStreamChooser(CIconComboBox* chooser, const CMediaInfo& info, bool video, int selected);
// The stream table index of the chosen entry, -1 when there is none.
int GetChosenStream(const CIconComboBox* chooser);
