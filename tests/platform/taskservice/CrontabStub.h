#pragma once
// A crontab command that keeps the table in a file of the test, first on PATH
// while the object lives; every "crontab -" is counted.
#include "tests/support/Sandbox.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tasktest {

class CrontabStub {
public:
    CrontabStub()
    {
        const QString dir = testsupport::makeTempDir(QStringLiteral("crontab"));
        table = dir + QStringLiteral("/table");
        writes = dir + QStringLiteral("/writes");
        QFile script(dir + QStringLiteral("/crontab"));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n"
                     "case \"$1\" in\n"
                     "  -l) [ -n \"$CRONTAB_STUB_FAIL\" ] && { echo 'cannot read' >&2; exit 1; }\n"
                     "      [ -f \"$CRONTAB_STUB_TABLE\" ] || { echo \"no crontab for tester\" >&2; exit 1; }\n"
                     "      cat \"$CRONTAB_STUB_TABLE\" ;;\n"
                     "  -) cat > \"$CRONTAB_STUB_TABLE\"; echo w >> \"$CRONTAB_STUB_WRITES\" ;;\n"
                     "  *) exit 2 ;;\n"
                     "esac\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FOldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir) + ':' + FOldPath);
        qputenv("CRONTAB_STUB_TABLE", QFile::encodeName(table));
        qputenv("CRONTAB_STUB_WRITES", QFile::encodeName(writes));
    }
    ~CrontabStub()
    {
        qputenv("PATH", FOldPath);
        qunsetenv("CRONTAB_STUB_FAIL");
    }
    void set(const QByteArray& text)
    {
        QFile f(table);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QByteArray get() const
    {
        QFile f(table);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int writeCount() const
    {
        QFile f(writes);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

    QString table;
    QString writes;

private:
    QByteArray FOldPath;
};

} // namespace tasktest
