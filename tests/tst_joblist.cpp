// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"
#include "graphics/InterfaceFont.h"
#include "joblist/CurrentEntry.h"
#include "joblist/JobListRules.h"
#include "settings/ChooserDialog.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/StartedWindow.h"
#include "tests/support/TestSupport.h"
#include "ui/ui_frmMain.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ClickableLineEdit.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// The main window with pictures of its own in pics/.
struct JobListWindow : StartedWindow
{
    // The window is built with no parent, and form is bound to its generated UI, so tests reach
    // the widgets directly. The reference lives only as long as window does.
    JobListWindow() : StartedWindow(nullptr), form(window->Form())
    {
        // Only the empty pics folder is made here. Picture writes real files into it, while Fill's
        // entries need no file at all.
        QDir(dir.path()).mkdir("pics");
        window->show();
        // Mouse clicks, visualItemRect and the tip's visibility all need a laid-out, exposed
        // window. Every test depends on that, so a window that never shows aborts the whole run.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the main window was never shown");
    }

    QString Pics(const QString &name = QString()) const
    {
        // With no name this is the folder itself, so Pics() gives ".../pics" and Pics("a.jpg")
        // gives ".../pics/a.jpg".
        return name.isEmpty() ? dir.filePath("pics") : dir.filePath("pics/" + name);
    }

    QString Picture(const QString &name)
    {
        // A real 60 x 40 image is saved as PNG whatever extension the name has. The chooser, the
        // drops and the batch run then find an existing file with pixels in it.
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        image.save(Pics(name), "PNG");
        // The absolute path is returned so it can stand directly as an expected list entry.
        return Pics(name);
    }

    void Fill(int entries)
    {
        // Entries go straight into the widget, past AddJobEntry, so neither a file nor the
        // duplicate rule is involved. The names run p0.jpg to p(n-1).jpg.
        for (int i = 0; i < entries; ++i)
            form.lstFile->addItem(Pics(QString("p%1.jpg").arg(i)));
        // addItem alone leaves the count label and the Delete and Clear buttons as they were; they
        // follow the list only after UpdateFileCount.
        UpdateFileCount(form);
    }

    // Runs act on the chooser once the button has opened it.
    void WithChooser(QAbstractButton *opener, const std::function<void(ChooserDialog &)> &act)
    {
        // RunModal clicks opener and runs act on the dialog that opened. When no chooser appears,
        // QVERIFY2 fails the test and returns from this helper.
        QVERIFY2(RunModal<ChooserDialog>([opener] { QTest::mouseClick(opener, Qt::LeftButton); }, act),
                 "no chooser opened");
    }

    // The centre of the row's rectangle in viewport coordinates, because the mouse events are sent
    // to the viewport.
    QPoint RowCentre(int row) const { return form.lstFile->visualItemRect(form.lstFile->item(row)).center(); }

    Ui::frmMain &form;
};

// Drags urls onto target and drops them there, as a source that offers the
// actions possible with the keys modifiers held. The action the target took;
// none when it refused.
Qt::DropAction Drop(QWidget *target, const QList<QUrl> &urls, Qt::DropActions possible = Qt::CopyAction,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMimeData data;
    data.setUrls(urls);
    // Any point inside the target will do; (5, 5) lies inside both the list's viewport and the
    // window.
    const QPoint where(5, 5);
    // The enter event comes first, as in a real drag. A target that does not accept it never
    // receives the drop.
    QDragEnterEvent enter(where, possible, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(where, possible, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &drop);
    // The action the target chose is returned, so a test can see that a copy was taken even when a
    // move was also offered.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}
}

// Each private slot is one test case; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestJobList : public QObject
{
    Q_OBJECT

private slots:
    void hasPictureExtension_data();
    void hasPictureExtension();
    void addJobEntry_data();
    void addJobEntry();
    void updateFileCount();
    void addFilesThroughTheChooser();
    void addFolderScansOnlyAfterOk();
    void deleteSelectsANeighbour();
    void clearEmptiesTheList();
    void drops_data();
    void drops();
    void dropsAreCopies_data();
    void dropsAreCopies();
    void dropsDuringARunChangeNothing();
    void startFilesAddedAsADrop();
    void contextMenuNamesTheCurrentEntry();
    void tipFollowsThePointerWhileHeld();
    void currentEntryChangesOncePerSelection();
    void clicksOnControlsThatAreNotButtons();
};

// Rows for a rule on the last three characters only, ignoring case. "notjpg" with no dot and the
// bare "gif" pass, while four-letter extensions and names shorter than three characters fail.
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

    // Each row's name goes through HasPictureExtension, and the result must equal the row's
    // expectation.
    QCOMPARE(HasPictureExtension(name), accepted);
}

