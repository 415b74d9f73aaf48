/*
 * Reads and writes the XML store of a catalog's presets, and exports or reads back files of chosen
 * presets in the same layout. The tree runs Presets, Factory (with the signature), Group, Format,
 * Preset, and groups and formats are matched to the catalog by name. Read fills the catalog's
 * lists and hands what it cannot use to CKeeper, which saves the text in m_keptElements; Write
 * puts it back after the usable elements. Export and ReadFile leave the catalog as it is. Both
 * writers end in SaveDocument, and both readers start with OpenStoreDocument.
 */
#include "catalog/preset_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <set>

#include <tinyxml2.h>

#include "catalog/durable_save.h"
#include "catalog/media_catalog.h"
#include "catalog/value_text.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// A real store holds a few hundred kilobytes at most; anything far larger is not one,
// and reading it whole would only cost memory.
constexpr qint64 kMaxStoreSize = 64 * 1024 * 1024;

// The number goes through a local, so value keeps what the caller put there when the attribute is
// absent or not a number. The lookups of Default depend on this: they set 0 first and ignore the
// return value.
bool QueryInt(const XMLElement* element, const char* name, int& value)
{
    int result = 0;
    if (element->QueryIntAttribute(name, &result) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    value = result;
    return true;
}

bool QueryText(const XMLElement* element, const char* name, char (&field)[PRESET_TEXT_SIZE])
{
    const char* text = element->Attribute(name);
    if (!text) {
        return false;
    }
    SetPresetText(field, text);
    return true;
}

// A null utf8, which is what Attribute gives for an absent attribute, equals nothing, not even an
// empty text. The comparison is exact, case included.
bool EqualsText(const char* utf8, const QString& text)
{
    return utf8 && QString::fromUtf8(utf8) == text;
}

// Builds the record of one Preset element; false drops the preset.
bool ReadPresetInfo(const XMLElement* element, const CFileFormat& format, PRESETINFO& info)
{
    // Zeroing first gives the fields that the format has no element for a defined value: for an
    // audio-only format the size, frame rate and video codec id stay zero.
    ZeroPresetInfo(info);
    int favorite = 0;
    // Attributes read through QueryText and QueryInt must be present or the preset is refused.
    // Those read with IntAttribute have a default, so a store without them still loads.
    if (!QueryText(element, "Name", info.szName) || !QueryInt(element, "Favorite", favorite)) {
        return false;
    }
    if (favorite != 0) {
        info.dwFlags |= PIF_FAVORITE;
    }
    if (element->IntAttribute("AlwaysConvert", 0) != 0) {
        info.dwFlags |= PIF_ALWAYSCONVERT;
    }
    // What the format carries decides which sections are required, not what the preset uses: a
    // preset with its sound switched off still needs a full Audio element with Disable set. For a
    // format without audio the element is not looked at.
    if (format.HasAudio()) {
        const XMLElement* audio = element->FirstChildElement("Audio");
        int disable = 0;
        if (!audio || !QueryText(audio, "Format", info.szAudioCodec) ||
            !QueryInt(audio, "Channels", info.nChannels) ||
            !QueryInt(audio, "SampleRate", info.nSampleRate) ||
            !QueryInt(audio, "BitRate", info.nAudioBitRate) ||
            !QueryInt(audio, "Disable", disable)) {
            return false;
        }
        if (disable != 0) {
            info.dwFlags |= PIF_NOAUDIO;
        }
    }
    if (format.HasVideo()) {
        const XMLElement* video = element->FirstChildElement("Video");
        if (!video || !QueryText(video, "Format", info.szVideoCodec)) {
            return false;
        }
        const char* size = video->Attribute("Size");
        if (!size) {
            return false;
        }
        ScanPair(QString::fromUtf8(size), "%dx%d", info.nWidth, info.nHeight);
        // A -1 in either number refuses the preset. Zero passes, as it stands for a size left
        // open.
        if (info.nWidth == -1 || info.nHeight == -1) {
            return false;
        }
        const char* rate = video->Attribute("FrameRate");
        if (!rate) {
            return false;
        }
        ScanPair(QString::fromUtf8(rate), "%d/%d", info.nFrameRateNum, info.nFrameRateDen);
        if (info.nFrameRateNum == -1 || info.nFrameRateDen == -1) {
            return false;
        }
        int disable = 0;
        if (!QueryInt(video, "BitRate", info.nVideoBitRate) ||
            !QueryInt(video, "Disable", disable)) {
            return false;
        }
        if (disable != 0) {
            info.dwFlags |= PIF_NOVIDEO;
        }
        // Stores written before the choice existed have no such attribute: HDR is kept.
        if (video->IntAttribute("KeepHdr", 1) == 0) {
            info.dwFlags |= PIF_TONEMAP;
        }
        // Likewise Balanced without the attribute, and for a value this version does not know.
        const char* effort = video->Attribute("Effort");
        if (effort && std::strcmp(effort, "faster") == 0)
            info.dwFlags |= PIF_EFFORT_FASTER;
        else if (effort && std::strcmp(effort, "smaller") == 0)
            info.dwFlags |= PIF_EFFORT_SMALLER;
    }
    return true;
}

// Keeps an element the catalog cannot use, to be written back where it stood, and names the
// presets in it for the message about them.
class CKeeper
{
public:
    explicit CKeeper(CMediaCatalog& catalog) : m_catalog(catalog) {}

    void Keep(const XMLElement* element, const QString& group, const QString& format)
    {
        // The second argument asks for compact output without added line breaks. CStrSize counts
        // the terminating zero, hence the 1 taken off. QByteArray copies the text, which has to
        // outlive both the printer and the parsed document because it is written back at a later
        // save.
        tinyxml2::XMLPrinter printer(nullptr, true);
        element->Accept(&printer);
        m_catalog.m_keptElements.push_back(
            {group, format, QByteArray(printer.CStr(), printer.CStrSize() - 1)});
        NamePresets(element, format);
    }

private:
    // Walks down from a kept element and stops at each Preset. A kept Group with a Format "X" that
    // holds a Preset "P" gives "X: P", as the Format's own name replaces the one passed in. A
    // Preset with no format name from above gives "?: P".
    void NamePresets(const XMLElement* element, const QString& format)
    {
        if (std::strcmp(element->Name(), "Preset") == 0) {
            const char* name = element->Attribute("Name");
            m_catalog.m_unreadPresets.append(
                (format.isEmpty() ? QStringLiteral("?") : format) + QStringLiteral(": ") +
                (name ? QString::fromUtf8(name) : QStringLiteral("(no name)")));
            return;
        }
        // a format's element names the format of its presets
        const char* name = element->Attribute("Name");
        const QString inner =
            std::strcmp(element->Name(), "Format") == 0 && name ? QString::fromUtf8(name) : format;
        for (const XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            NamePresets(child, inner);
        }
    }

    CMediaCatalog& m_catalog;
};

void ReadFormat(const XMLElement* element, CFileFormat& format, const QString& groupName,
                CKeeper& keeper)
{
    // Default counts the Preset elements of the file; the list holds the usable ones
    int storedDefault = 0;
    QueryInt(element, "Default", storedDefault);
    format.m_nDefaultPreset = 0;
    int index = 0;
    for (const XMLElement* presetElement = element->FirstChildElement("Preset"); presetElement;
         presetElement = presetElement->NextSiblingElement("Preset"), ++index) {
        PRESETINFO info;
        auto preset = std::make_unique<CPreset>(&format);
        // ReadPresetInfo checks the attributes, then SetFromInfo checks that the format knows the
        // codec ids, so the second needs the record the first has filled. When either fails, the
        // new preset is freed with its unique_ptr and its element is kept instead.
        if (!ReadPresetInfo(presetElement, format, info) || !preset->SetFromInfo(info)) {
            keeper.Keep(presetElement, groupName, format.m_strName);
            continue;
        }
        // Turns the position in the file into one in the list by taking the list's length just
        // before the preset is added. With an empty list at the start, Default 2 and element 1
        // unusable, element 2 finds one preset there, so the default becomes 1. If element 2 is
        // itself unusable, or Default is out of range, the default stays 0. The loop header
        // advances index, so kept elements count too.
        if (index == storedDefault) {
            format.m_nDefaultPreset = format.GetPresetCount();
        }
        format.m_pPresets.push_back(std::move(preset));
    }
}

void ReadGroup(const XMLElement* element, CFormatGroup& group,
               std::set<const CFileFormat*>& mentioned, CKeeper& keeper)
{
    group.m_nDefaultFormat = 0;
    // This index counts the catalog's formats, not the Format elements, so unknown formats in the
    // store do not shift it. It is taken as it stands and checked against the format count at the
    // end.
    QueryInt(element, "Default", group.m_nDefaultFormat);
    for (const XMLElement* formatElement = element->FirstChildElement("Format"); formatElement;
         formatElement = formatElement->NextSiblingElement("Format")) {
        const char* name = formatElement->Attribute("Name");
        CFileFormat* known = nullptr;
        for (const auto& format : group.m_pFormats) {
            if (name && EqualsText(name, format->m_strName)) {
                known = format.get();
                break;
            }
        }
        if (!known) {
            keeper.Keep(formatElement, group.m_strName, QString());
            continue;
        }
        ReadFormat(formatElement, *known, group.m_strName, keeper);
        // A Format element without presets is mentioned too, so a list that was saved empty stays
        // empty; Read loads factory presets just for the formats outside this set.
        mentioned.insert(known);
    }
    if (group.m_nDefaultFormat < 0 || group.m_nDefaultFormat >= group.GetFormatCount()) {
        group.m_nDefaultFormat = 0;
    }
}

// Puts the kept elements that stood at (group, format) back at the end of parent.
void WriteKept(const CMediaCatalog& catalog, const QString& group, const QString& format,
               XMLElement* parent)
{
    for (const CMediaCatalog::CKeptElement& kept : catalog.m_keptElements) {
        if (kept.group != group || kept.format != format) {
            continue;
        }
        // Each kept text is parsed in a document of its own. A tinyxml2 node belongs to the
        // document that made it and dies with it, so the root is cloned into parent's document
        // before it is inserted. A text that does not parse is passed over and the others are
        // still written.
        XMLDocument fragment;
        if (fragment.Parse(kept.xml.constData(), static_cast<size_t>(kept.xml.size())) !=
                tinyxml2::XML_SUCCESS ||
            !fragment.RootElement()) {
            continue;
        }
        parent->InsertEndChild(fragment.RootElement()->DeepClone(parent->GetDocument()));
    }
}

// Writes one preset's element at the end of formatElement.
void WritePreset(const CFileFormat& format, const CPreset& preset, XMLElement* formatElement)
{
    const PRESETINFO& info = preset.m_info;
    XMLElement* presetElement = formatElement->InsertNewChildElement("Preset");
    presetElement->SetAttribute("Name", info.szName);
    presetElement->SetAttribute("Favorite", preset.IsFavorite() ? 1 : 0);
    // Only when on, so stores stay as they were for older versions.
    if (info.dwFlags & PIF_ALWAYSCONVERT)
        presetElement->SetAttribute("AlwaysConvert", 1);
    if (format.HasAudio() && preset.m_pAudioCodec) {
        XMLElement* audio = presetElement->InsertNewChildElement("Audio");
        // The id is taken from the linked codec object, not from the record's text. SetAttribute
        // copies the string, so the temporary made by toUtf8 may end with this statement.
        audio->SetAttribute("Format", preset.m_pAudioCodec->m_strId.toUtf8().constData());
        audio->SetAttribute("Channels", info.nChannels);
        audio->SetAttribute("SampleRate", info.nSampleRate);
        audio->SetAttribute("BitRate", info.nAudioBitRate);
        audio->SetAttribute("Disable", (info.dwFlags & PIF_NOAUDIO) ? 1 : 0);
    }
    if (format.HasVideo() && preset.m_pVideoCodec) {
        XMLElement* video = presetElement->InsertNewChildElement("Video");
        video->SetAttribute("Format", preset.m_pVideoCodec->m_strId.toUtf8().constData());
        video->SetAttribute("Size",
                            FormatPair(info.nWidth, info.nHeight, "%dx%d").toUtf8().constData());
        video->SetAttribute(
            "FrameRate",
            FormatPair(info.nFrameRateNum, info.nFrameRateDen, "%d/%d").toUtf8().constData());
        video->SetAttribute("BitRate", info.nVideoBitRate);
        video->SetAttribute("Disable", (info.dwFlags & PIF_NOVIDEO) ? 1 : 0);
        // Only when off, so stores stay as they were for older versions.
        if (info.dwFlags & PIF_TONEMAP)
            video->SetAttribute("KeepHdr", 0);
        // With neither flag set no attribute is written, which ReadPresetInfo takes as Balanced.
        // If both were set, faster would win.
        if (info.dwFlags & PIF_EFFORT_FASTER)
            video->SetAttribute("Effort", "faster");
        else if (info.dwFlags & PIF_EFFORT_SMALLER)
            video->SetAttribute("Effort", "smaller");
    }
}

// Writes the document to path through a temporary file renamed over it.
bool SaveDocument(const XMLDocument& document, const QString& path)
{
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return false;
    }
    // QSaveFile writes a temporary file beside the store and renames it over the old one
    // on commit, so a crash or a full disk never leaves a half-written store.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const qint64 size = printer.CStrSize() - 1; // without the terminating zero
    // A short write counts as a failure. After cancelWriting the temporary file is discarded, so a
    // file already at path stays as it was.
    if (file.write(printer.CStr(), size) != size) {
        file.cancelWriting();
        return false;
    }
    return CommitDurably(file);
}

