/*
 * Collects the input files of a conversion, turning files, playlists and folders into probed
 * items. Whatever the source, a path ends in AddFile, the one place where an item is created: it
 * checks the file kind, looks for a duplicate, asks the engine for the streams and loads the item,
 * in that order. Folder walks come back through AddPath and so expand playlists, while playlist
 * entries go straight to AddFile. Refusals are told to the observer, if one is set, and the add
 * methods return only what was really added.
 */
#include "core/input_list.h"

#include <algorithm>

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include "core/convert_item.h"
#include "core/encoder_engine.h"
#include "core/file_filter.h"
#include "core/file_system.h"
#include "core/playlist.h"
#include "core/shared_functions.h"

CInputList::CInputList(CEncoderEngine& engine) : m_engine(engine)
{}

// Defined here, where CConvertItem is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete the items.
CInputList::~CInputList() = default;

void CInputList::Reject(const QString& path, InputRejection reason)
{
    if (m_observer)
        m_observer->OnPathRejected(path, reason);
}

int CInputList::AddPaths(const QStringList& paths, bool includeSubfolders,
                         const QString& defaultFilter)
{
    int added = 0;
    for (const QString& path : paths) {
        // A missing path is not a folder either, so it takes the AddPath branch and is rejected
        // there.
        if (GetFileKind(path) == EFileKind::Folder)
            added += AddFolder(path, defaultFilter, includeSubfolders);
        else
            added += AddPath(path);
    }
    return added;
}

int CInputList::AddPath(const QString& path)
{
    if (IsPlaylistFile(path))
        return AddPlaylist(path);
    return AddFile(path) >= 0 ? 1 : 0;
}

int CInputList::AddFile(const QString& path)
{
    // Only regular files are offered to the engine: opening a pipe or a device could
    // block for ever. Items keep absolute paths, so outputs never depend on the
    // current folder. Names that are not UTF-8 are checked by their bytes (see
    // DecodeFileName), which QFileInfo cannot do.
    if (GetFileKind(path) != EFileKind::File) {
        Reject(path, InputRejection::NotFound);
        return -1;
    }
    const QString absolutePath =
        QDir::cleanPath(QDir::isAbsolutePath(path) ? path : JoinPath(QDir::currentPath(), path));

    // Checked before the engine is asked, so a repeated file costs no probe. The comparison is by
    // path text: the same file reached through a link under another name counts as a new one.
    if (IsListed(absolutePath)) {
        if (m_observer)
            m_observer->OnAlreadyListed(path);
        return -1;
    }

    const int caps = m_engine.GetFileCaps(absolutePath);
    if (caps < 0) {
        Reject(path, InputRejection::EngineUnavailable);
        return -1;
    }
    // No stream at all: an empty file, or one the engine cannot read as media.
    if (!(caps & (VXE_CAPS_VIDEO | VXE_CAPS_AUDIO))) {
        Reject(path, InputRejection::NotProbed);
        return -1;
    }
    // The file has sound but no picture at this point, since files with neither were turned away
    // above.
    if (!(caps & VXE_CAPS_VIDEO) && !m_acceptAudioOnly) {
        Reject(path, InputRejection::NoVideo);
        return -1;
    }
    auto item = std::make_unique<CConvertItem>();
    if (!item->Load(absolutePath, m_engine)) {
        Reject(path, InputRejection::NotProbed);
        return -1;
    }
    // The item joins the list only after Load succeeded, and before the observer is called, so
    // GetItem(row) already works inside OnItemAdded.
    m_items.push_back(std::move(item));
    const int row = GetCount() - 1;
    if (m_observer)
        m_observer->OnItemAdded(row, *m_items.back());
    return row;
}

int CInputList::AddPlaylist(const QString& path)
{
    std::unique_ptr<CPlaylist> playlist = CreatePlaylist(path);
    if (!playlist || !playlist->Load(path)) {
        Reject(path, InputRejection::UnreadablePlaylist);
        return 0;
    }
    const QString playlistFolder = QFileInfo(path).absolutePath();
    int added = 0;
    for (const QString& entry : playlist->entries) {
        const std::optional<QString> entryPath = ResolvePlaylistEntry(entry, playlistFolder);
        if (!entryPath)
            Reject(entry, InputRejection::NotLocalFile);
        else if (AddFile(*entryPath) >= 0)
            ++added;
    }
    return added;
}

int CInputList::AddFolder(const QString& folder, const QString& filterText, bool includeSubfolders)
{
    if (!IsReadableFolder(folder)) {
        Reject(folder, InputRejection::UnreadableFolder);
        return 0;
    }
    const CFileFilter filter(filterText);
    // One set serves the whole walk; a new AddFolder call starts with an empty one, and IsListed
    // then catches repeated files.
    QSet<QString> visited;
    return WalkFolder(folder, filter, includeSubfolders, visited);
}

int CInputList::WalkFolder(const QString& folder, const CFileFilter& filter, bool includeSubfolders,
                           QSet<QString>& visited)
{
    // A folder reached again through a link is walked once, so link loops end.
    const QString canonical = GetCanonicalPath(folder);
    if (canonical.isEmpty() || visited.contains(canonical))
        return 0;
    // Entered before the subfolders are walked, otherwise a link back to this folder would recurse
    // without end.
    visited.insert(canonical);

    // Listed by bytes: QDir leaves out names that are not valid UTF-8.
    QStringList names;
    if (!ListFolder(folder, names))
        return 0;
    // in name order, as a file manager shows them
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        // Names that the collator finds equal, such as "A.mp4" and "a.mp4", fall back to a plain
        // comparison, so their order does not depend on how the folder was read.
        return order != 0 ? order < 0 : a < b;
    });
    int added = 0;
    for (const QString& name : names) {
        const QString path = JoinPath(folder, name);
        // The filter is not applied to folders: a subfolder whose own name fails it is still
        // walked.
        if (GetFileKind(path) == EFileKind::Folder) {
            if (includeSubfolders)
                added += WalkFolder(path, filter, includeSubfolders, visited);
        } else if (filter.Matches(path)) {
            added += AddPath(path);
        } else if (m_observer) {
            m_observer->OnFilteredOut(path);
        }
    }
    return added;
}

bool CInputList::IsListed(const QString& absolutePath) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const auto& item) { return item->inputPath == absolutePath; });
}

CConvertItem* CInputList::GetItem(int row) const
{
    // Null for a row out of range. The list keeps ownership, so the pointer is valid only until
    // the item is removed or the list is cleared or destroyed.
    return row >= 0 && row < GetCount() ? m_items[size_t(row)].get() : nullptr;
}

QList<CConvertItem*> CInputList::GetItems() const
{
    QList<CConvertItem*> items;
    items.reserve(GetCount());
    for (const auto& item : m_items)
        items.append(item.get());
    return items;
}

int CInputList::IndexOf(const CConvertItem* item) const
{
    for (int row = 0; row < GetCount(); ++row) {
        if (m_items[size_t(row)].get() == item)
            return row;
    }
    return -1;
}

void CInputList::Remove(int row)
{
    // A row out of range is ignored. Later items move up by one, so row numbers kept from before
    // are stale.
    if (row >= 0 && row < GetCount())
        m_items.erase(m_items.begin() + row);
}

void CInputList::Remove(const CConvertItem* item)
{
    // An item not in the list gives -1 from IndexOf, which Remove(int) ignores.
    Remove(IndexOf(item));
}

void CInputList::Clear()
{
    m_items.clear();
}