// Duplicates are judged by exact text. Letter case and a doubled separator make distinct entries,
// and a repeated path keeps the place of its first occurrence.
void TestJobList::addJobEntry_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("same twice") << QStringList{"/p/a.jpg", "/p/a.jpg"} << QStringList{"/p/a.jpg"};
    QTest::newRow("letter case differs") << QStringList{"/A/x.jpg", "/a/x.jpg"} << QStringList{"/A/x.jpg", "/a/x.jpg"};
    QTest::newRow("doubled separator differs") << QStringList{"/a.jpg", "//a.jpg"} << QStringList{"/a.jpg", "//a.jpg"};
    QTest::newRow("order kept") << QStringList{"/b.jpg", "/a.jpg", "/b.jpg", "/c.jpg"}
                                << QStringList{"/b.jpg", "/a.jpg", "/c.jpg"};
    QTest::newRow("repeated among the later ones")
        << QStringList{"/a.jpg", "/b.jpg", "/b.jpg", "/c.jpg", "/a.jpg"} << QStringList{"/a.jpg", "/b.jpg", "/c.jpg"};
}

void TestJobList::addJobEntry()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, entries);

    QListWidget list;
    // The paths are added one at a time, each checked against what is already listed.
    for (const QString &path : added)
        AddJobEntry(list, path);
    QStringList listed;
    for (int row = 0; row < list.count(); ++row)
        listed << list.item(row)->text();
    QCOMPARE(listed, entries);

    // The same rule in one step, as a folder or a drop adds its pictures: against
    // what is listed already, and among the paths added together.
    QListWidget bulk;
    // The paths are split into the first and the rest, so the second call must check the rest both
    // against the listed entry and among themselves. In "same twice", the second call's lone
    // "/p/a.jpg" is dropped.
    AddJobEntries(bulk, added.mid(0, 1));
    AddJobEntries(bulk, added.mid(1));
    QCOMPARE(Texts(bulk), entries);
}

void TestJobList::updateFileCount()
{
    // A bare host widget with only the generated form and no MainWindow, so UpdateFileCount is
    // tested on its own.
    QWidget host;
    Ui::frmMain form;
    form.setupUi(&host);

    AddJobEntry(*form.lstFile, "/a.jpg");
    AddJobEntry(*form.lstFile, "/b.jpg");
    UpdateFileCount(form);
    // The label shows the entry count, and both buttons are enabled while the list has entries.
    QCOMPARE(form.lFile->text(), QString("待处理文件:2个"));
    QVERIFY(form.cmdDel->isEnabled());
    QVERIFY(form.cmdClr->isEnabled());

    // clear() alone does not touch the label; the call after it brings the label and buttons back
    // in line.
    form.lstFile->clear();
    UpdateFileCount(form);
    QCOMPARE(form.lFile->text(), QString("待处理文件:0个"));
    QVERIFY(!form.cmdDel->isEnabled());
    QVERIFY(!form.cmdClr->isEnabled());
}