// The document's root with the catalog's signature: the part every store shares.
XMLElement* NewStoreDocument(const CMediaCatalog& catalog, XMLDocument& document)
{
    // The declaration has to be the first node of the file. It names no encoding, so XML readers
    // take the text as UTF-8, which the toUtf8 calls supply.
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\""));
    XMLElement* root = document.NewElement("Presets");
    root->SetAttribute("Version", "1.0.0");
    document.InsertEndChild(root);
    XMLElement* factory = root->InsertNewChildElement("Factory");
    factory->SetAttribute("Name", catalog.m_strSignature.toUtf8().constData());
    return factory;
}

// Parses the store file at path and finds its signed root; null when the file is too big,
// cannot be read or parsed, or carries another signature.
const XMLElement* OpenStoreDocument(const CMediaCatalog& catalog, const QString& path,
                                    XMLDocument& document)
{
    QFile file(path);
    if (file.size() > kMaxStoreSize || !file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const QByteArray data = file.readAll();
    // Parse copies the data, so the element returned below depends on document alone and stays
    // valid as long as the caller keeps that. An empty file is a parse error in tinyxml2 and gives
    // null as well.
    if (document.Parse(data.constData(), static_cast<size_t>(data.size())) !=
        tinyxml2::XML_SUCCESS) {
        return nullptr;
    }
    const XMLElement* presets = document.FirstChildElement("Presets");
    const XMLElement* factory = presets ? presets->FirstChildElement("Factory") : nullptr;
    if (!factory || !EqualsText(factory->Attribute("Name"), catalog.m_strSignature)) {
        return nullptr;
    }
    return factory;
}

} // namespace

