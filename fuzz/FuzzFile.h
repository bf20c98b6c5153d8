#pragma once
// The readers take file names: each input goes into one file of this process.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <string>

#include <unistd.h>

namespace fuzzing {

// Removes the input file when the process ends, so a run leaves nothing behind.
struct InputFileOwner {
    QString path;
    std::string encoded;
    InputFileOwner()
        : path(QDir::temp().filePath(QStringLiteral("mureld-fuzz-%1.bin").arg(QCoreApplication::applicationPid()))),
          encoded(QFile::encodeName(path).toStdString())
    {
    }
    ~InputFileOwner() { ::unlink(encoded.c_str()); }
};

inline QString inputFile(const std::uint8_t* data, std::size_t size)
{
    static const InputFileOwner owner;
    const QString& path = owner.path;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && size > 0)
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace fuzzing