void TestJobList::addFilesThroughTheChooser()
{
    // a.jpg is listed before the chooser opens, so picking it again must not duplicate it.
    JobListWindow w;
    w.Picture("a.jpg");
    w.Picture("b.png");
    // The chooser opens at ChosenFolder, which is what makes the two pictures visible in File1.
    w.settings.ChosenFolder = w.Pics();
    w.form.lstFile->addItem(w.Pics("a.jpg"));

    w.WithChooser(w.form.cmdAdd, [](ChooserDialog &chooser) {
        ClickEntry(*chooser.Form().File1, "a.jpg");
        // Ctrl extends the selection, so two names are chosen together.
        ClickEntry(*chooser.Form().File1, "b.png", Qt::ControlModifier);
        QTest::mouseClick(chooser.Form().cmdOK, Qt::LeftButton);
    });

    // The Add button's chooser leaves DialogMode at 1, while cancelling the folder chooser in the
    // next test leaves 0.
    QCOMPARE(w.settings.DialogMode, qint16(1));
    // a.jpg stays once and b.png is appended after it.
    QCOMPARE(Texts(*w.form.lstFile), (QStringList{w.Pics("a.jpg"), w.Pics("b.png")}));
    QCOMPARE(w.form.lFile->text(), QString("待处理文件:2个"));
    QVERIFY(w.form.cmdDel->isEnabled());
    // Adding entries also puts a preview pixmap into imgM.
    QVERIFY(!w.form.imgM->pixmap().isNull());
    QCOMPARE(w.settings.ChosenFolder, w.Pics());
}

void TestJobList::addFolderScansOnlyAfterOk()
{
    // The folder holds two accepted pictures, one four-letter extension, a hidden picture, a text
    // file, a folder named like a picture, and a picture one level down. Only the two accepted
    // ones may be listed.
    JobListWindow w;
    w.Picture("B.jpg");
    w.Picture("a.png");
    w.Picture("e.jpeg");
    w.Picture(".hidden.jpg");
    // notes.txt has PNG bytes, so it is left out by its name and not by its content.
    QFile(w.Pics("a.png")).copy(w.Pics("notes.txt"));
    QDir(w.Pics()).mkdir("sub.jpg");
    QDir(w.Pics()).mkpath("inner");
    QFile(w.Pics("a.png")).copy(w.Pics("inner/d.jpg"));
    const QString pics = w.Pics();

    // Cancel adds nothing, though the folder chosen last is full of pictures.
    w.settings.ChosenFolder = pics;
    w.WithChooser(w.form.cmdAdds,
                  [](ChooserDialog &chooser) { QTest::mouseClick(chooser.Form().cmdCancel, Qt::LeftButton); });
    QCOMPARE(w.form.lstFile->count(), 0);
    QCOMPARE(w.settings.DialogMode, qint16(0));

    // Starting in the parent folder means OpenFolder has to move the chooser into pics before OK.
    w.settings.ChosenFolder = w.dir.path();
    w.WithChooser(w.form.cmdAdds, [pics](ChooserDialog &chooser) {
        // In folder mode the file list of the chooser is disabled.
        QVERIFY(!chooser.Form().File1->isEnabled());
        chooser.OpenFolder(pics);
        QTest::mouseClick(chooser.Form().cmdOK, Qt::LeftButton);
    });
    // The folder confirmed with OK is remembered as ChosenFolder.
    QCOMPARE(w.settings.ChosenFolder, pics);
    // a.png comes before B.jpg, which a case-sensitive order (capitals first) would not give, so
    // the scan sorts by name ignoring case.
    QCOMPARE(Texts(*w.form.lstFile), (QStringList{w.Pics("a.png"), w.Pics("B.jpg")}));
    QCOMPARE(w.form.lFile->text(), QString("待处理文件:2个"));
}

