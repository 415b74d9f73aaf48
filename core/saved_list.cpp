/*
 * Stores the input list as a JSON file beside the program's settings and reads it back. RowObject
 * and ReadRow are the two halves of one format and must agree key by key. LoadInputList checks the
 * format name and version before it takes a row, and a missing or mistyped field gets a default
 * instead of failing the list. ApplySavedSettings then puts the settings of a row so read onto
 * another item. Saving goes through a QSaveFile, so the old list stays until the commit.
 */
#include "core/saved_list.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

#include "catalog/durable_save.h"
#include "core/app_settings.h"
#include "core/encoder_engine.h"
#include "core/file_system.h"

namespace {

// Raised when a change makes older versions misread the file; they then leave it alone.
constexpr int kFormatVersion = 1;
// LoadInputList demands exactly this text, so changing it makes the lists already saved
// unreadable.
const char kFormatName[] = "morvane-input-list";

// File names are bytes: kept as the percent-encoded bytes, so a name that is not UTF-8
// comes back as the same file.
QString PathText(const QString& path)
{
    // The encoded text is plain ASCII, so Latin-1 loses nothing. Slashes and blanks stay readable:
    // the UTF-8 name "/a b/é.mp4" is kept as "/a b/%C3%A9.mp4", and a "%" in a name becomes "%25".
    return QString::fromLatin1(EncodeFileName(path).toPercentEncoding("/ "));
}

QString PathFromText(const QString& text)
{
    return DecodeFileName(QByteArray::fromPercentEncoding(text.toLatin1()));
}

QJsonObject RowObject(const SAVEDROW& row)
{
    // The item must not be null; SaveInputList leaves such rows out.
    const CConvertItem& item = *row.item;
    QJsonObject object;
    object["input"] = PathText(item.inputPath);
    // ReadRow takes the flags as 32 bits, which a double holds exactly, so they can be a number
    // where sizeLimit has to be text.
    object["flags"] = double(item.flags);
    object["clipStart"] = item.clipStart;
    object["clipEnd"] = item.clipEnd;
    object["sizeLimit"] = QString::number(item.sizeLimit); // beyond a double's exact range
    object["crop"] = QJsonArray{item.cropRect.left, item.cropRect.top, item.cropRect.right,
                                item.cropRect.bottom};
    object["audio"] = PathText(item.audioPath);
    object["title"] = item.title;
    object["author"] = item.author;
    object["copyright"] = item.copyright;
    object["comment"] = item.comment;
    object["album"] = item.album;
    object["extraTag"] = item.extraTag;
    object["year"] = item.year;
    object["track"] = item.track;
    object["videoStream"] = item.videoStream;
    object["audioStream"] = item.audioStream;
    object["audioFileStream"] = item.audioFileStream;
    object["deinterlace"] = item.deinterlace;
    // No other state is written: a row that was not done comes back with the state a new item has.
    if (row.done) {
        object["done"] = true;
        object["output"] = PathText(row.outputPath);
    }
    return object;
}

int IntValue(const QJsonObject& object, const char* key, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // toInt also gives the fallback for a number that is not a whole int, such as 2.5.
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

// False for a row without an input file.
bool ReadRow(const QJsonObject& object, CConvertItem& item)
{
    item.inputPath = PathFromText(object.value("input").toString());
    if (item.inputPath.isEmpty())
        return false;
    item.flags = uint32_t(object.value("flags").toDouble(0));
    item.clipStart = std::max(IntValue(object, "clipStart", 0), 0);
    item.clipEnd = std::max(IntValue(object, "clipEnd", 0), 0);
    // Text that is no number reads as 0, and a negative limit is raised to 0.
    item.sizeLimit = std::max<qlonglong>(object.value("sizeLimit").toString().toLongLong(), 0);
    // Reading past the end of a QJsonArray gives an undefined value, which toInt makes 0, so a
    // short or missing array leaves 0 for the absent sides.
    const QJsonArray crop = object.value("crop").toArray();
    item.cropRect = {std::max(crop.at(0).toInt(), 0), std::max(crop.at(1).toInt(), 0),
                     std::max(crop.at(2).toInt(), 0), std::max(crop.at(3).toInt(), 0)};
    item.audioPath = PathFromText(object.value("audio").toString());
    item.title = object.value("title").toString();
    item.author = object.value("author").toString();
    item.copyright = object.value("copyright").toString();
    item.comment = object.value("comment").toString();
    item.album = object.value("album").toString();
    item.extraTag = object.value("extraTag").toString();
    item.year = IntValue(object, "year", 0);
    item.track = IntValue(object, "track", -1);
    item.videoStream = IntValue(object, "videoStream", -1);
    item.audioStream = IntValue(object, "audioStream", -1);
    item.audioFileStream = IntValue(object, "audioFileStream", -1);
    item.deinterlace = IntValue(object, "deinterlace", DEINTERLACE_AUTO);
    // This takes DEINTERLACE_AUTO as the lowest mode and DEINTERLACE_OFF as the highest; a mode
    // added outside that span would be read back as automatic.
    if (item.deinterlace < DEINTERLACE_AUTO || item.deinterlace > DEINTERLACE_OFF)
        item.deinterlace = DEINTERLACE_AUTO;
    if (object.value("done").toBool()) {
        item.state = ITEMSTATE_DONE;
        item.outputPath = PathFromText(object.value("output").toString());
    }
    return true;
}

} // namespace

QString GetSavedListPath()
{
    // Made only to learn where the settings file lies; no value is read from it.
    const QSettings settings(GetSettingsOrganization(), GetSettingsApplication());
    const QFileInfo file(settings.fileName());
    // completeBaseName drops only the last suffix, so "app.conf" gives "app-list.json" in the same
    // folder.
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("-list.json"));
}

