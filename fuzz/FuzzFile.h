#pragma once
// The readers take file names: each input goes into one file of this process.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>

namespace fuzzing {

inline QString inputFile(const std::uint8_t* data, std::size_t size)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("mureld-fuzz-%1.bin").arg(QCoreApplication::applicationPid()));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && size > 0)
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace fuzzing
