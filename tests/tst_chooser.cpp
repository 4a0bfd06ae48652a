// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/FileNames.h"
#include "graphics/InterfaceFont.h"
#include "graphics/PathQueries.h"
#include "joblist/JobListRules.h"
#include "settings/ChooserDialog.h"
#include "settings/ChooserRules.h"
#include "tests/fakes/FakeMessageBoxes.h"
#include "tests/fakes/FakeSpecialFolders.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// The chooser in one mode, shown, on a folder of its own with a few files.
struct Chooser
{
    // Hands the dialog this fixture's fake message boxes and special folders, so every message it
    // raises and every special folder it looks up lands in this struct. Those members are declared
    // before dialog, so they exist before this body runs and are destroyed only after the dialog.
    explicit Chooser(ChooserMode mode) { dialog = std::make_unique<ChooserDialog>(mode, messages, specialFolders); }
    // Clears the temporary folder through RemoveTree before any member is destroyed, the dialog
    // included.
    ~Chooser() { RemoveTree(dir.path()); }

    // Absolute path of an entry in the fixture's folder, whether or not it exists or is a folder;
    // tests use it for expected paths.
    QString Folder(const QString &name) const { return dir.filePath(name); }

    // Writes a 40x30 PNG of one colour and returns its path, so a pixel such as (5, 5) of the
    // preview can be checked against the colour.
    QString Picture(const QString &name, const QColor &color = Qt::red)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        image.save(dir.filePath(name), "PNG");
        return dir.filePath(name);
    }

    // Writes an ordinary file, by default one that is not a picture; if the file cannot be opened,
    // nothing is written.
    void Touch(const QString &name, const QByteArray &bytes = "text")
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    // Opens the folder before setting the pattern, and an empty pattern leaves the dialog's own
    // pattern in place. It waits for the window to be exposed so item rectangles are laid out
    // before any click is aimed at them.
    void Show(const QString &folder, const QString &pattern)
    {
        dialog->OpenFolder(folder);
        if (!pattern.isEmpty())
            dialog->SetPattern(pattern);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Clicks a file by its shown text in the file list; pass Qt::ControlModifier to add to the
    // selection instead of replacing it.
    void ClickFile(const QString &name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ClickEntry(*dialog->Form().File1, name, modifiers);
    }

    // Looks folders up by the full path kept under Qt::UserRole, not by shown text, which can
    // carry U+FFFD or padding. Returns nullptr when no row has that path.
    QListWidgetItem *FolderItem(const QString &path) const
    {
        QListWidget &folders = *dialog->Form().Dir1;
        for (int row = 0; row < folders.count(); ++row) {
            if (folders.item(row)->data(Qt::UserRole).toString() == path)
                return folders.item(row);
        }
        return nullptr;
    }

    void Click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Each fixture has its own folder, so the tests share no files.
    QTemporaryDir dir;
    // Records each message the dialog shows, so tests can count them and read text, icon and
    // title.
    FakeMessageBoxes messages;
    // Tests set desktop and documents here before pressing the matching buttons.
    FakeSpecialFolders specialFolders;
    std::unique_ptr<ChooserDialog> dialog;
};
}

// Each slot is one QtTest case; a slot ending in _data supplies the rows that the slot of the same
// name without it runs once per row.
class TestChooser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entryPath_data();
    void entryPath();
    void fileListFollowsFolderAndPattern();
    void addFilesOkReturnsTheSelectedFiles();
    void addFilesCancelAndEmptyOk();
    void watermarkNeedsAFile();
    void watermarkCancelChoosesNothing();
    void folderModeReturnsTheOpenFolder();
    void newFolder_data();
    void newFolder();
    void newFolderNameAtRoot();
    void specialFoldersMoveTheDriveSelector();
    void foldersThatCannotBeOpened();
    void previewShowsClickedPicture();
    void enterAndDoubleClickOnlyOpenAFolder_data();
    void enterAndDoubleClickOnlyOpenAFolder();
    void watermarkByKeyboard();
    void promptNamesTheFolderThatIsOpened_data();
    void promptNamesTheFolderThatIsOpened();
    void foreignFileIsListedAndChosen_data();
    void foreignFileIsListedAndChosen();
    void lookAlikeNamesAreTwoEntries();
    void foreignFolderIsOpenedAndChosen_data();
    void foreignFolderIsOpenedAndChosen();
};

