// The company information dialog driven through its boxes and buttons: what it shows from "khda.ini", what
// "保存设置" and "删除" leave on disk and in the boxes, a file from an older installation, and a failed write.
#include "app/CompanyInfoWindow.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/text/GbkText.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using platform::IniFile;

namespace {

// The six keys of section jbxx in the order the window writes them; kBoxes lists the matching
// boxes, so box i shows key i.
const char *const kKeys[] = {"gsmc", "gsdz", "gsdh1", "gsdh2", "lxr", "lxrdh"};
const char *const kBoxes[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框5", "编辑框6"};

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a fixture file and aborts the whole run if it cannot, since the later checks rest on its
// contents.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture file");
}

// Decodes the file from GBK and splits it at CR LF; the empty piece after the final line end is
// dropped, so a file ending in CR LF gives just its lines.
QStringList FileLines(const QString &path)
{
    QStringList lines = platform::FromGbk(ReadBytes(path)).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Reads the six jbxx values in key order, the same order boxTexts uses.
QStringList SixValues(const QString &file)
{
    QStringList values;
    for (const char *key : kKeys)
        values << IniFile::Read(file, "jbxx", key);
    return values;
}

// values needs at least six entries, one per key.
void WriteSixValues(const QString &file, const QStringList &values)
{
    for (int i = 0; i < 6; ++i)
        IniFile::Write(file, "jbxx", kKeys[i], values[i]);
}

const QStringList kStored = {"甲乙商贸有限公司", "北京市海淀区中关村大街1号", "010-62345678", "010-62345679", "张三",
                             "13800138000"};

} // namespace

class CompanyInfoWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsTheSixValuesOfTheFile();
    void readsAFileOfAnOlderInstallation();
    void save_data();
    void save();
    void saveOverStoredValues();
    void remove_data();
    void remove();
    void failedWriteKeepsTheBoxes();
    void exitSavesNothing();

private:
    CompanyInfoWindow *open();
    // Boxes and buttons are looked up by object name, so renaming a widget breaks these lookups.
    QLineEdit *box(int i) const { return m_window->findChild<QLineEdit *>(QString::fromUtf8(kBoxes[i])); }
    QPushButton *button(const char *name) const { return m_window->findChild<QPushButton *>(QString::fromUtf8(name)); }
    QStringList boxTexts() const;
    void typeInto(int i, const QString &text);
    QString file() const { return m_program->folder.dataFile("khda.ini"); }

    std::unique_ptr<ProgramTestFixture> m_program;
    // A QPointer, so a window deleted through its own close button reads as null instead of
    // dangling.
    QPointer<CompanyInfoWindow> m_window;
    // Counts the writes to khda.ini seen by the write hook installed in init.
    int m_writes = 0;
};

void CompanyInfoWindowTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    m_writes = 0;
    // The hook is asked on each file write whether to fail it; this one never fails a write but
    // counts those to the company file, which save expects to be six.
    platform::SetFileWriteFailure([this](const QString &path) {
        if (path == file())
            ++m_writes;
        return false;
    });
}

void CompanyInfoWindowTest::cleanup()
{
    // Deleting a null QPointer does nothing when the window has already closed.
    delete m_window;
    // The hook calls file(), which reads m_program, so it is removed before m_program is reset.
    platform::SetFileWriteFailure({});
    // The answer check is taken before teardown and verified last, so a failure still leaves the
    // fixture reset for the next test.
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

CompanyInfoWindow *CompanyInfoWindowTest::open()
{
    m_window = new CompanyInfoWindow;
    m_window->show();
    // A window that never shows only warns; the checks that follow still run.
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("company window not exposed");
    return m_window;
}

QStringList CompanyInfoWindowTest::boxTexts() const
{
    QStringList texts;
    for (int i = 0; i < 6; ++i)
        texts << box(i)->text();
    return texts;
}

void CompanyInfoWindowTest::typeInto(int i, const QString &text)
{
    QLineEdit *edit = box(i);
    // Selecting all and pressing Delete empties the box first, so typed text replaces the old
    // text; empty text leaves the box empty.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
}

void CompanyInfoWindowTest::showsTheSixValuesOfTheFile()
{
    // Another section with the same keys comes first: only "jbxx" counts.
    WriteBytes(file(), platform::ToGbk("[other]\r\ngsmc=别的公司\r\nlxr=别人\r\n"));
    WriteSixValues(file(), kStored);
    open();
    QCOMPARE(boxTexts(), kStored);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("基本信息"));
}