CPresetStore::ReadResult CPresetStore::Read(CMediaCatalog& catalog)
{
    const QString& path = catalog.m_strStorePath;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return ReadResult::Missing;
    }
    XMLDocument document;
    const XMLElement* factory = OpenStoreDocument(catalog, path, document);
    if (!factory) {
        // Nothing in the catalog has changed up to this point, so the caller can still fall back
        // to the factory presets.
        return ReadResult::Unreadable;
    }

    // From here on the store is usable, whatever follows.
    catalog.m_nDefaultGroup = 0;
    QueryInt(factory, "Default", catalog.m_nDefaultGroup);
    catalog.m_keptElements.clear();
    catalog.m_unreadPresets.clear();
    CKeeper keeper(catalog);
    std::set<const CFileFormat*> mentioned;
    for (const XMLElement* groupElement = factory->FirstChildElement("Group"); groupElement;
         groupElement = groupElement->NextSiblingElement("Group")) {
        const char* name = groupElement->Attribute("Name");
        CFormatGroup* known = nullptr;
        for (const auto& group : catalog.m_pGroups) {
            if (name && EqualsText(name, group->m_strName)) {
                known = group.get();
                break;
            }
        }
        if (known) {
            ReadGroup(groupElement, *known, mentioned, keeper);
        } else {
            keeper.Keep(groupElement, QString(), QString());
        }
    }
    if (catalog.m_nDefaultGroup < 0 || catalog.m_nDefaultGroup >= catalog.GetGroupCount()) {
        catalog.m_nDefaultGroup = 0;
    }
    // A store written before a format existed does not name it: that format starts with
    // its factory presets rather than an empty list.
    for (const auto& group : catalog.m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            // The set holds format objects, not names, so a format counts as mentioned when it was
            // found inside its own group's element. A catalog group that the store lacks therefore
            // gets factory presets in each of its formats.
            if (!mentioned.contains(format.get())) {
                format->LoadFactoryPresets();
            }
        }
    }
    return ReadResult::Usable;
}