void TestChooser::initTestCase()
{
    // Set once, before any dialog exists, so every dialog in the run is laid out with the same
    // font.
    QApplication::setFont(InterfaceFont());
}

// clang-format off
void TestChooser::entryPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");

    QTest::newRow("folder") << "/home/u/Pics" << "/home/u/Pics/a.jpg";
    // EntryPath joins folder, "/" and name without dropping a separator, so "/" and "a.jpg" give
    // "//a.jpg".
    QTest::newRow("root gives a doubled separator") << "/" << "//a.jpg";
}
// clang-format on

void TestChooser::entryPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);

    QCOMPARE(EntryPath(folder, "a.jpg"), path);
}

void TestChooser::fileListFollowsFolderAndPattern()
{
    Chooser c(ChooserMode::AddFiles);
    c.Picture("b.png");
    c.Picture("A.JPG");
    c.Picture("c.jpeg");
    c.Picture(".hidden.jpg");
    c.Touch("notes.txt");
    QDir(c.dir.path()).mkdir("sub.jpg");
    // The pattern lists several globs separated by semicolons.
    c.Show(c.dir.path(), "*.jpg;*.gif;*.png;*.bmp");

    // Name order without regard to case; only ordinary, visible files that match.
    QCOMPARE(Texts(*c.dialog->Form().File1), (QStringList{"A.JPG", "b.png"}));
    // A folder whose name matches the pattern goes into the folder list, not the file list.
    QVERIFY(c.FolderItem(c.Folder("sub.jpg")));
}

void TestChooser::addFilesOkReturnsTheSelectedFiles()
{
    Chooser c(ChooserMode::AddFiles);
    c.Picture("a.jpg");
    c.Picture("b.png");
    c.Picture("c.gif");
    c.Show(c.dir.path(), "*.jpg;*.gif;*.png;*.bmp");

    // b.png first, then a.jpg added with Control, so the click order is the reverse of the list
    // order.
    c.ClickFile("b.png");
    c.ClickFile("a.jpg", Qt::ControlModifier);
    c.Click(c.dialog->Form().cmdOK);

    // result() is QDialog's return code, while Result() is the dialog's own answer with the chosen
    // paths.
    QCOMPARE(c.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!c.dialog->isVisible());
    QVERIFY(c.dialog->Result().accepted);
    // In the order of the file list, not of the clicks.
    QCOMPARE(c.dialog->Result().files, (QStringList{c.Folder("a.jpg"), c.Folder("b.png")}));
}

void TestChooser::addFilesCancelAndEmptyOk()
{
    // Cancel drops a selection that was made.
    Chooser cancelled(ChooserMode::AddFiles);
    cancelled.Picture("a.jpg");
    cancelled.Show(cancelled.dir.path(), "*.jpg");
    cancelled.ClickFile("a.jpg");
    cancelled.Click(cancelled.dialog->Form().cmdCancel);
    QCOMPARE(cancelled.dialog->result(), int(QDialog::Rejected));
    QVERIFY(!cancelled.dialog->Result().accepted);
    QVERIFY(cancelled.dialog->Result().files.isEmpty());

    // In this mode OK with no file picked still accepts, with an empty list; the watermark mode
    // refuses instead.
    Chooser nothingSelected(ChooserMode::AddFiles);
    nothingSelected.Picture("a.jpg");
    nothingSelected.Show(nothingSelected.dir.path(), "*.jpg");
    nothingSelected.Click(nothingSelected.dialog->Form().cmdOK);
    QCOMPARE(nothingSelected.dialog->result(), int(QDialog::Accepted));
    QVERIFY(nothingSelected.dialog->Result().accepted);
    QVERIFY(nothingSelected.dialog->Result().files.isEmpty());
}