void TestJobList::deleteSelectsANeighbour()
{
    JobListWindow w;
    w.Fill(5);
    QListWidget &list = *w.form.lstFile;

    // No entry selected yet: nothing goes.
    QTest::mouseClick(w.form.cmdDel, Qt::LeftButton);
    // With no current row, Delete removes nothing.
    QCOMPARE(list.count(), 5);

    list.setCurrentRow(2);
    QTest::mouseClick(w.form.cmdDel, Qt::LeftButton);
    QCOMPARE(Texts(list), (QStringList{w.Pics("p0.jpg"), w.Pics("p1.jpg"), w.Pics("p3.jpg"), w.Pics("p4.jpg")}));
    // Deleting row 2 of 5 makes row 1, the entry above, current and selected.
    QCOMPARE(list.currentRow(), 1);
    QVERIFY(list.item(1)->isSelected());
    QCOMPARE(w.form.lFile->text(), QString("待处理文件:4个"));

    list.setCurrentRow(0);
    QTest::mouseClick(w.form.cmdDel, Qt::LeftButton);
    // With no entry above row 0, the entry that moves into row 0 (p1.jpg) becomes current.
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(list.currentItem()->text(), w.Pics("p1.jpg"));

    // The list is cut down to one entry through the widget directly; the Delete below updates the
    // label.
    while (list.count() > 1)
        delete list.takeItem(1);
    list.setCurrentRow(0);
    QTest::mouseClick(w.form.cmdDel, Qt::LeftButton);
    QCOMPARE(list.count(), 0);
    // Deleting the last entry leaves nothing selected, a count of 0, and both buttons disabled.
    QVERIFY(list.selectedItems().isEmpty());
    QCOMPARE(w.form.lFile->text(), QString("待处理文件:0个"));
    QVERIFY(!w.form.cmdDel->isEnabled());
    QVERIFY(!w.form.cmdClr->isEnabled());
}

void TestJobList::clearEmptiesTheList()
{
    JobListWindow w;
    w.Fill(3);
    QTest::mouseClick(w.form.cmdClr, Qt::LeftButton);
    QCOMPARE(w.form.lstFile->count(), 0);
    QCOMPARE(w.form.lFile->text(), QString("待处理文件:0个"));
    QVERIFY(!w.form.cmdClr->isEnabled());
}

// clang-format off
void TestJobList::drops_data()
{
    // onList picks the list's viewport as the target; otherwise the drop goes to the main window.
    QTest::addColumn<bool>("onList");
    QTest::addColumn<QStringList>("dropped");  // dropped twice; "http:" entries are web addresses
    QTest::addColumn<QStringList>("listed");

    // The second drop onto the list adds nothing, and the upper-case .JPG counts as a picture.
    QTest::newRow("list skips duplicates") << true << QStringList{"a.jpg", "b.JPG"} << QStringList{"a.jpg", "b.JPG"};
    // A drop on the window does not check duplicates, so the same picture dropped twice is listed
    // twice.
    QTest::newRow("window keeps duplicates") << false << QStringList{"a.jpg"} << QStringList{"a.jpg", "a.jpg"};
    QTest::newRow("other extensions") << true << QStringList{"a.jpeg", "notes.txt"} << QStringList{};
    // A web address is not a local file and is not listed.
    QTest::newRow("web addresses are not files") << true << QStringList{"http:c.jpg"} << QStringList{};
    QTest::newRow("a folder named like a picture") << true << QStringList{"shots.png"} << QStringList{"shots.png"};
}
// clang-format on

void TestJobList::drops()
{
    QFETCH(bool, onList);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, listed);

    JobListWindow w;
    QList<QUrl> urls;
    for (const QString &name : dropped) {
        // Names starting "http:" become web URLs and all others become local file URLs inside
        // pics.
        urls << (name.startsWith("http:") ? QUrl("http://example.com/" + name.mid(5))
                                          : QUrl::fromLocalFile(w.Pics(name)));
    }
    // Item views receive drag events on their viewport, so the list's drops are sent there.
    QWidget *target = onList ? w.form.lstFile->viewport() : static_cast<QWidget *>(w.window.get());
    Drop(target, urls);
    // The second drop is what exercises the duplicate rule of each target.
    Drop(target, urls);

    QStringList expected;
    for (const QString &name : listed)
        expected << w.Pics(name);
    QCOMPARE(Texts(*w.form.lstFile), expected);
    // The label must show the same count as the list.
    QCOMPARE(w.form.lFile->text(), QString("待处理文件:%1个").arg(expected.size()));
}