bool CPresetStore::Write(const CMediaCatalog& catalog, const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    XMLDocument document;
    XMLElement* factory = NewStoreDocument(catalog, document);
    // The Default indices count the catalog's own groups, formats and presets in the order they
    // are written below. Groups and formats without presets are written as well, because Read
    // would otherwise refill an empty list from the factory.
    factory->SetAttribute("Default", catalog.m_nDefaultGroup);

    for (const auto& group : catalog.m_pGroups) {
        XMLElement* groupElement = factory->InsertNewChildElement("Group");
        groupElement->SetAttribute("Name", group->m_strName.toUtf8().constData());
        groupElement->SetAttribute("Default", group->m_nDefaultFormat);
        for (const auto& format : group->m_pFormats) {
            XMLElement* formatElement = groupElement->InsertNewChildElement("Format");
            formatElement->SetAttribute("Name", format->m_strName.toUtf8().constData());
            formatElement->SetAttribute("Default", format->m_nDefaultPreset);
            for (const auto& preset : format->m_pPresets) {
                WritePreset(*format, *preset, formatElement);
            }
            // after the usable presets, so the Default index above still counts right
            WriteKept(catalog, group->m_strName, format->m_strName, formatElement);
        }
        WriteKept(catalog, group->m_strName, QString(), groupElement);
    }
    WriteKept(catalog, QString(), QString(), factory);
    return SaveDocument(document, path);
}