bool SaveInputList(const QString& path, const QList<SAVEDROW>& rows)
{
    QJsonArray array;
    for (const SAVEDROW& row : rows) {
        if (row.item)
            array.append(RowObject(row));
    }
    QJsonObject root;
    root["format"] = QLatin1String(kFormatName);
    root["version"] = kFormatVersion;
    root["rows"] = array;
    const QByteArray data = QJsonDocument(root).toJson(QJsonDocument::Indented);

    // QSaveFile does not create folders, and mkpath also succeeds when the folder is there
    // already.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        // After a short write the new data is given up, which leaves the list at path as it was.
        file.cancelWriting();
        return false;
    }
    return CommitDurably(file);
}

SavedListRead LoadInputList(const QString& path, std::vector<CConvertItem>& rows, QString& error)
{
    rows.clear();
    error.clear();
    QFile file(path);
    // A list that was never saved is no error: the result is Missing and the error text stays
    // empty.
    if (!file.exists())
        return SavedListRead::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return SavedListRead::Unreadable;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (document.isNull()) {
        error = parseError.errorString();
        return SavedListRead::Unreadable;
    }
    // For a document that is an array, object() is empty, so the format test below refuses it.
    const QJsonObject root = document.object();
    if (root.value("format").toString() != QLatin1String(kFormatName) ||
        !root.value("rows").isArray()) {
        error = QStringLiteral("not a saved input list");
        return SavedListRead::Unreadable;
    }
    // A missing version reads as 0 and is refused like every version but the current one, older or
    // newer.
    const int version = root.value("version").toInt(0);
    if (version != kFormatVersion) {
        error = QStringLiteral("version %1 is not known").arg(version);
        return SavedListRead::Unreadable;
    }
    for (const QJsonValue& value : root.value("rows").toArray()) {
        CConvertItem item;
        // A row that is no object or has no input is skipped and the rest still load, so positions
        // in rows can differ from those in the file.
        if (value.isObject() && ReadRow(value.toObject(), item))
            rows.push_back(item);
    }
    return SavedListRead::Read;
}

// Copies everything but the input path, which target keeps. False comes only from SetAudioFile at
// the end, when the other settings are already in place.
bool ApplySavedSettings(CConvertItem& target, const CConvertItem& saved, CEncoderEngine& engine)
{
    // The audio flag is held back, because the audio file still has to go through SetAudioFile.
    target.flags = saved.flags & ~ITEM_AUDIO;
    target.clipStart = saved.clipStart;
    target.clipEnd = saved.clipEnd;
    target.sizeLimit = saved.sizeLimit;
    target.cropRect = saved.cropRect;
    target.title = saved.title;
    target.author = saved.author;
    target.copyright = saved.copyright;
    target.comment = saved.comment;
    target.album = saved.album;
    target.extraTag = saved.extraTag;
    target.year = saved.year;
    target.track = saved.track;
    target.videoStream = saved.videoStream;
    target.audioStream = saved.audioStream;
    target.audioFileStream = saved.audioFileStream;
    target.deinterlace = saved.deinterlace;
    target.state = saved.state;
    target.outputPath = saved.outputPath;
    if (!(saved.flags & ITEM_AUDIO))
        return true;
    // an empty path keeps the input's own audio and needs no probe
    return target.SetAudioFile(saved.audioPath, engine);
}