void TestJobList::startFilesAddedAsADrop()
{
    JobListWindow w;
    const QString previous = QDir::currentPath();
    // Relative start names resolve against the current directory, so pics is made current only
    // while they are added.
    QVERIFY(QDir::setCurrent(w.Pics()));
    // The names mix relative, absolute and dot-relative forms of the same file, a capitalised
    // extension, a non-picture and a nested relative path.
    w.window->AddStartFiles({"a.jpg", w.Pics("b.PNG"), "notes.txt", "./a.jpg", "sub/c.gif", w.Pics("a.jpg")});
    QDir::setCurrent(previous);

    // "./a.jpg" and the absolute a.jpg name the entry already listed.
    QCOMPARE(Texts(*w.form.lstFile), (QStringList{w.Pics("a.jpg"), w.Pics("b.PNG"), w.Pics("sub/c.gif")}));
    QCOMPARE(w.form.lFile->text(), QString("待处理文件:3个"));
}

// Whatever the source offers and the keys propose, the target takes a copy when a copy is offered
// and refuses when only a move is.
void TestJobList::dropsAreCopies_data()
{
    QTest::addColumn<bool>("onList");
    QTest::addColumn<int>("possible");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("taken");

    // The columns are ints, so the flag values are stored as ints and cast back in the test.
    const int copy = Qt::CopyAction, move = Qt::MoveAction, link = Qt::LinkAction, none = Qt::IgnoreAction;
    const int shift = Qt::ShiftModifier, shiftControl = Qt::ShiftModifier | Qt::ControlModifier;
    QTest::newRow("list, a plain drag") << true << (copy | move) << 0 << copy;
    QTest::newRow("list, Shift proposes a move") << true << (copy | move) << shift << copy;
    QTest::newRow("window, Shift proposes a move") << false << (copy | move) << shift << copy;
    QTest::newRow("list, Shift+Ctrl proposes a link") << true << (copy | link) << shiftControl << copy;
    QTest::newRow("list, only a move offered") << true << move << 0 << none;
    QTest::newRow("window, only a move offered") << false << move << 0 << none;
}

void TestJobList::dropsAreCopies()
{
    QFETCH(bool, onList);
    QFETCH(int, possible);
    QFETCH(int, modifiers);
    QFETCH(int, taken);

    JobListWindow w;
    QWidget *target = onList ? w.form.lstFile->viewport() : static_cast<QWidget *>(w.window.get());
    const Qt::DropAction action = Drop(target, {QUrl::fromLocalFile(w.Picture("a.png"))}, Qt::DropActions(possible),
                                       Qt::KeyboardModifiers(modifiers));

    // The returned action is compared as an int with the row's expected action.
    QCOMPARE(int(action), taken);
    // One entry is added exactly when the drop was taken.
    QCOMPARE(w.form.lstFile->count(), taken == Qt::IgnoreAction ? 0 : 1);
}

void TestJobList::dropsDuringARunChangeNothing()
{
    JobListWindow w;
    // Real pictures are needed because the click below actually converts them.
    for (int i = 0; i < 3; ++i)
        w.form.lstFile->addItem(w.Picture(QString("p%1.png").arg(i)));
    w.form.txtW->setText("40");
    // The output folder is made beforehand, so the run writes its three files there.
    w.settings.OutputFolder = w.dir.filePath("out");
    QDir(w.dir.path()).mkdir("out");
    const QList<QUrl> more{QUrl::fromLocalFile(w.Picture("more.png"))};
    // Dropped while the batch runs: the window lets its events through once it is busy.
    QList<Qt::DropAction> actions;
    bool running = false;
    // The click runs the whole batch before it returns, so a zero timer firing inside the run's
    // event processing is the only point where the busy state can be seen. running is true only
    // when the window is disabled and a cursor is overridden.
    QTimer::singleShot(0, [&] {
        running = !w.window->isEnabled() && QGuiApplication::overrideCursor();
        actions << Drop(w.form.lstFile->viewport(), more) << Drop(w.window.get(), more);
    });

    // This returns after the batch and its report message are done.
    QTest::mouseClick(w.form.cmdDone, Qt::LeftButton);

    // Exactly one message is shown during the run.
    QCOMPARE(w.messages.shown.size(), 1);
    QVERIFY(running);
    QCOMPARE(actions, (QList<Qt::DropAction>{Qt::IgnoreAction, Qt::IgnoreAction}));
    QCOMPARE(w.form.lstFile->count(), 3);
    // Three files are written, so the dropped more.png was never added to the batch.
    QCOMPARE(QDir(w.settings.OutputFolder).entryList(QDir::Files).size(), 3);

    // Still disabled for the report, the window takes no drop either: the toolkit hands none to it.
    w.window->setEnabled(false);
    // A disabled widget refuses the enter event, so Drop returns IgnoreAction without sending a
    // drop.
    QCOMPARE(Drop(w.form.lstFile->viewport(), more), Qt::IgnoreAction);
    QCOMPARE(Drop(w.window.get(), more), Qt::IgnoreAction);
    QCOMPARE(w.form.lstFile->count(), 3);
}