void TestChooser::watermarkNeedsAFile()
{
    Chooser c(ChooserMode::WatermarkPicture);
    c.Picture("mark.png");
    c.Show(c.dir.path(), "*.png");

    // With no file picked, OK raises exactly one critical message and leaves the dialog open and
    // not accepted.
    c.Click(c.dialog->Form().cmdOK);
    QCOMPARE(c.messages.shown.size(), 1);
    QCOMPARE(c.messages.shown[0].text, QString("没有指定任何水印图片！"));
    QCOMPARE(c.messages.shown[0].icon, MessageIcon::Critical);
    QCOMPARE(c.messages.shown[0].title, QString("Imbrivo"));
    QVERIFY(c.dialog->isVisible());
    QVERIFY(!c.dialog->Result().accepted);

    // Once a file is picked, the same OK accepts and hands back just that path.
    c.ClickFile("mark.png");
    c.Click(c.dialog->Form().cmdOK);
    QCOMPARE(c.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(c.dialog->Result().files, QStringList{c.Folder("mark.png")});
}

void TestChooser::watermarkCancelChoosesNothing()
{
    Chooser c(ChooserMode::WatermarkPicture);
    c.Picture("mark.png");
    c.Show(c.dir.path(), "*.png");
    c.ClickFile("mark.png");
    // Cancel after a pick still hands back no files.
    c.Click(c.dialog->Form().cmdCancel);

    QCOMPARE(c.dialog->result(), int(QDialog::Rejected));
    QVERIFY(!c.dialog->Result().accepted);
    QVERIFY(c.dialog->Result().files.isEmpty());
}

void TestChooser::folderModeReturnsTheOpenFolder()
{
    Chooser c(ChooserMode::Folder);
    QDir(c.dir.path()).mkdir("sub");
    // Called before Show; the next checks show it disables the file list and hides Frame1.
    c.dialog->DisableFileList();
    c.Show(c.dir.path(), "");
    QVERIFY(!c.dialog->Form().File1->isEnabled());
    QVERIFY(c.dialog->Form().Frame1->isHidden());

    // A single click only highlights the sub-folder; the open folder is what counts.
    QListWidget &folders = *c.dialog->Form().Dir1;
    QListWidgetItem *sub = c.FolderItem(c.Folder("sub"));
    QVERIFY(sub);
    // Clicks at the item's centre in the viewport, where QListWidget takes mouse events.
    QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, folders.visualItemRect(sub).center());
    // The label still names the open folder, not the highlighted one.
    QCOMPARE(c.dialog->Form().Label1->text(), "您选择的是:" + c.dir.path());
    c.Click(c.dialog->Form().cmdOK);
    QCOMPARE(c.dialog->Result().folder, c.dir.path());

    Chooser opened(ChooserMode::Folder);
    QDir(opened.dir.path()).mkdir("sub");
    opened.Show(opened.dir.path(), "");
    QListWidget &list = *opened.dialog->Form().Dir1;
    const QPoint subCentre = list.visualItemRect(opened.FolderItem(opened.Folder("sub"))).center();
    // A click, then a double-click at the same point, opens sub; OK then returns sub rather than
    // the starting folder.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, subCentre);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, subCentre);
    opened.Click(opened.dialog->Form().cmdOK);
    QCOMPARE(opened.dialog->Result().folder, opened.Folder("sub"));

    Chooser cancelled(ChooserMode::Folder);
    cancelled.Show(cancelled.dir.path(), "");
    cancelled.Click(cancelled.dialog->Form().cmdCancel);
    QVERIFY(!cancelled.dialog->Result().accepted);
    // Cancel leaves the folder empty rather than the folder that was open.
    QVERIFY(cancelled.dialog->Result().folder.isEmpty());
}

// clang-format off
void TestChooser::newFolder_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("created");

    // The base name is used when free; otherwise "( n)" is appended, space inside the brackets,
    // with n counting up from 2.
    QTest::newRow("empty folder") << QStringList{} << QStringList{} << "新建文件夹";
    QTest::newRow("first two taken") << QStringList{"新建文件夹", "新建文件夹( 2)"} << QStringList{} << "新建文件夹( 3)";
    // A file with the base name counts as taken, just as a folder does.
    QTest::newRow("a file takes the name") << QStringList{} << QStringList{"新建文件夹"} << "新建文件夹( 2)";
    // With the base name and "( 3)" taken, the first free number, 2, is used even though 3 is
    // already there.
    QTest::newRow("only the first gap counts") << QStringList{"新建文件夹", "新建文件夹( 3)"} << QStringList{}
                                               << "新建文件夹( 2)";
}
// clang-format on

