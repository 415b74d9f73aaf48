/*
 * Checks single file names against the rules of the system and of Windows, and carries names
 * between raw bytes and QString without losing bytes that are not UTF-8. CheckFileName stops at
 * the first problem it finds, and GetFileNameProblemText turns that result into a message.
 * DecodeFileName marks each undecodable byte as a lone low surrogate. EncodeFileName,
 * GetDisplayFileName and GetValidFileName find these marks again through IsKeptByte, so all of
 * them depend on the same range of code units.
 */
#include "core/file_system.h"

#include <QCoreApplication>

namespace {

bool IsWindowsDeviceName(const QString& name)
{
    // the part before the first dot counts, trailing spaces dropped: "con .txt" is CON
    QString stem = name.section(QLatin1Char('.'), 0, 0);
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    // Upper case makes the comparisons ignore letter case: "nul.tar.gz" has the stem "nul" and is
    // refused as NUL.
    stem = stem.toUpper();
    if (stem == QLatin1String("CON") || stem == QLatin1String("PRN") ||
        stem == QLatin1String("AUX") || stem == QLatin1String("NUL"))
        return true;
    // The length test comes first because stem[3] needs four characters. It also lets "COM10"
    // pass, and the digit range lets "COM0" pass.
    return stem.size() == 4 &&
           (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
           stem[3] >= QLatin1Char('1') && stem[3] <= QLatin1Char('9');
}

} // namespace

EFileNameProblem CheckFileName(const QString& name, bool windowsRules)
{
    if (name.isEmpty())
        return FILENAME_EMPTY;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return FILENAME_DOTS;
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return FILENAME_SEPARATOR;
    if (!windowsRules)
        return FILENAME_OK;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringView(u"<>:\"\\|?*").contains(c))
            return FILENAME_WINDOWS_CHARACTER;
    }
    // This runs before the device test, so "con." is reported for its ending and "con.txt" for the
    // device.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return FILENAME_WINDOWS_END;
    if (IsWindowsDeviceName(name))
        return FILENAME_WINDOWS_DEVICE;
    return FILENAME_OK;
}

QString GetFileNameProblemText(EFileNameProblem problem)
{
    switch (problem) {
    case FILENAME_OK:
        return QString();
    case FILENAME_EMPTY:
        return QCoreApplication::translate("FileName", "A file name cannot be empty.");
    case FILENAME_DOTS:
        return QCoreApplication::translate("FileName", "\".\" and \"..\" are not file names.");
    case FILENAME_SEPARATOR:
        return QCoreApplication::translate("FileName", "A file name cannot contain \"/\".");
    case FILENAME_WINDOWS_CHARACTER:
        return QCoreApplication::translate(
            "FileName", "A file name on this drive cannot contain any of the following "
                        "characters:\n\\ / : * ? \" < > |");
    case FILENAME_WINDOWS_END:
        return QCoreApplication::translate(
            "FileName", "A file name on this drive cannot end with a dot or a space.");
    case FILENAME_WINDOWS_DEVICE:
        return QCoreApplication::translate(
            "FileName", "This name is reserved for a device and cannot be a file name on this "
                        "drive.");
    }
    // Reached only with a value outside the enumerators. Without a default case, a compiler can
    // warn when a new problem has no text.
    return QString();
}

bool IsWindowsFileSystemType(const QByteArray& type)
{
    // fuseblk is a block device under FUSE: in practice ntfs-3g or exFAT
    static const char* const kTypes[] = {"vfat",  "msdos",   "fat",  "exfat", "ntfs",
                                         "ntfs3", "fuseblk", "cifs", "smb3",  "smbfs"};
    const QByteArray lower = type.toLower();
    for (const char* known : kTypes) {
        if (lower == known)
            return true;
    }
    return false;
}

namespace {

// Bytes below 0x80 are valid UTF-8 by themselves, so only 0x80 to 0xFF are ever kept, and adding
// 0xDC00 gives this range.
constexpr char16_t kFirstKeptByte = 0xDC80;
constexpr char16_t kLastKeptByte = 0xDCFF;

// U+1F480 is stored as D83D DC80. Its second half lies in the range too, and only the high
// surrogate before it tells it from a kept byte 0x80.
bool IsKeptByte(const QString& name, qsizetype at)
{
    const char16_t c = name[at].unicode();
    // the low half of a pair is a character, not a kept byte
    return c >= kFirstKeptByte && c <= kLastKeptByte &&
           !(at > 0 && QChar::isHighSurrogate(name[at - 1].unicode()));
}

// The length of the valid UTF-8 sequence at bytes[at] and its code point; 0 when the
// byte starts none (overlong forms and encoded surrogates are not valid).
int Utf8Sequence(const QByteArray& bytes, qsizetype at, char32_t& codePoint)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    // The smallest code point that needs this many bytes; a smaller result is an overlong form.
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each following byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString DecodeFileName(const QByteArray& name)
{
    QString text;
    text.reserve(name.size());
    for (qsizetype at = 0; at < name.size();) {
        char32_t codePoint = 0;
        const int length = Utf8Sequence(name, at, codePoint);
        if (length == 0) {
            // Only one byte is kept and the next is tried afresh, so E9 41 becomes U+DCE9 and then
            // "A".
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(name[at])));
            ++at;
            continue;
        }
        text += QString::fromUcs4(&codePoint, 1);
        at += length;
    }
    return text;
}

QByteArray EncodeFileName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0; // of the run of characters not yet written
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (!IsKeptByte(name, at))
            continue;
        // Ordinary text is converted in whole runs, which keeps surrogate pairs together. Kept
        // bytes must bypass toUtf8, which cannot encode a lone surrogate. "a", U+DCE9, "b" gives
        // 61 E9 62.
        bytes += QStringView(name).mid(start, at - start).toUtf8();
        bytes += char(name[at].unicode() - 0xDC00);
        start = at + 1;
    }
    bytes += QStringView(name).mid(start).toUtf8();
    return bytes;
}

// For display only: a name that really contains the text \xE9 looks the same, so the result cannot
// be turned back.
QString GetDisplayFileName(const QString& name)
{
    QString text;
    text.reserve(name.size());
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (IsKeptByte(name, at))
            text +=
                QStringLiteral("\\x") + QString::number(name[at].unicode() - 0xDC00, 16).toUpper();
        else
            text += name[at];
    }
    return text;
}

QString GetValidFileName(const QString& name)
{
    QString text = name;
    // One code unit replaces one, so positions in text and name stay the same.
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (IsKeptByte(name, at))
            text[at] = QChar::ReplacementCharacter;
    }
    return text;
}

QStringList DecodeArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program name; with no further arguments the list is empty.
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodeFileName(QByteArray(argv[i])));
    return arguments;
}
