// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PreviewFit.h"
#include "graphics/InterfaceFont.h"
#include "joblist/CurrentEntry.h"
#include "joblist/JobListRules.h"
#include "joblist/LivePreview.h"
#include "mainform/ProgramTexts.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/StartedWindow.h"
#include "tests/support/TestSupport.h"
#include "viewer/ViewerDialog.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// Double-clicks widget at point and closes the full-screen viewer that opens
// with Esc; true when one opened.
bool DoubleClickOpensViewer(QWidget *widget, QPoint point = {})
{
    return RunModal<ViewerDialog>([&] { QTest::mouseDClick(widget, Qt::LeftButton, {}, point); },
                                  [](ViewerDialog &viewer) { QTest::keyClick(&viewer, Qt::Key_Escape); });
}

// The main window, shown, with pictures of its own in pics/.
struct PreviewWindow : StartedWindow
{
    PreviewWindow() : StartedWindow(nullptr), form(window->Form())
    {
        QDir(dir.path()).mkdir("pics");
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the main window was never shown");
    }

    // A picture of width x height with a red left half and a blue right half.
    QString Add(const QString &name, int width, int height)
    {
        QImage image = Filled(width, height, Qt::blue);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width / 2; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        }
        const QString path = WritePicture(dir.filePath("pics/" + name), image);
        AddEntry(path);
        return path;
    }

    void AddEntry(const QString &path)
    {
        AddJobEntry(*form.lstFile, path);
        UpdateFileCount(form);
    }

    void Click(int row)
    {
        QListWidget &list = *form.lstFile;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }

    QString TempBitmap() const { return folder.tempBitmap; }

    Ui::frmMain &form;
};
}

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fit_data();
    void fit();
    void previewShowsTheComposedPicture_data();
    void previewShowsTheComposedPicture();
    void failedCompositionShowsThePictureAsRead();
    void rebuildsOncePerSelection();
    void unreadablePictureKeepsTheBoxes_data();
    void unreadablePictureKeepsTheBoxes();
    void doubleClickOnThePreviewWritesTempBitmap();
};

void TestPreview::initTestCase()
{
    QApplication::setFont(InterfaceFont());
}

void TestPreview::fit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("fitted");

    // The 214 x 277 box of the main window.
    QTest::newRow("wide, shrunk") << QSize(1000, 650) << QRect(0, 69, 214, 139);
    QTest::newRow("tall, shrunk") << QSize(600, 1000) << QRect(24, 0, 166, 277);
    QTest::newRow("smaller both ways") << QSize(120, 81) << QRect(47, 98, 120, 81);
    QTest::newRow("the box's proportions: width branch") << QSize(428, 554) << QRect(0, 0, 214, 277);
    QTest::newRow("exactly as wide as the box") << QSize(214, 100) << QRect(0, 89, 214, 100);
    QTest::newRow("exactly as high, narrow") << QSize(100, 277) << QRect(57, 0, 100, 277);
    QTest::newRow("one pixel") << QSize(1, 1) << QRect(107, 138, 1, 1);
    QTest::newRow("a line stays one pixel high") << QSize(30000, 1) << QRect(0, 138, 214, 1);
}

void TestPreview::fit()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, fitted);

    QCOMPARE(FitIntoPreviewBox(picture, QSize(214, 277)), fitted);
}

void TestPreview::previewShowsTheComposedPicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("fitted");

    QTest::newRow("wide") << QSize(1000, 650) << QRect(0, 69, 214, 139);
    QTest::newRow("tall") << QSize(600, 1000) << QRect(24, 0, 166, 277);
    QTest::newRow("small") << QSize(120, 81) << QRect(47, 98, 120, 81);
}

void TestPreview::previewShowsTheComposedPicture()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, fitted);

    PreviewWindow w;
    w.settings.WatermarkText = "版权所有";
    w.settings.WatermarkColor = 0x00FF00;
    w.form.txtW->setText("600");
    w.form.txtH->setText("0");
    const QString path = w.Add("p.png", picture.width(), picture.height());
    w.Click(0);

    // The boxes hold the picture's own size: the next batch's size.
    QCOMPARE(w.form.txtW->text(), QString::number(picture.width()));
    QCOMPARE(w.form.txtH->text(), QString::number(picture.height()));
    QCOMPARE(w.form.imgM->geometry(), fitted);
    QVERIFY(w.form.imgM->isVisible());
    QVERIFY(w.form.imgM->hasScaledContents());
    QCOMPARE(w.settings.CurrentImagePath, path);
    QCOMPARE(w.form.lInfo->text(), ProgramInfoLine);

    // Composed at the displayed width, with the watermark drawn for that size.
    const QImage shown = w.form.imgM->pixmap().toImage();
    QCOMPARE(shown.width(), fitted.width());
    QVERIFY(qAbs(shown.height() - fitted.height()) <= 1);
    QVERIFY(Near(shown.pixel(shown.width() / 4, shown.height() / 2), Qt::red, 8));
    QVERIFY(Near(shown.pixel(shown.width() * 3 / 4, shown.height() / 2), Qt::blue, 8));
}

