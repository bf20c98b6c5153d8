#include "DialogTestSupport.h"

#include "recorder/frmnew.h"
#include "recorder/frmoption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dialogtest {

QByteArray settingsBytes()
{
    QFile f(recorder::SettingsFileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray golden(const char* name)
{
    QFile f(QStringLiteral(GOLDEN_DIR "/") + QString::fromLatin1(name));
    QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no golden file>");
    return bytes.replace("@HOME@", QDir::homePath().toUtf8());
}

void writeSettings(const QByteArray& bytes)
{
    const QString path = recorder::SettingsFileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void DialogTest::SetUp()
{
    QFile::remove(recorder::SettingsFileName());
}

void DialogTest::TearDown()
{
    recorder::frmoption = nullptr;
    recorder::frmnew = nullptr;
}

} // namespace dialogtest
