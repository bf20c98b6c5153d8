// Compound files made from storages, read back by python3-olefile.
#include "dragdrop/core/Formats.h"
#include "platform/ole/core/StructuredStorage.h"

#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Every stream olefile finds: its path ("a/b") and the SHA-1 of its bytes; storages with "/".
const char* kList = R"(
import json, sys, hashlib, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
out = {}
for path in ole.listdir(streams=True, storages=True):
    name = '/'.join(path)
    if ole.get_type(path) == olefile.STGTY_STORAGE:
        out[name + '/'] = ''
    else:
        out[name] = hashlib.sha1(ole.openstream(path).read()).hexdigest()
print(json.dumps(out))
)";

QByteArray pattern(qsizetype size, int seed)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xFF);
    return bytes;
}

void addStream(ole::Storage& storage, const QString& name, const QByteArray& bytes)
{
    std::shared_ptr<ole::Stream> s;
    ASSERT_EQ(storage.CreateStream(name, ole::STGM_CREATE | ole::STGM_READWRITE, s), ole::S_OK);
    std::uint32_t written = 0;
    ASSERT_EQ(s->Write(bytes.constData(), static_cast<std::uint32_t>(bytes.size()), &written), ole::S_OK);
}

QByteArray readAll(ole::Stream& stream)
{
    QByteArray bytes;
    char buffer[65536];
    std::uint32_t got = 0;
    while (ole::SUCCEEDED(stream.Read(buffer, sizeof buffer, &got)) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

QString sha1(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

}  // namespace

TEST(CompoundFile, OlefileListsTheSameNamesAndBytes)
{
    struct Case {
        const char* what;
        int rootStreams;      // many siblings make a deep name tree
        qsizetype hugeSize;   // past what the header's own table index holds
    };
    const Case cases[] = {{"two levels", 3, 0}, {"many siblings", 40, 0}, {"index sectors", 1, 8 * 1024 * 1024}};
    for (const Case& c : cases) {
        QJsonObject expected;
        const auto root = ole::CreateMemoryStorage();
        const QList<std::pair<QString, qsizetype>> top = {
            {"Small", 100}, {"Exact", 4096}, {"Below", 4095}, {"Big", 70000}, {"Empty", 0}, {QStringLiteral("\u00C9t\u00E9 \u6771"), 65}};
        int seed = 0;
        for (const auto& [name, size] : top) {
            const QByteArray bytes = pattern(size, ++seed);
            addStream(*root, name, bytes);
            expected[name] = sha1(bytes);
        }
        for (int i = 0; i < c.rootStreams; ++i) {
            const QString name = QStringLiteral("s%1").arg(i, 3, 10, QChar('0'));
            const QByteArray bytes = pattern(10 + 97 * i, ++seed);
            addStream(*root, name, bytes);
            expected[name] = sha1(bytes);
        }
        if (c.hugeSize) {
            const QByteArray bytes = pattern(c.hugeSize, ++seed);
            addStream(*root, "Huge", bytes);
            expected["Huge"] = sha1(bytes);
        }
        std::shared_ptr<ole::Storage> folder;
        ASSERT_EQ(root->CreateStorage("Folder", ole::STGM_CREATE | ole::STGM_READWRITE, folder), ole::S_OK);
        expected["Folder/"] = "";
        for (const auto& [name, size] : QList<std::pair<QString, qsizetype>>{{"Inner", 3000}, {"Large inner", 5000}}) {
            const QByteArray bytes = pattern(size, ++seed);
            addStream(*folder, name, bytes);
            expected["Folder/" + name] = sha1(bytes);
        }
        std::shared_ptr<ole::Storage> empty;
        ASSERT_EQ(folder->CreateStorage("Nothing", ole::STGM_CREATE | ole::STGM_READWRITE, empty), ole::S_OK);
        expected["Folder/Nothing/"] = "";

        const auto stream = dragdrop::StorageToStream(root);
        ASSERT_TRUE(stream) << c.what;
        const QByteArray file = readAll(*stream);
        EXPECT_EQ(file.size() % 512, 0) << c.what;
        const QString path = testsupport::makeTempDir("cfb") + "/file.cfb";
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(file), file.size());
        out.close();

        const auto r = testsupport::runProcess("/usr/bin/python3", {"-c", kList, path});
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.err.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(r.out).object(), expected) << c.what << ": " << r.out.toStdString();
    }
}