void TestChooser::newFolder()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, created);

    Chooser c(ChooserMode::Folder);
    for (const QString &name : folders)
        QDir(c.dir.path()).mkdir(name);
    for (const QString &name : files)
        c.Touch(name);
    c.Show(c.dir.path(), "");

    // The button both creates the folder and opens it.
    c.Click(c.dialog->Form().cmdDirNew);
    QVERIFY(QFileInfo(c.Folder(created)).isDir());
    // The new folder is open: OK returns it.
    c.Click(c.dialog->Form().cmdOK);
    QCOMPARE(c.dialog->Result().folder, c.Folder(created));
}

void TestChooser::newFolderNameAtRoot()
{
    // Unlike EntryPath, the root does not give a doubled separator here.
    QCOMPARE(NewFolderPath("/"), QString("/新建文件夹"));
}

void TestChooser::specialFoldersMoveTheDriveSelector()
{
    Chooser c(ChooserMode::Folder);
    QDir(c.dir.path()).mkdir("Desktop");
    QDir(c.dir.path()).mkdir("Documents");
    c.specialFolders.desktop = c.Folder("Desktop");
    c.specialFolders.documents = c.Folder("Documents");
    c.Show("/", "");

    // Opened at "/", the desktop button moves to the desktop folder and also sets the drive
    // selector to that folder's volume root, as QStorageInfo reports it.
    c.Click(c.dialog->Form().cmdDir0);
    c.Click(c.dialog->Form().cmdOK);
    QCOMPARE(c.dialog->Result().folder, c.Folder("Desktop"));
    QCOMPARE(c.dialog->Form().Drive1->currentData().toString(), QStorageInfo(c.Folder("Desktop")).rootPath());

    // Only documents is set in this fixture, so the documents button is checked on its own.
    Chooser documents(ChooserMode::Folder);
    QDir(documents.dir.path()).mkdir("Documents");
    documents.specialFolders.documents = documents.Folder("Documents");
    documents.Show("/", "");
    documents.Click(documents.dialog->Form().cmdDir1);
    documents.Click(documents.dialog->Form().cmdOK);
    QCOMPARE(documents.dialog->Result().folder, documents.Folder("Documents"));
}

void TestChooser::foldersThatCannotBeOpened()
{
    Chooser c(ChooserMode::AddFiles);
    c.Picture("a.jpg");
    c.Touch("plain.txt");
    c.Show(c.dir.path(), "*.jpg");

    // A missing path and a plain file are both refused, and the listing of the folder already open
    // stays as it was.
    c.dialog->OpenFolder(c.Folder("gone"));
    c.dialog->OpenFolder(c.Folder("plain.txt"));
    QCOMPARE(Texts(*c.dialog->Form().File1), QStringList{"a.jpg"});

    // A folder removed while the dialog shows it: OK still answers, nothing is added that is not there.
    QDir(c.dir.path()).mkdir("vanishing");
    // The folder is removed after it is opened, so the new-folder button runs in a folder that no
    // longer exists.
    c.dialog->OpenFolder(c.Folder("vanishing"));
    QDir(c.dir.path()).rmdir("vanishing");
    c.Click(c.dialog->Form().cmdDirNew);
    c.Click(c.dialog->Form().cmdOK);
    QVERIFY(c.dialog->Result().files.isEmpty());
}

void TestChooser::previewShowsClickedPicture()
{
    Chooser c(ChooserMode::AddFiles);
    c.Picture("red.png", Qt::red);
    // A .png that does not decode, to check the preview when loading fails.
    c.Touch("broken.png", "not a picture");
    c.Show(c.dir.path(), "*.png");

    c.ClickFile("red.png");
    QCOMPARE(c.dialog->Form().Label1->text(), "您选择的是:" + c.Folder("red.png"));
    const QImage shown = c.dialog->Form().Image1->pixmap().toImage();
    // The preview is scaled to the full size of Image1, so a pixel near the corner has the
    // picture's colour.
    QCOMPARE(shown.size(), c.dialog->Form().Image1->size());
    QCOMPARE(QColor(shown.pixel(5, 5)), QColor(Qt::red));

    c.ClickFile("broken.png");
    QCOMPARE(c.dialog->Form().Label1->text(), "您选择的是:" + c.Folder("broken.png"));
    // A file that does not decode still updates the label, but the preview keeps the last picture
    // that loaded.
    QCOMPARE(c.dialog->Form().Image1->pixmap().toImage(), shown);
}