void CompanyInfoWindowTest::readsAFileOfAnOlderInstallation()
{
    // GBK bytes with CR LF line ends, as an earlier installation wrote the file; "镕" and "堃" lie outside
    // GB2312, and the company name holds an "=".
    const QByteArray old = "[jbxx]\r\n"
                           "gsmc=\xbe\xc9\xb9\xab\xcb\xbe=\xd3\xd0\xcf\xde\r\n"        // 旧公司=有限
                           "gsdz=\xb1\xb1\xbe\xa9\xca\xd0\xba\xa3\xb5\xed\xc7\xf8\r\n" // 北京市海淀区
                           "gsdh1=010-1234\r\n"
                           "gsdh2=\r\n"
                           "lxr=\xcd\xf5\xe9"
                           "F\x88\xd2\r\n" // 王镕堃
                           "lxrdh=13800000000\r\n"
                           "[other]\r\n"
                           "gsmc=x\r\n";
    WriteBytes(file(), old);
    open();
    // An = inside a value belongs to the value; only the first = splits the key from the value.
    QCOMPARE(boxTexts(), QStringList({"旧公司=有限", "北京市海淀区", "010-1234", "", "王镕堃", "13800000000"}));

    // Saving over it keeps the other section and leaves no stray carriage return in any value.
    typeInto(3, "010-9999");
    QTest::mouseClick(button("按钮2"), Qt::LeftButton);
    QCOMPARE(SixValues(file()),
             QStringList({"旧公司=有限", "北京市海淀区", "010-1234", "010-9999", "王镕堃", "13800000000"}));
    // The section after jbxx must survive the rewrite.
    QCOMPARE(IniFile::Read(file(), "other", "gsmc"), QStringLiteral("x"));
}

void CompanyInfoWindowTest::save_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("fileLines");

    QTest::newRow("six values") << kStored
                                << QStringList({"[jbxx]", "gsmc=甲乙商贸有限公司", "gsdz=北京市海淀区中关村大街1号",
                                                "gsdh1=010-62345678", "gsdh2=010-62345679", "lxr=张三",
                                                "lxrdh=13800138000"});
    // Leading spaces and = are stored as typed, and empty boxes still write their keys with empty
    // values.
    QTest::newRow("unusual values as typed")
        << QStringList({"甲=乙", "  前有空格", "", "", "李四", ""})
        << QStringList({"[jbxx]", "gsmc=甲=乙", "gsdz=  前有空格", "gsdh1=", "gsdh2=", "lxr=李四", "lxrdh="});
    QTest::newRow("every box empty") << QStringList({"", "", "", "", "", ""})
                                     << QStringList({"[jbxx]", "gsmc=", "gsdz=", "gsdh1=", "gsdh2=", "lxr=", "lxrdh="});
}

void CompanyInfoWindowTest::save()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, fileLines);
    open();
    for (int i = 0; i < 6; ++i)
        typeInto(i, typed[i]);
    QCOMPARE(boxTexts(), typed);

    QTest::mouseClick(button("按钮2"), Qt::LeftButton);
    // One write per key, in key order, so the keys stand in the new file in that order.
    QCOMPARE(m_writes, 6);
    QCOMPARE(FileLines(file()), fileLines);
    QCOMPARE(SixValues(file()), typed);
    // After a save the boxes are emptied and the window stays open.
    QCOMPARE(boxTexts(), QStringList(6, QString()));
    QVERIFY(m_window->isVisible());
    // Success shows no message box, only the notice checked next.
    QVERIFY(m_program->messages.shown.isEmpty());
    QCOMPARE(m_program->messages.notices, QStringList{"已保存公司基本信息"}); // the boxes emptied: saved, not lost
}

void CompanyInfoWindowTest::saveOverStoredValues()
{
    // The other section before jbxx must still be there after the save.
    WriteBytes(file(), platform::ToGbk("[other]\r\na=1\r\n"));
    WriteSixValues(file(), kStored);
    open();
    typeInto(2, "010-11112222");
    QTest::mouseClick(button("按钮2"), Qt::LeftButton);

    QStringList expected = kStored;
    expected[2] = "010-11112222";
    QCOMPARE(SixValues(file()), expected);
    QCOMPARE(IniFile::Read(file(), "other", "a"), QStringLiteral("1"));
    QCOMPARE(boxTexts(), QStringList(6, QString()));

    // The boxes are empty although the file holds the values: the next opening shows them again.
    delete m_window;
    open();
    QCOMPARE(boxTexts(), expected);
}