// A line too thin to compose at the box's width (its height rounds to 0) is
// still shown as it was read, in its fitted rectangle, one pixel high.
void TestPreview::failedCompositionShowsThePictureAsRead()
{
    PreviewWindow w;
    const QString path = w.Add("line.png", 30000, 1);
    w.Click(0);

    QCOMPARE(w.form.lInfo->text(), PreviewFailureText);
    QVERIFY(w.settings.ErrorLog.endsWith("\r\n" + path + "在缩放时发生错误:(错误代码:6)。\r\n"));
    QCOMPARE(w.settings.CurrentImagePath, QString());
    QCOMPARE(w.form.txtW->text(), QString("30000"));
    QCOMPARE(w.form.txtH->text(), QString("1"));
    QCOMPARE(w.form.imgM->geometry(), QRect(0, 138, 214, 1));
    QVERIFY(w.form.imgM->isVisible());
    const QImage shown = w.form.imgM->pixmap().toImage();
    QCOMPARE(shown.size(), QSize(214, 1));
    QVERIFY(Near(shown.pixel(53, 0), Qt::red, 8));
    QVERIFY(Near(shown.pixel(160, 0), Qt::blue, 8));
}

void TestPreview::rebuildsOncePerSelection()
{
    PreviewWindow w;
    for (int i = 0; i < 4; ++i)
        w.Add(QString("p%1.png").arg(i), 300 + 10 * i, 200);
    ShowCounter rebuilds(w.form.imgM);

    w.Click(1);
    QCOMPARE(rebuilds.shows, 1);
    QCOMPARE(w.form.txtW->text(), QString("310"));

    QTest::keyClick(w.form.lstFile, Qt::Key_Down);
    QCOMPARE(rebuilds.shows, 2);
    QCOMPARE(w.settings.CurrentImagePath, w.form.lstFile->item(2)->text());

    // The removal selects the entry before the removed one and previews it.
    QTest::mouseClick(w.form.cmdDel, Qt::LeftButton);
    QCOMPARE(rebuilds.shows, 3);
    QCOMPARE(w.form.txtW->text(), QString("310"));

    // Clearing the list leaves the last preview as it is.
    QTest::mouseClick(w.form.cmdClr, Qt::LeftButton);
    QCOMPARE(rebuilds.shows, 3);
    QVERIFY(w.form.imgM->isVisible());
    QCOMPARE(w.settings.CurrentImagePath, w.dir.filePath("pics/p1.png"));
}

void TestPreview::unreadablePictureKeepsTheBoxes_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all

    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("not a picture at all");
    QTest::newRow("header only") << PngHeaderClaiming(400, 300).left(33);
}

void TestPreview::unreadablePictureKeepsTheBoxes()
{
    QFETCH(QByteArray, bytes);

    PreviewWindow w;
    const QString good = w.Add("good.png", 400, 300);
    const QString bad = w.dir.filePath("pics/bad.png");
    if (!bytes.isNull())
        WriteBytes(bad, bytes);
    w.AddEntry(bad);
    w.Click(0);
    w.form.txtW->setText("500");
    w.form.txtH->setText("0");

    w.Click(1);

    QCOMPARE(w.form.lInfo->text(), PreviewFailureText);
    QCOMPARE(w.form.txtW->text(), QString("500"));
    QCOMPARE(w.form.txtH->text(), QString("0"));
    QCOMPARE(w.settings.CurrentImagePath, good);
    QVERIFY(w.form.imgM->isHidden());
}

void TestPreview::doubleClickOnThePreviewWritesTempBitmap()
{
    PreviewWindow w;
    // Before any preview the picture shows nothing to compose.
    QVERIFY(!DoubleClickOpensViewer(w.form.imgM));
    QVERIFY(!QFileInfo::exists(w.TempBitmap()));

    w.Add("p.png", 1000, 650);
    w.Click(0);
    QVERIFY(DoubleClickOpensViewer(w.form.imgM));
    QCOMPARE(w.settings.ViewerSource, qint16(1));
    QCOMPARE(QImage(w.TempBitmap()).size(), QSize(1000, 650));
    QCOMPARE(w.window->cursor().shape(), Qt::ArrowCursor);

    // The size the user typed since then.
    w.form.txtW->setText("300");
    QVERIFY(DoubleClickOpensViewer(w.form.imgM));
    QCOMPARE(QImage(w.TempBitmap()).size(), QSize(300, 195));

    // A double-click on the entry opens the source picture.
    QListWidget &list = *w.form.lstFile;
    QVERIFY(DoubleClickOpensViewer(list.viewport(), list.visualItemRect(list.item(0)).center()));
    QCOMPARE(w.settings.ViewerSource, qint16(0));

    // With no current entry the preview's double-click does nothing.
    QVERIFY(QFile::remove(w.TempBitmap()));
    QTest::mouseClick(w.form.cmdClr, Qt::LeftButton);
    QVERIFY(!DoubleClickOpensViewer(w.form.imgM));
    QVERIFY(!QFileInfo::exists(w.TempBitmap()));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