// clang-format off
void TestChooser::enterAndDoubleClickOnlyOpenAFolder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("key");  // 0 for a double-click

    // Three modes times Return, Enter and double-click give nine rows; key 0 stands for the
    // double-click.
    for (const auto &[mode, name] : {std::pair{ChooserMode::Folder, "folder"}, {ChooserMode::AddFiles, "add files"},
                                     {ChooserMode::WatermarkPicture, "watermark"}}) {
        QTest::addRow("%s, Return", name) << int(mode) << int(Qt::Key_Return);
        QTest::addRow("%s, Enter", name) << int(mode) << int(Qt::Key_Enter);
        QTest::addRow("%s, double-click", name) << int(mode) << 0;
    }
}
// clang-format on

void TestChooser::enterAndDoubleClickOnlyOpenAFolder()
{
    QFETCH(int, mode);
    QFETCH(int, key);

    Chooser c{ChooserMode(mode)};
    QDir(c.dir.path()).mkdir("sub");
    c.Picture("mark.png");
    c.Show(c.dir.path(), "*.png");
    // Key events go to the focus widget only once the window is active.
    c.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(c.dialog.get()));
    QListWidget &folders = *c.dialog->Form().Dir1;
    QListWidgetItem *sub = c.FolderItem(c.Folder("sub"));
    QVERIFY(sub);

    if (key == 0) {
        const QPoint centre = folders.visualItemRect(sub).center();
        QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, centre);
    } else {
        folders.setFocus();
        // Return and Enter act on the current item, so sub is made current before the key is sent.
        folders.setCurrentItem(sub);
        QTest::keyClick(&folders, Qt::Key(key));
    }

    // The folder is open, and the dialog still waits for 确定.
    QVERIFY(c.dialog->isVisible());
    // result() keeps its starting 0 because the dialog never closed.
    QCOMPARE(c.dialog->result(), 0);
    QVERIFY(!c.dialog->Result().accepted);
    QVERIFY(c.messages.shown.isEmpty());
    // Opening sub makes it the current row of the folder list.
    QCOMPARE(folders.currentItem()->data(Qt::UserRole).toString(), c.Folder("sub"));
    c.Click(c.dialog->Form().cmdOK);
    // Only the folder mode has a single answer here; what OK gives in the file modes is checked in
    // other tests.
    if (ChooserMode(mode) == ChooserMode::Folder) {
        QVERIFY(c.dialog->Result().accepted);
        QCOMPARE(c.dialog->Result().folder, c.Folder("sub"));
    }
}