void CompanyInfoWindowTest::remove_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK removes the section") << int(platform::AnswerOk);
    QTest::newRow("Cancel keeps the file") << int(platform::AnswerCancel);
}

void CompanyInfoWindowTest::remove()
{
    QFETCH(int, answer);
    WriteBytes(file(), platform::ToGbk("[other]\r\na=1\r\n"));
    WriteSixValues(file(), kStored);
    const QByteArray before = ReadBytes(file());
    open();

    // The answer is scripted before the click, and the confirmation box takes it when it is shown.
    m_program->messages.answer(answer);
    QTest::mouseClick(button("按钮4"), Qt::LeftButton);
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text, QStringLiteral("你确认要删除基本信息吗"));
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(m_program->messages.shown[0].flags, platform::MbOkCancel | platform::MbInformation);
    // The boxes are emptied whatever the answer, and the file itself is never removed, only the
    // section.
    QCOMPARE(boxTexts(), QStringList(6, QString()));
    QVERIFY(QFile::exists(file()));

    if (answer == platform::AnswerOk) {
        QCOMPARE(FileLines(file()), QStringList({"[other]", "a=1"}));
        QCOMPARE(SixValues(file()), QStringList(6, QString()));
    } else {
        // Cancel leaves the file unchanged byte for byte, and reopening the window shows the
        // values again although the boxes were emptied.
        QCOMPARE(ReadBytes(file()), before);
        delete m_window;
        open();
        QCOMPARE(boxTexts(), kStored);
    }
}

void CompanyInfoWindowTest::failedWriteKeepsTheBoxes()
{
    // This hook fails every write to the company file, which therefore never comes into being
    // here.
    platform::SetFileWriteFailure([this](const QString &path) { return path == file(); });
    open();
    for (int i = 0; i < 6; ++i)
        typeInto(i, kStored[i]);

    // Answers the error box that the failed save shows.
    m_program->messages.answer(platform::AnswerOk);
    QTest::mouseClick(button("按钮2"), Qt::LeftButton);
    QCOMPARE(m_program->messages.shown.size(), 1);
    QVERIFY2(m_program->messages.shown[0].text.startsWith(QStringLiteral("基本信息没有保存")),
             qPrintable(m_program->messages.shown[0].text));
    QVERIFY(m_program->messages.shown[0].text.contains("khda.ini"));
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(m_program->messages.shown[0].flags, platform::MbOk | platform::MbError);
    // A failed save keeps the typed values in the boxes and gives no notice.
    QCOMPARE(boxTexts(), kStored);
    QVERIFY(!QFile::exists(file()));
    QVERIFY(m_program->messages.notices.isEmpty());

    // Once the disk takes writes again, the same boxes save.
    platform::SetFileWriteFailure({});
    QTest::mouseClick(button("按钮2"), Qt::LeftButton);
    QCOMPARE(SixValues(file()), kStored);
    QCOMPARE(boxTexts(), QStringList(6, QString()));

    // A delete that cannot be written says so and leaves the values in the file.
    platform::SetFileWriteFailure([this](const QString &path) { return path == file(); });
    // Two answers: the first for the delete confirmation, the second for the error box, which
    // becomes the third message shown in this test.
    m_program->messages.answer(platform::AnswerOk);
    m_program->messages.answer(platform::AnswerOk);
    QTest::mouseClick(button("按钮4"), Qt::LeftButton);
    QCOMPARE(m_program->messages.shown.size(), 3);
    QVERIFY(m_program->messages.shown[2].text.startsWith(QStringLiteral("基本信息没有删除")));
    QCOMPARE(m_program->messages.shown[2].flags, platform::MbOk | platform::MbError);
    // The failed delete leaves all six values in the file.
    QCOMPARE(SixValues(file()), kStored);
}

void CompanyInfoWindowTest::exitSavesNothing()
{
    open();
    typeInto(0, "乙公司");
    // 按钮1 closes the window without saving.
    QTest::mouseClick(button("按钮1"), Qt::LeftButton);
    // Polled, since the window may be destroyed only once the event loop runs after the click.
    QTRY_VERIFY(m_window.isNull());
    QVERIFY(!QFile::exists(file()));
    // No write to the company file was even attempted.
    QCOMPARE(m_writes, 0);
}

QTEST_MAIN(CompanyInfoWindowTest)
#include "CompanyInfoWindowTest.moc"
