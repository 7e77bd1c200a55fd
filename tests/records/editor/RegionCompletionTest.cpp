// The region box's completion without the box: each row types keys one after the other, as the box would
// hand them over (a Latin letter at a time, a run of Chinese characters at once from the input method, "\b"
// deleting the last character), and names the text the box shows at the end.
#include "records/editor/RegionCompletion.h"

#include <QTest>

using records::RegionCompletion;

namespace {

const QStringList kRegions = {"北京", "天津", "河北", "石家庄", "北戴河"};

// The box's text after each edit: the key applied to what the box showed, then the completion.
QString TypeInto(RegionCompletion &completion, const QString &keys, QString shown = {})
{
    QString chinese;
    const auto edit = [&](const QString &edited) { shown = completion.afterEdit(edited, kRegions); };
    const auto commit = [&] {
        if (!chinese.isEmpty())
            edit(shown + chinese);
        chinese.clear();
    };
    for (const QChar c : keys) {
        if (c.unicode() < 128)
            commit();
        if (c == '\b')
            edit(shown.chopped(1));
        else if (c.unicode() < 128)
            edit(shown + c);
        else
            chinese += c;
    }
    commit();
    return shown;
}

} // namespace

class RegionCompletionTest : public QObject {
    Q_OBJECT
private slots:
    void typedKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("initials") << "bj"
                                  << "北京";
        QTest::newRow("one initial: the first region it begins") << "b"
                                                                 << "北京";
        QTest::newRow("one initial of one region") << "t"
                                                   << "天津";
        QTest::newRow("full pinyin") << "hebei"
                                     << "河北";
        QTest::newRow("second-level region") << "sjz"
                                             << "石家庄";
        QTest::newRow("Chinese typed") << "天津"
                                       << "天津";
        QTest::newRow("letters of no region") << "xyz"
                                              << "xyz";
        QTest::newRow("a new region name") << "新区"
                                           << "新区";
        QTest::newRow("letters matching nothing behind a completion") << "bjx"
                                                                      << "北京x";
        QTest::newRow("Chinese behind a completion") << "t新区"
                                                     << "天津新区";
        QTest::newRow("deleting never completes") << "sjz\b\b"
                                                  << "石";
        QTest::newRow("typing on after deleting") << "sjz\bx"
                                                  << "石家x";
        QTest::newRow("deleting everything") << "bj\b\b"
                                             << "";
        QTest::newRow("typing again after deleting everything") << "bj\b\bt"
                                                                << "天津";
    }
    void typedKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        RegionCompletion completion;
        QCOMPARE(TypeInto(completion, keys), shown);
    }

    // A region the program put into the box is no completion: letters typed behind it are compared as they
    // stand in the box, with the region in front.
    void aShownRegionIsNoCompletion()
    {
        RegionCompletion typing, shown;
        QCOMPARE(TypeInto(typing, "t"), QStringLiteral("天津"));
        QCOMPARE(TypeInto(typing, "j", QStringLiteral("天津")), QStringLiteral("天津"));
        QCOMPARE(TypeInto(shown, "t"), QStringLiteral("天津"));
        shown.forget();
        QCOMPARE(TypeInto(shown, "j", QStringLiteral("天津")), QStringLiteral("天津j"));
    }
};

QTEST_GUILESS_MAIN(RegionCompletionTest)
#include "RegionCompletionTest.moc"