void TestChooser::watermarkByKeyboard()
{
    Chooser c(ChooserMode::WatermarkPicture);
    c.Picture("a.png", Qt::red);
    c.Picture("b.png", Qt::blue);
    c.Show(c.dir.path(), "*.png");
    c.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(c.dialog.get()));
    QListWidget &files = *c.dialog->Form().File1;

    // Tabbing into the file list makes its first file current, but picks nothing.
    c.dialog->Form().Dir1->setFocus();
    // Tab moves focus along the dialog's chain from the folder list until it reaches the file
    // list.
    while (!files.hasFocus())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(files.currentItem());
    // Focus alone makes the first file current but loads no preview, and OK still counts it as no
    // pick.
    QVERIFY(c.dialog->Form().Image1->pixmap().isNull());
    c.Click(c.dialog->Form().cmdOK);
    QCOMPARE(c.messages.shown.size(), 1);
    QCOMPARE(c.messages.shown[0].text, QString("没有指定任何水印图片！"));
    QVERIFY(c.dialog->isVisible());

    // A move with the keys picks the file it lands on and shows it, as a click does.
    files.setFocus();
    // Down from a.png lands on b.png, which becomes the pick, updating the label and a blue
    // preview.
    QTest::keyClick(&files, Qt::Key_Down);
    QCOMPARE(files.currentItem()->text(), QString("b.png"));
    QCOMPARE(c.dialog->Form().Label1->text(), "您选择的是:" + c.Folder("b.png"));
    QCOMPARE(QColor(c.dialog->Form().Image1->pixmap().toImage().pixel(5, 5)), QColor(Qt::blue));
    QTest::keyClick(&files, Qt::Key_Up);
    QCOMPARE(QColor(c.dialog->Form().Image1->pixmap().toImage().pixel(5, 5)), QColor(Qt::red));
    // Enter in the file list confirms nothing either.
    QTest::keyClick(&files, Qt::Key_Return);
    QVERIFY(c.dialog->isVisible());
    c.Click(c.dialog->Form().cmdOK);
    // The count is still one, from the first OK, so this OK raised no new message and accepted
    // a.png, where the Up key left the pick.
    QCOMPARE(c.messages.shown.size(), 1);
    QCOMPARE(c.dialog->Result().files, QStringList{c.Folder("a.png")});
}

namespace {
// The ways a folder can be opened while the prompt is on screen.
enum class Opening { NewFolder, Desktop, Documents, Drive, DoubleClick, Enter };
}

// clang-format off
void TestChooser::promptNamesTheFolderThatIsOpened_data()
{
    QTest::addColumn<int>("opening");
    QTest::addColumn<QString>("opened");

    // Each row names the folder, under the fixture's folder, that the action should open.
    QTest::newRow("新建") << int(Opening::NewFolder) << "新建文件夹";
    QTest::newRow("桌面") << int(Opening::Desktop) << "Desktop";
    QTest::newRow("我的文档") << int(Opening::Documents) << "Documents";
    QTest::newRow("drive") << int(Opening::Drive) << "drive";
    QTest::newRow("double-click") << int(Opening::DoubleClick) << "sub";
    QTest::newRow("Enter") << int(Opening::Enter) << "sub";
}
// clang-format on

void TestChooser::promptNamesTheFolderThatIsOpened()
{
    QFETCH(int, opening);
    QFETCH(QString, opened);

    Chooser c(ChooserMode::Folder);
    for (const char *name : {"sub", "Desktop", "Documents", "drive"})
        QDir(c.dir.path()).mkdir(name);
    c.specialFolders.desktop = c.Folder("Desktop");
    c.specialFolders.documents = c.Folder("Documents");
    Ui::frmDlg &form = c.dialog->Form();
    // A custom prompt shows until a folder is opened from inside the dialog.
    const QString prompt = "请选择文件夹(该文件夹内的所有图片将被添加)。";
    c.dialog->SetPrompt(prompt);
    c.dialog->DisableFileList();
    c.Show(c.dir.path(), "");
    c.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(c.dialog.get()));
    // The start folder is the opener's business: its prompt stays.
    QCOMPARE(form.Label1->text(), prompt);

    QListWidget &folders = *form.Dir1;
    switch (Opening(opening)) {
    case Opening::NewFolder:
        c.Click(form.cmdDirNew);
        break;
    case Opening::Desktop:
        c.Click(form.cmdDir0);
        break;
    case Opening::Documents:
        c.Click(form.cmdDir1);
        break;
    case Opening::Drive:
        // A medium mounted on a folder of its own.
        form.Drive1->addItem(c.Folder("drive"), c.Folder("drive"));
        // Choosing the added last entry is what triggers the change of drive.
        form.Drive1->setCurrentIndex(form.Drive1->count() - 1);
        break;
    case Opening::DoubleClick: {
        const QPoint centre = folders.visualItemRect(c.FolderItem(c.Folder("sub"))).center();
        QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, centre);
        break;
    }
    case Opening::Enter:
        folders.setFocus();
        folders.setCurrentItem(c.FolderItem(c.Folder("sub")));
        QTest::keyClick(&folders, Qt::Key_Return);
        break;
    }

    // The prompt names the folder that 确定 hands back.
    QCOMPARE(form.Label1->text(), "您选择的是:" + c.Folder(opened));
    c.Click(form.cmdOK);
    QCOMPARE(c.dialog->Result().folder, c.Folder(opened));
}

