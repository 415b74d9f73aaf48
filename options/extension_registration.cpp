/*
 * Installs and removes the per-user records that put a convert command into file managers' context
 * menus. RegisterExtension checks that the extension file is present, builds the text of each
 * record and passes it to WriteRecord; UnregisterExtension deletes the records again.
 * GetHandlerRecordPath is the one place that knows where they lie, so writing, counting and
 * removing agree. Program paths pass through a quoting step for the command line and then an
 * escaping step for the key file, in that order.
 */
#include "options/extension_registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/shared_functions.h"

namespace {

const QString kProgramFileName = QStringLiteral("morvane");
const QString kMenuText = QStringLiteral("Convert Video...");
const QString kMenuTip = QStringLiteral("Convert the selected items using Morvane");
const QString kIconName = QStringLiteral("morvane");

// A value of a key file (desktop entries, Nemo actions): backslashes and control
// characters escaped, a leading blank kept.
QString EscapeKeyFileValue(const QString& text)
{
    QString escaped;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (ch == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (ch == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (ch == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += ch;
    }
    // Readers of key files skip blanks after the equals sign, so the first one is written as \s;
    // blanks after it are then no longer leading.
    if (escaped.startsWith(QLatin1Char(' ')))
        escaped.replace(0, 1, QStringLiteral("\\s"));
    return escaped;
}

// One argument of a desktop entry's Exec line: in double quotes, with the characters the
// quoting reserves escaped, and "%" doubled so no path part reads as a field code.
QString QuoteExecArgument(const QString& argument)
{
    // The result still needs EscapeKeyFileValue. For /opt/a$b this gives "/opt/a\$b" with its
    // quotes, and the record then holds "/opt/a\\$b"; the reader undoes the two layers in reverse.
    QString quoted = QStringLiteral("\"");
    for (const QChar ch : argument) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('$') ||
            ch == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += ch;
    }
    quoted += QLatin1Char('"');
    return quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// One argument of a command line that Nemo splits the way a shell would: in single
// quotes, each single quote closed, escaped and reopened.
QString QuoteShellArgument(const QString& argument)
{
    // For it's the result is 'it'\''s', which a shell joins into one word again.
    QString quoted = argument;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString HandlerRecordText(const QString& handlerClass)
{
    return QStringLiteral("[Context Menu Handler]\nName=%1\nClass=%2\n")
        .arg(QString::fromUtf8(kExtensionHandlerName), handlerClass);
}

// The texts go in through one arg call, which replaces the markers in a single pass, so a percent
// sign and digit inside the program path are not taken for a marker. %F has no digit and stays for
// Dolphin to fill in.
QString DolphinServiceMenuText(const QString& program)
{
    // "--": every path that follows is a path, even one that looks like a switch
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Service\n"
                          "Name=%1\n"
                          "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                          "MimeType=all/allfiles;inode/directory;\n"
                          "Actions=MorvaneConvertVideo;\n"
                          "X-KDE-Priority=TopLevel\n"
                          "\n"
                          "[Desktop Action MorvaneConvertVideo]\n"
                          "Name=%1\n"
                          "Icon=%2\n"
                          "Exec=%3 -- %F\n")
        .arg(kMenuText, kIconName, EscapeKeyFileValue(QuoteExecArgument(program)));
}

QString NemoActionText(const QString& program)
{
    return QStringLiteral("[Nemo Action]\n"
                          "Name=%1\n"
                          "Comment=%2\n"
                          "Icon-Name=%3\n"
                          "Exec=%4 -- %F\n"
                          "Selection=notnone\n"
                          "Extensions=any;dir;\n")
        .arg(kMenuText, kMenuTip, kIconName, EscapeKeyFileValue(QuoteShellArgument(program)));
}

bool WriteRecord(EHandlerRecord record, const QString& text,
                 QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner)
{
    const QString path = GetHandlerRecordPath(record);
    if (!CreateFolderPath(GetFolderPart(path)))
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an existing record as it was. A write error also makes commit return false, which is
    // why write is not checked.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // The permissions come after the commit because the finished file exists under this path only
    // then. If setting them fails the result is false although the record is in place.
    return file.commit() && QFile::setPermissions(path, permissions);
}

} // namespace

QString GetHandlerRecordPath(EHandlerRecord record)
{
    // GenericDataLocation is the user's data folder without an application name, which is needed
    // because Dolphin and Nemo look in their own subfolders of it.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    switch (record) {
    case EHandlerRecord::Files:
        return data + QStringLiteral("/Zembrin/Morvane/ContextMenuHandlers/files.handler");
    case EHandlerRecord::Folders:
        return data + QStringLiteral("/Zembrin/Morvane/ContextMenuHandlers/folders.handler");
    case EHandlerRecord::Dolphin:
        return data + QStringLiteral("/kio/servicemenus/morvane-convert.desktop");
    case EHandlerRecord::Nemo:
        return data + QStringLiteral("/nemo/actions/morvane-convert.nemo_action");
    }
    return QString();
}

// The result runs from 0 to 2, since the Dolphin and Nemo records are not counted.
int GetExtensionHandlerCount()
{
    int count = 0;
    for (const EHandlerRecord record : {EHandlerRecord::Files, EHandlerRecord::Folders}) {
        const QFileInfo info(GetHandlerRecordPath(record));
        if (info.isFile() && info.isReadable())
            ++count;
    }
    return count;
}

bool RegisterExtension(const QString& installDir)
{
    // Checked before anything is written, so a folder without the extension leaves existing
    // records alone.
    if (installDir.isEmpty() ||
        !QFileInfo(JoinPath(installDir, QString::fromUtf8(kExtensionFileName))).isFile())
        return false;
    const QString program = JoinPath(installDir, kProgramFileName);
    bool written = WriteRecord(EHandlerRecord::Files, HandlerRecordText(QStringLiteral("*")));
    // The write stands before "&& written" here and below, so one failure does not skip the
    // records after it; the other way round, short-circuiting would.
    written = WriteRecord(EHandlerRecord::Folders, HandlerRecordText(QStringLiteral("Folder"))) &&
              written;
    // Dolphin takes a service menu of the user's own only when it may be executed
    written = WriteRecord(EHandlerRecord::Dolphin, DolphinServiceMenuText(program),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::ExeOther) &&
              written;
    written = WriteRecord(EHandlerRecord::Nemo, NemoActionText(program)) && written;
    return written;
}

bool UnregisterExtension()
{
    // both handler records are removed even when the first one was missing
    bool removed = QFile::remove(GetHandlerRecordPath(EHandlerRecord::Files));
    removed = QFile::remove(GetHandlerRecordPath(EHandlerRecord::Folders)) && removed;
    // These two may be missing without making the result false, unlike the handler records above.
    for (const EHandlerRecord record : {EHandlerRecord::Dolphin, EHandlerRecord::Nemo}) {
        const QString path = GetHandlerRecordPath(record);
        // exists() follows links and is false for one whose target is gone, so the link itself is
        // tested as well.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            removed = QFile::remove(path) && removed;
    }
    return removed;
}