void TestJobList::contextMenuNamesTheCurrentEntry()
{
    JobListWindow w;
    w.Fill(3);
    QWidget *viewport = w.form.lstFile->viewport();

    // A right press with no current entry opens no menu.
    QTest::mousePress(viewport, Qt::RightButton, {}, w.RowCentre(2));
    QVERIFY(!w.window->mLst().isVisible());

    w.form.lstFile->setCurrentRow(1);
    // With row 1 current, a right press on row 2 opens the menu for row 1 and leaves row 1
    // current.
    QTest::mousePress(viewport, Qt::RightButton, {}, w.RowCentre(2));
    QVERIFY(w.window->mLst().isVisible());
    QCOMPARE(w.form.mDel->text(), "删除文件 " + w.Pics("p1.jpg"));
    QCOMPARE(w.form.lstFile->currentRow(), 1);
    // The menu is hidden before its actions are triggered directly.
    w.window->mLst().hide();

    // Delete removes the current entry, p1.jpg; Clear then empties the list.
    w.form.mDel->trigger();
    QCOMPARE(Texts(*w.form.lstFile), (QStringList{w.Pics("p0.jpg"), w.Pics("p2.jpg")}));
    w.form.mClr->trigger();
    QCOMPARE(w.form.lstFile->count(), 0);
}

void TestJobList::tipFollowsThePointerWhileHeld()
{
    JobListWindow w;
    w.Fill(3);
    QWidget *viewport = w.form.lstFile->viewport();
    QLineEdit &tip = *w.form.txtTip;

    const QPoint first = w.RowCentre(0);
    // Pressing on a row shows the tip with that entry's full path.
    QTest::mousePress(viewport, Qt::LeftButton, {}, first);
    QVERIFY(tip.isVisible());
    QCOMPARE(tip.text(), "【双击可全屏查看】" + w.Pics("p0.jpg"));
    const QPoint inList = viewport->mapTo(w.form.lstFile, first);
    // The tip sits at the pointer mapped into the list, offset by the list's own position, 20 px
    // lower. A point at (50, 8) in a list placed at (10, 100) puts the tip at (60, 128).
    QCOMPARE(tip.pos(), QPoint(w.form.lstFile->x() + inList.x(), w.form.lstFile->y() + inList.y() + 20));
    QCOMPARE(tip.height(), 15);
    // The tip is 15 px high and as wide as its text plus 7 px.
    QCOMPARE(tip.width(), tip.fontMetrics().horizontalAdvance(tip.text()) + 7);

    // Moving while the button is held switches the text to the entry now under the pointer.
    QTest::mouseMove(viewport, w.RowCentre(2));
    QCOMPARE(tip.text(), "【双击可全屏查看】" + w.Pics("p2.jpg"));

    QTest::mouseRelease(viewport, Qt::LeftButton, {}, w.RowCentre(2));
    // Releasing the button hides the tip.
    QVERIFY(!tip.isVisible());
}