// clang-format off
void TestChooser::foreignFileIsListedAndChosen_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");

    // Each byte of GbkName that is not UTF-8 becomes its own U+FFFD in the shown name, so the name
    // shows as four of them.
    QTest::newRow("GBK, add files") << int(ChooserMode::AddFiles) << GbkName + ".png" << "\uFFFD\uFFFD\uFFFD\uFFFD.png";
    QTest::newRow("GBK, watermark") << int(ChooserMode::WatermarkPicture) << GbkName + ".png"
                                    << "\uFFFD\uFFFD\uFFFD\uFFFD.png";
    // A single invalid byte becomes one U+FFFD, and the valid characters around it stay.
    QTest::newRow("one byte in UTF-8") << int(ChooserMode::AddFiles) << QByteArray("图\xFF片.png") << "图\uFFFD片.png";
}
// clang-format on

// A name that is not UTF-8 is shown with U+FFFD, read for the preview and handed back with its bytes.
void TestChooser::foreignFileIsListedAndChosen()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);

    Chooser c{ChooserMode(mode)};
    // The path is built from the raw bytes of the name, so the file on disk has exactly those
    // bytes.
    const QString path = ForeignPath(c.dir.path(), name);
    QVERIFY(WriteFileAt(path, PngBytes(Filled(40, 30, Qt::red))));
    c.Picture("b.png", Qt::blue);
    c.Show(c.dir.path(), "*.png");
    // b.png sorts ahead of a name that starts with U+FFFD.
    QCOMPARE(Texts(*c.dialog->Form().File1), (QStringList{"b.png", shown}));

    c.ClickFile(shown);
    // The label joins folder and shown name, so it carries U+FFFD, while the result below keeps
    // the real path.
    QCOMPARE(c.dialog->Form().Label1->text(), "您选择的是:" + c.dir.path() + "/" + shown);
    QCOMPARE(QColor(c.dialog->Form().Image1->pixmap().toImage().pixel(5, 5)), QColor(Qt::red));
    c.Click(c.dialog->Form().cmdOK);
    QVERIFY(c.dialog->Result().accepted);
    // The returned path is the one built from the bytes, not the shown text.
    QCOMPARE(c.dialog->Result().files, QStringList{path});
}

// Names that differ only in bytes that are not UTF-8 look the same, and stay two.
void TestChooser::lookAlikeNamesAreTwoEntries()
{
    Chooser c(ChooserMode::AddFiles);
    // Two byte names that both show as two U+FFFD characters, plus two folders named the same way.
    const QString first = ForeignPath(c.dir.path(), "\xB2\xE2.png");
    const QString second = ForeignPath(c.dir.path(), "\xCA\xD4.png");
    QVERIFY(WriteFileAt(first, PngBytes(Filled(40, 30, Qt::red))));
    QVERIFY(WriteFileAt(second, PngBytes(Filled(40, 30, Qt::blue))));
    QVERIFY(MakeFolder(ForeignPath(c.dir.path(), "\xB2\xE2")));
    QVERIFY(MakeFolder(ForeignPath(c.dir.path(), "\xCA\xD4")));
    c.Show(c.dir.path(), "*.png");

    // The two files keep two rows with the same text and are not merged into one entry.
    QCOMPARE(Texts(*c.dialog->Form().File1), (QStringList{"\uFFFD\uFFFD.png", "\uFFFD\uFFFD.png"}));
    // Each look-alike folder can be found by its own path under Qt::UserRole.
    QVERIFY(c.FolderItem(ForeignPath(c.dir.path(), "\xB2\xE2")));
    QVERIFY(c.FolderItem(ForeignPath(c.dir.path(), "\xCA\xD4")));

    QListWidget &files = *c.dialog->Form().File1;
    // The second row is the blue file, so its preview and result tell it apart from the first.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, files.visualItemRect(files.item(1)).center());
    QCOMPARE(QColor(c.dialog->Form().Image1->pixmap().toImage().pixel(5, 5)), QColor(Qt::blue));
    c.Click(c.dialog->Form().cmdOK);
    QCOMPARE(c.dialog->Result().files, QStringList{second});
}

