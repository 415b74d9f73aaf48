#pragma once
// Shared pieces of the program-side fuzz targets: a scratch file per process, input bytes
// as a file or as an argument list.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace morvane::fuzz {

// A path under the process's own scratch folder (in memory where the system has one).
inline QString ScratchPath(const char* name)
{
    static const QString folder = [] {
        const QString base = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm")
                                                        : QDir::tempPath();
        const QString path = base + QStringLiteral("/morvane-fuzz-%1")
                                        .arg(QCoreApplication::applicationPid());
        QDir().mkpath(path);
        return path;
    }();
    return folder + QLatin1Char('/') + QString::fromUtf8(name);
}

// Writes the input to the scratch file `name` and returns its path.
inline QString WriteScratch(const char* name, const uint8_t* data, size_t size)
{
    const QString path = ScratchPath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    return path;
}

// The input as a command line: arguments separated by NUL bytes, each read as UTF-8.
inline QStringList SplitArguments(const uint8_t* data, size_t size)
{
    QStringList arguments;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& part : bytes.split('\0')) {
        arguments.append(QString::fromUtf8(part));
    }
    return arguments;
}

} // namespace morvane::fuzz
