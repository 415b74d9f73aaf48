#pragma once
// CInputList: the input files of a conversion and how they are added: single files,
// playlists, folder walks through a file filter. It owns its CConvertItems. The wizard's
// Step 1 drives it (and shows one row per item); morvane-cli uses it the same way.
// Adding probes every file through the encoder engine, on the calling thread.
#include <memory>
#include <vector>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class CConvertItem;
class CEncoderEngine;

// Why a path added no item.
enum class InputRejection {
    NotFound,           // no regular file at the path (missing, a device, a pipe, ...)
    EngineUnavailable,  // the encoder engine library could not be loaded
    NoVideo,            // the engine found no video stream in the file
    NotProbed,          // the engine could not probe the file
    UnreadablePlaylist, // a playlist that cannot be read
    UnreadableFolder,   // a folder that cannot be listed
    NotLocalFile,       // a playlist entry that names no local file (an "http://" URL, ...)
};

class CInputListObserver
{
public:
    virtual ~CInputListObserver() = default;
    // An item was appended at row (rows appear one by one during long additions).
    virtual void OnItemAdded(int /*row*/, CConvertItem& /*item*/) {}
    // A path added nothing. The wizard drops such paths silently.
    virtual void OnPathRejected(const QString& /*path*/, InputRejection /*reason*/) {}
    // A file already in the list was not added again.
    virtual void OnAlreadyListed(const QString& /*path*/) {}
    // A folder walk left out a file that did not pass the filter.
    virtual void OnFilteredOut(const QString& /*path*/) {}
};

class CInputList
{
public:
    explicit CInputList(CEncoderEngine& engine);
    CInputList(const CInputList&) = delete;
    CInputList& operator=(const CInputList&) = delete;
    ~CInputList();

    // Not owned; may be null.
    void SetObserver(CInputListObserver* observer) { m_observer = observer; }
    // Files with sound but no picture are taken too (a conversion to an audio format);
    // off by default, where every input needs a video stream.
    void SetAcceptAudioOnly(bool accept) { m_acceptAudioOnly = accept; }

    // Each folder is walked with defaultFilter (into subfolders only with
    // includeSubfolders); every other path goes to AddPath. Returns the items added.
    int AddPaths(const QStringList& paths, bool includeSubfolders, const QString& defaultFilter);
    // A ".m3u" or ".pls" path goes to AddPlaylist, anything else to AddFile. Returns the
    // number of items added.
    int AddPath(const QString& path);
    // Adds a file in which the engine finds a video stream and that is not in the list
    // yet; the new row, or -1.
    int AddFile(const QString& path);
    // Adds every entry of the playlist (entries are not expanded further); relative
    // entries are taken relative to the playlist's folder, "file:" URLs are decoded.
    // Returns the items added.
    int AddPlaylist(const QString& path);
    // Adds the files of the folder whose full paths pass the filter, in name order (letter
    // case ignored); playlists found are expanded. Returns the items added.
    int AddFolder(const QString& folder, const QString& filterText, bool includeSubfolders);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    CConvertItem* GetItem(int row) const;
    // The items in the order they were added.
    QList<CConvertItem*> GetItems() const;
    int IndexOf(const CConvertItem* item) const;
    // Deletes the item (and with it its row).
    void Remove(int row);
    void Remove(const CConvertItem* item);
    void Clear();

private:
    int WalkFolder(const QString& folder, const class CFileFilter& filter, bool includeSubfolders,
                   QSet<QString>& visited);
    void Reject(const QString& path, InputRejection reason);
    bool IsListed(const QString& absolutePath) const;

    CEncoderEngine& m_engine;
    CInputListObserver* m_observer = nullptr;
    bool m_acceptAudioOnly = false;
    std::vector<std::unique_ptr<CConvertItem>> m_items;
};