namespace {
// How the foreign folder is reached: started in by the caller, double-clicked from its parent, or
// found by the desktop button.
enum class ForeignOpening { ByOpener, DoubleClick, Desktop };
}

// clang-format off
void TestChooser::foreignFolderIsOpenedAndChosen_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("opening");

    const QString gbk = "\uFFFD\uFFFD\uFFFD\uFFFD";
    // All rows share one folder name made of bytes; only the way of reaching it changes.
    QTest::newRow("GBK, the opener's start") << GbkName << gbk << int(ForeignOpening::ByOpener);
    QTest::newRow("GBK, double-click") << GbkName << gbk << int(ForeignOpening::DoubleClick);
    QTest::newRow("GBK, 桌面") << GbkName << gbk << int(ForeignOpening::Desktop);
    QTest::newRow("one byte in UTF-8, double-click") << QByteArray("图\xFF片") << "图\uFFFD片"
                                                     << int(ForeignOpening::DoubleClick);
}
// clang-format on

// A folder whose name is not UTF-8 is listed, opened, shown with U+FFFD, gets a new
// folder and is handed back with its bytes.
void TestChooser::foreignFolderIsOpenedAndChosen()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QFETCH(int, opening);

    Chooser c(ChooserMode::Folder);
    const QString folder = ForeignPath(c.dir.path(), name);
    QVERIFY(MakeFolder(folder));
    QVERIFY(MakeFolder(folder + "/sub"));
    // Only the desktop row presses the desktop button, but setting it does not disturb the other
    // rows.
    c.specialFolders.desktop = folder;
    c.dialog->DisableFileList();
    // The caller's start opens the foreign folder directly; the other rows start in its parent.
    c.Show(ForeignOpening(opening) == ForeignOpening::ByOpener ? folder : c.dir.path(), "");
    Ui::frmDlg &form = c.dialog->Form();
    QListWidget &folders = *form.Dir1;

    switch (ForeignOpening(opening)) {
    case ForeignOpening::ByOpener:
        break;
    case ForeignOpening::DoubleClick: {
        QListWidgetItem *item = c.FolderItem(folder);
        QVERIFY(item);
        // The row text may carry padding, so it is trimmed before being compared with the shown
        // name.
        QCOMPARE(item->text().trimmed(), shown);
        const QPoint centre = folders.visualItemRect(item).center();
        QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, centre);
        break;
    }
    case ForeignOpening::Desktop:
        // Away from the folder's volume first, so that the button has to find it.
        form.Drive1->addItem("/nowhere", "/nowhere");
        // Choosing a drive that does not exist moves the dialog off the folder's volume.
        form.Drive1->setCurrentIndex(form.Drive1->count() - 1);
        c.Click(form.cmdDir0);
        // The button must set the drive selector back to the volume root of the fixture folder.
        QCOMPARE(form.Drive1->currentData().toString(), QStorageInfo(c.dir.path()).rootPath());
        break;
    }
    // Whichever way it was reached, the folder list's current row carries the foreign folder's
    // real path.
    QCOMPARE(folders.currentItem()->data(Qt::UserRole).toString(), folder);
    QCOMPARE(folders.currentItem()->text().trimmed(), shown);
    // The open folder's contents are listed, so its sub-folder is found by its real path.
    QVERIFY(c.FolderItem(folder + "/sub"));

    c.Click(form.cmdDirNew);
    // The new folder is made inside the foreign folder, so its path keeps the original bytes.
    const QString made = folder + "/新建文件夹";
    QVERIFY(StatusOf(made).folder);
    // The label shows the same path in display form, with U+FFFD for the invalid bytes.
    QCOMPARE(form.Label1->text(), "您选择的是:" + c.dir.path() + "/" + shown + "/新建文件夹");
    c.Click(form.cmdOK);
    QCOMPARE(c.dialog->Result().folder, made);
}

// QTEST_MAIN builds the QApplication the widgets need and runs every slot; the .moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestChooser)
#include "tst_chooser.moc"