// Group and Format elements are made when the first chosen preset needs them, so groups and
// formats with none do not appear. Formats come in catalog order, and within a format the presets
// keep the order of the argument. Null entries and presets of formats outside this catalog are
// passed over, and a pointer given twice is written twice. Kept elements are not exported. An
// empty selection still writes a signed file.
bool CPresetStore::Export(const CMediaCatalog& catalog, const std::vector<const CPreset*>& presets,
                          const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    XMLDocument document;
    XMLElement* factory = NewStoreDocument(catalog, document);
    factory->SetAttribute("Default", 0);
    for (const auto& group : catalog.m_pGroups) {
        XMLElement* groupElement = nullptr;
        for (const auto& format : group->m_pFormats) {
            XMLElement* formatElement = nullptr;
            for (const CPreset* preset : presets) {
                if (!preset || preset->m_pFormat != format.get()) {
                    continue;
                }
                if (!groupElement) {
                    groupElement = factory->InsertNewChildElement("Group");
                    groupElement->SetAttribute("Name", group->m_strName.toUtf8().constData());
                    groupElement->SetAttribute("Default", 0);
                }
                if (!formatElement) {
                    formatElement = groupElement->InsertNewChildElement("Format");
                    formatElement->SetAttribute("Name", format->m_strName.toUtf8().constData());
                    formatElement->SetAttribute("Default", 0);
                }
                WritePreset(*format, *preset, formatElement);
            }
        }
    }
    return SaveDocument(document, path);
}

CPresetStore::ReadResult CPresetStore::ReadFile(const CMediaCatalog& catalog, const QString& path,
                                                PRESETFILE& file)
{
    // Reset first, so that on Missing and Unreadable the caller gets an empty result and nothing
    // from an earlier call.
    file = PRESETFILE();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return ReadResult::Missing;
    }
    XMLDocument document;
    const XMLElement* factory = OpenStoreDocument(catalog, path, document);
    if (!factory) {
        return ReadResult::Unreadable;
    }
    // the catalog's store is not touched: what this version cannot use is only named
    CMediaCatalog names;
    // Init is not called on names, so its destructor writes no store. Its list of unread presets
    // is all that is taken from it; the element texts go with it, which is why no group is passed
    // to Keep below.
    CKeeper keeper(names);
    for (const XMLElement* groupElement = factory->FirstChildElement("Group"); groupElement;
         groupElement = groupElement->NextSiblingElement("Group")) {
        const char* groupName = groupElement->Attribute("Name");
        const CFormatGroup* group = nullptr;
        for (const auto& known : catalog.m_pGroups) {
            if (groupName && EqualsText(groupName, known->m_strName)) {
                group = known.get();
            }
        }
        for (const XMLElement* formatElement = groupElement->FirstChildElement("Format");
             formatElement; formatElement = formatElement->NextSiblingElement("Format")) {
            const char* formatName = formatElement->Attribute("Name");
            CFileFormat* format = nullptr;
            // In an unknown group this loop does not run and format stays null, so each of that
            // group's formats goes to the keeper.
            for (size_t index = 0; group && index < group->m_pFormats.size(); ++index) {
                if (formatName && EqualsText(formatName, group->m_pFormats[index]->m_strName)) {
                    format = group->m_pFormats[index].get();
                }
            }
            if (!format) {
                keeper.Keep(formatElement, QString(), QString());
                continue;
            }
            for (const XMLElement* presetElement = formatElement->FirstChildElement("Preset");
                 presetElement; presetElement = presetElement->NextSiblingElement("Preset")) {
                PRESETFILE::Entry entry;
                entry.format = format;
                // This preset only tests that the format knows the codec ids and is then dropped.
                // The record is what is passed on, and MergePresetFile makes or rewrites presets
                // from it.
                CPreset check(format);
                if (!ReadPresetInfo(presetElement, *format, entry.info) ||
                    !check.SetFromInfo(entry.info)) {
                    keeper.Keep(presetElement, QString(), format->m_strName);
                    continue;
                }
                file.presets.push_back(entry);
            }
        }
    }
    file.unusable = names.m_unreadPresets;
    return ReadResult::Usable;
}
