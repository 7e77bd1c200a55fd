/*
 * Checks IniFile's static Read, Write and DeleteSection on files in a temporary directory. Files
 * written with ToGbk and CRLF or LF endings read alike; a missing file, section or key reads as an
 * empty string; values with spaces at either end, equals signs or brackets come back as written;
 * deleting a section keeps the others. Write failures, forced through SetFileWriteFailure or a
 * FullDisk, make the writers return false and leave the old bytes, with no new or temporary file
 * left behind. The failure hook is process-wide and is cleared again in the test that sets it.
 */
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/text/GbkText.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::IniFile;

class IniFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.path() + "/" + name; }

    // Writes the text with ToGbk around IniFile, so the reading tests see exactly the given line
    // endings; it returns false if the open fails or fewer bytes are written.
    bool writeRaw(const QString &path, const QString &text)
    {
        QFile f(path);
        const QByteArray bytes = platform::ToGbk(text);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

private slots:
    void readsCrlfAndLfFilesAlike_data()
    {
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("CRLF") << "\r\n";
        QTest::newRow("LF") << "\n";
    }
    void readsCrlfAndLfFilesAlike()
    {
        QFETCH(QString, lineEnd);
        const QString path = file("old.ini");
        // The empty last element makes the join end with a line end, and the earlier [other]
        // section with its own gsmc checks that Read takes the value from jbxx.
        QVERIFY(writeRaw(
            path,
            QStringList({"[other]", "gsmc=别处", "[jbxx]", "gsmc=华夏贸易公司", "gsdz=北京市", ""}).join(lineEnd)));
        QCOMPARE(IniFile::Read(path, "jbxx", "gsmc"), QString("华夏贸易公司"));
        QCOMPARE(IniFile::Read(path, "jbxx", "gsdz"), QString("北京市"));
        // the file is GB18030 on disk
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(raw.readAll().contains(platform::ToGbk("华夏")));
    }

    void missingFileSectionOrKeyReadsEmpty()
    {
        QCOMPARE(IniFile::Read(file("none.ini"), "jbxx", "gsmc"), QString());
        QVERIFY(IniFile::Write(file("one.ini"), "jbxx", "gsmc", "甲"));
        QCOMPARE(IniFile::Read(file("one.ini"), "other", "gsmc"), QString());
        QCOMPARE(IniFile::Read(file("one.ini"), "jbxx", "lxr"), QString());
    }

    void valuesComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "公司";
        QTest::newRow("equals sign") << "a=b=c";
        QTest::newRow("leading spaces") << "   前面有空格";
        QTest::newRow("trailing spaces") << "后面有空格  ";
        QTest::newRow("empty") << "";
        QTest::newRow("brackets") << "[jbxx]";
    }
    void valuesComeBackAsWritten()
    {
        QFETCH(QString, value);
        const QString path = file("values.ini");
        // Writing "first" and then the tested value makes this an overwrite of an existing key;
        // lxr is written after it to check that a later key leaves the value alone.
        QVERIFY(IniFile::Write(path, "jbxx", "gsmc", "first"));
        QVERIFY(IniFile::Write(path, "jbxx", "gsmc", value));
        QVERIFY(IniFile::Write(path, "jbxx", "lxr", "联系人"));
        QCOMPARE(IniFile::Read(path, "jbxx", "gsmc"), value);
        QCOMPARE(IniFile::Read(path, "jbxx", "lxr"), QString("联系人"));
    }

    void deleteSectionKeepsTheOthers()
    {
        const QString path = file("del.ini");
        QVERIFY(IniFile::Write(path, "a", "k", "1"));
        QVERIFY(IniFile::Write(path, "jbxx", "gsmc", "甲"));
        QVERIFY(IniFile::Write(path, "jbxx", "gsdz", "乙"));
        QVERIFY(IniFile::Write(path, "b", "k", "2"));
        QVERIFY(IniFile::DeleteSection(path, "jbxx"));
        QCOMPARE(IniFile::Read(path, "jbxx", "gsmc"), QString());
        QCOMPARE(IniFile::Read(path, "a", "k"), QString("1"));
        QCOMPARE(IniFile::Read(path, "b", "k"), QString("2"));
        QVERIFY(QFile::exists(path));
    }

    void aFailedWriteLeavesTheFileAsItWas()
    {
        const QString path = file("fail.ini");
        QVERIFY(IniFile::Write(path, "jbxx", "gsmc", "旧值"));
        // The hook answers true for every path, so every write fails; it is cleared before the
        // read so later tests write normally.
        platform::SetFileWriteFailure([](const QString &) { return true; });
        QVERIFY(!IniFile::Write(path, "jbxx", "gsmc", "新值"));
        QVERIFY(!IniFile::DeleteSection(path, "jbxx"));
        platform::SetFileWriteFailure({});
        QCOMPARE(IniFile::Read(path, "jbxx", "gsmc"), QString("旧值"));
    }

    // A disk that takes no more bytes: every writer reports the failure, and the file keeps its old bytes.
    void aFullDiskLeavesTheFileByteForByte_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("new key") << "write gsdz";
        QTest::newRow("changed value") << "write gsmc";
        QTest::newRow("deleted section") << "delete jbxx";
        QTest::newRow("new file") << "write to a new file";
    }
    void aFullDiskLeavesTheFileByteForByte()
    {
        QFETCH(QString, change);
        // A directory of its own, so the entry list at the end sees only this test's files.
        const QTemporaryDir dir;
        const QString path = dir.filePath("full.ini");
        QVERIFY(IniFile::Write(path, "jbxx", "gsmc", "旧公司名称"));
        QVERIFY(IniFile::Write(path, "other", "k", "留下"));
        const QByteArray before = FileContent(path);
        const QString newFile = dir.filePath("new.ini");
        bool written = true;
        {
            // The FullDisk is in force only inside these braces, so the file is read back after it
            // ends.
            const FullDisk full;
            if (change == "write gsdz")
                written = IniFile::Write(path, "jbxx", "gsdz", "新地址");
            else if (change == "write gsmc")
                written = IniFile::Write(path, "jbxx", "gsmc", "新公司名称");
            else if (change == "delete jbxx")
                written = IniFile::DeleteSection(path, "jbxx");
            else
                written = IniFile::Write(newFile, "jbxx", "gsmc", "甲");
        }
        QVERIFY(!written);
        QCOMPARE(FileContent(path), before);
        QVERIFY(!QFile::exists(newFile));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"full.ini"}); // no temporary file left
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "IniFileTest.moc"