void TestJobList::currentEntryChangesOncePerSelection()
{
    JobListWindow w;
    w.Fill(4);
    QListWidget &list = *w.form.lstFile;
    CurrentEntry &current = w.window->Current();
    // The spy counts Changed emissions; argument 0 of each is the row.
    QSignalSpy changed(&current, &CurrentEntry::Changed);

    // Tabbing into the list makes a row current without selecting it: no entry is current.
    QApplication::setActiveWindow(w.window.get());
    list.setFocus(Qt::TabFocusReason);
    // -1 means no entry is current.
    QCOMPARE(current.Row(), -1);
    QCOMPARE(changed.size(), 0);

    // The user's click, once; clicking the same entry again changes nothing.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, w.RowCentre(2));
    // The second click on the same row emits nothing, so exactly one change is counted.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, w.RowCentre(2));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 2);
    QCOMPARE(current.Path(), w.Pics("p2.jpg"));

    // The keyboard, once per step.
    QTest::keyClick(list.viewport(), Qt::Key_Down);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 3);

    // A removal of the first entry selects the new first entry, at the same row: once.
    current.Select(0);
    // Select(0) emits a change of its own, so the spy is cleared and only the deletion is counted.
    changed.clear();
    QTest::mouseClick(w.form.cmdDel, Qt::LeftButton);
    // The row number stays 0 but the entry is another one, so one change is emitted.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 0);
    QCOMPARE(current.Path(), w.Pics("p1.jpg"));

    // A step from code, as the viewer's arrow keys make.
    current.Select(1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(current.Path(), w.Pics("p2.jpg"));
    changed.clear();

    // Clearing the list is no change to an entry.
    QTest::mouseClick(w.form.cmdClr, Qt::LeftButton);
    // Clearing emits nothing but leaves row -1 and an empty path.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(current.Row(), -1);
    QCOMPARE(current.Path(), QString());

    // An entry added later at the old place is a new entry.
    w.Fill(1);
    // After the clear, selecting the newly added row 0 counts as a change.
    current.Select(0);
    QCOMPARE(changed.size(), 1);
}

void TestJobList::clicksOnControlsThatAreNotButtons()
{
    JobListWindow w;
    // Each cast yields null unless the form's widget is the clickable subclass, and a null fails
    // the QVERIFY below.
    auto *imgM = qobject_cast<ClickableLabel *>(w.form.imgM);
    auto *lInfo = qobject_cast<ClickableLabel *>(w.form.lInfo);
    auto *txtW = qobject_cast<ClickableLineEdit *>(w.form.txtW);
    auto *txtH = qobject_cast<ClickableLineEdit *>(w.form.txtH);
    QVERIFY(imgM && lInfo && txtW && txtH);

    QSignalSpy infoClicked(lInfo, &ClickableLabel::clicked);
    QTest::mouseClick(lInfo, Qt::LeftButton);
    // Only the left click counts; the right click emits nothing.
    QTest::mouseClick(lInfo, Qt::RightButton);
    QCOMPARE(infoClicked.size(), 1);

    QSignalSpy previewDoubleClicked(imgM, &ClickableLabel::doubleClicked);
    // A left double-click on the preview emits doubleClicked once.
    QTest::mouseDClick(imgM, Qt::LeftButton);
    QCOMPARE(previewDoubleClicked.size(), 1);

    // A click selects nothing by itself; keyboard focus is not a click.
    QSignalSpy widthClicked(txtW, &ClickableLineEdit::clicked);
    QSignalSpy heightClicked(txtH, &ClickableLineEdit::clicked);
    txtW->setFocus();
    // Tab moves focus away from txtW; neither gaining nor losing focus counts as a click on either
    // field.
    QTest::keyClick(txtW, Qt::Key_Tab);
    QTest::mouseClick(txtW, Qt::LeftButton);
    QCOMPARE(widthClicked.size(), 1);
    QCOMPARE(heightClicked.size(), 0);
}

// QTEST_MAIN provides main(), which creates the application object and runs every slot of
// TestJobList.
QTEST_MAIN(TestJobList)
#include "tst_joblist.moc"
