#include "JobListRules.h"
#include "ui_frmMain.h"

#include <QTest>

class TestJobList : public QObject
{
    Q_OBJECT

private slots:
    void hasPictureExtension_data();
    void hasPictureExtension();
    void addJobEntry_data();
    void addJobEntry();
    void updateFileCount();
};

void TestJobList::hasPictureExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("upper case") << "Photo.JPG" << true;
    QTest::newRow("bmp") << "a.bmp" << true;
    QTest::newRow("gif") << "a.Gif" << true;
    QTest::newRow("png") << "/home/u/a.png" << true;
    QTest::newRow("jpeg") << "photo.jpeg" << false;
    QTest::newRow("tif") << "photo.tif" << false;
    QTest::newRow("tiff") << "photo.tiff" << false;
    QTest::newRow("no dot") << "notjpg" << true;
    QTest::newRow("short") << "pn" << false;
    QTest::newRow("exactly three") << "gif" << true;
    QTest::newRow("empty") << "" << false;
}

void TestJobList::hasPictureExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);

    QCOMPARE(HasPictureExtension(name), accepted);
}

void TestJobList::addJobEntry_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("same twice") << QStringList{"/p/a.jpg", "/p/a.jpg"} << QStringList{"/p/a.jpg"};
    QTest::newRow("letter case differs") << QStringList{"/A/x.jpg", "/a/x.jpg"} << QStringList{"/A/x.jpg", "/a/x.jpg"};
    QTest::newRow("doubled separator differs") << QStringList{"/a.jpg", "//a.jpg"} << QStringList{"/a.jpg", "//a.jpg"};
    QTest::newRow("order kept") << QStringList{"/b.jpg", "/a.jpg", "/b.jpg", "/c.jpg"}
                                << QStringList{"/b.jpg", "/a.jpg", "/c.jpg"};
}

void TestJobList::addJobEntry()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, entries);

    QListWidget list;
    for (const QString &path : added)
        AddJobEntry(list, path);
    QStringList listed;
    for (int row = 0; row < list.count(); ++row)
        listed << list.item(row)->text();
    QCOMPARE(listed, entries);
}

void TestJobList::updateFileCount()
{
    QWidget host;
    Ui::frmMain form;
    form.setupUi(&host);

    AddJobEntry(*form.lstFile, "/a.jpg");
    AddJobEntry(*form.lstFile, "/b.jpg");
    UpdateFileCount(form);
    QCOMPARE(form.lFile->text(), QString("待处理文件:2个"));
    QVERIFY(form.cmdDel->isEnabled());
    QVERIFY(form.cmdClr->isEnabled());

    form.lstFile->clear();
    UpdateFileCount(form);
    QCOMPARE(form.lFile->text(), QString("待处理文件:0个"));
    QVERIFY(!form.cmdDel->isEnabled());
    QVERIFY(!form.cmdClr->isEnabled());
}

QTEST_MAIN(TestJobList)
#include "tst_joblist.moc"
