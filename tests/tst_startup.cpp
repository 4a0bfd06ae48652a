// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/MessageDialog.h"
#include "engine/PositionList.h"
#include "engine/ProgramFolders.h"
#include "engine/TextFileLines.h"
#include "graphics/InterfaceFont.h"
#include "mainform/PositionBoxes.h"
#include "settings/ChooserDialog.h"
#include "settings/TextWatermarkDialog.h"
#include "tests/support/StartedWindow.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {
// The main window of a program installed under root/usr/bin, with the
// user's folders under root/cache, root/pictures and root/data.
struct InstalledWindow : FakeDesktop
{
    // FakeDesktop is built first, then settings and window in the order they are declared, so the
    // platform and the settings exist before the window takes them. The program folder is
    // root/usr/bin, and the three user folders follow in the order cache, pictures, data.
    explicit InstalledWindow(const QString &root)
        : FakeDesktop(LocateProgramFolders(root + "/usr/bin", {root + "/cache", root + "/pictures", root + "/data"}),
                      root + "/data/KRPIC.bmp"),
          window(settings, platform)
    {}

    // Must stay declared before window, because members are initialised in declaration order and
    // window is handed this object.
    JobSettings settings;
    MainWindow window;
};

// Where a control's caption is drawn, and the captions it may show.
struct Caption
{
    // Only its width is ever compared with a text; its height is not looked at.
    QRect room;
    // Every text that may appear in the room, so the widest of them decides whether the caption
    // fits.
    QStringList texts;
};

// The room the style leaves for the caption of each control of window that
// shows one, with the texts it shows there; boxes the user types into are left out.
QList<QPair<QString, Caption>> Captions(QWidget &window)
{
    QList<QPair<QString, Caption>> captions;
    QStyle *style = window.style();
    // Every kind of button gets the same style option, filled from the button and its text, so the
    // style measures it as it would paint it.
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QRect room;
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            // The style may size the contents differently for an auto-default button, so the
            // option carries the same feature the button has.
            if (push->autoDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            // The label is drawn inside the contents, less the button margin on each side.
            const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
            // For example, with a button margin of 6 the contents rectangle loses 3 pixels on the
            // left and 3 on the right.
            room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button)
                       .adjusted(margin / 2, 0, -margin / 2, 0);
        } else if (qobject_cast<QCheckBox *>(button)) {
            room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        } else {
            room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        }
        // The object name labels the caption in failure messages, such as "cmdDone ... needs 130
        // px, has 126".
        captions.append({button->objectName(), {room, {button->text()}}});
    }
    // A label's contents rectangle leaves out its frame and margins. Labels without text have
    // nothing to clip and are skipped.
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            captions.append({label->objectName(), {label->contentsRect(), {label->text()}}});
    }
    // Combo boxes are measured by the edit field the style leaves inside the frame and arrow.
    for (QComboBox *box : window.findChildren<QComboBox *>()) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        QRect room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        // A line edit keeps a margin of two pixels on each side of its text.
        if (box->isEditable())
            room.adjust(2, 0, -2, 0);
        // The current text and every item are checked, since any item may be the one shown once
        // picked. The current text may also repeat an item; the duplicate only repeats a check.
        QStringList texts{box->currentText()};
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        captions.append({box->objectName(), {room, texts}});
    }
    // Group boxes are measured from where the style places the title within the whole box.
    for (QGroupBox *group : window.findChildren<QGroupBox *>()) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = group->alignment();
        option.rect = group->rect();
        // The title starts a little in from the left and must end as far in from the right.
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // For example, a box 190 pixels wide whose title starts at x = 8 leaves a room of 190 − 2
        // × 8 = 174 pixels. The height of 1 is a placeholder, since only widths are compared.
        captions.append({group->objectName(), {QRect(0, 0, group->width() - 2 * label.left(), 1), {group->title()}}});
    }
    return captions;
}

// The captions whose room is narrower than their text in the interface font.
QStringList Clipped(const QList<QPair<QString, Caption>> &captions)
{
    // These are the same metrics initTestCase installs as the application font, so the measure
    // matches what the widgets draw.
    const QFontMetrics metrics(InterfaceFont());
    QStringList clipped;
    for (const auto &[name, caption] : captions) {
        for (const QString &text : caption.texts) {
            // The ink may reach out of the advance, as a J's hook does.
            const int needed =
                metrics.boundingRect(text).united(QRect(0, 0, metrics.horizontalAdvance(text), 1)).width();
            // A text exactly as wide as its room still fits; only a strictly wider one is
            // reported.
            if (needed > caption.room.width())
                clipped
                    << QString("%1 \"%2\" needs %3 px, has %4").arg(name, text).arg(needed).arg(caption.room.width());
        }
    }
    return clipped;
}

// Returns the item texts in list order. A text typed into an editable box is left out unless it
// was added as an item.
QStringList Entries(const QComboBox &box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}
}

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void settingsStartValues();
    void borderList_data();
    void borderList();
    void borderListFileThatIsAFolder();
    void installedWithUserBorders();
    void installedWithUserBordersOnly();
    void positionLists();
    void typedPositionGivesNoIndex();
    void windowAtStart();
    void layout_data();
    void layout();
    void shippedBordersHaveTransparentMiddles();
    void everyCaptionFits();
    void dialogCaptionsFit();
    void fixedSizeWindowsOfferNoMaximise();
};

void TestStartUp::initTestCase()
{
    // Set before any window is made, so every widget the tests build uses the font that Clipped
    // measures with.
    QApplication::setFont(InterfaceFont());
}

void TestStartUp::settingsStartValues()
{
    // Gives a border list holding only the no-border entry, so no border picture is chosen at
    // start.
    const QByteArray bkIni("无边框\r\n");
    StartedWindow started(&bkIni);
    const JobSettings &s = started.settings;
    const QString folder = started.dir.path();

    // With no installed layout, the folder chosen at start is the program's own folder, and the
    // output goes to a subfolder of it.
    QCOMPARE(s.ChosenFolder, folder);
    QCOMPARE(s.OutputFolder, folder + "/图片输出");
    QCOMPARE(s.CurrentImagePath, QString());
    QCOMPARE(s.FileNamePrefix, QString("QZPic"));
    QCOMPARE(s.ErrorLog, QString("在本次操作过程中产生下列错误,敬请检查相关图片:\r\n"));
    QCOMPARE(s.DialogMode, qint16(0));
    QCOMPARE(s.ViewerSource, qint16(0));
    QCOMPARE(s.ErrorFlag, false);
    QCOMPARE(s.WatermarkImagePath, QString());
    QCOMPARE(s.WatermarkText, QString());
    QCOMPARE(s.WatermarkFontSize, qint16(9));
    QCOMPARE(s.WatermarkColor, 0);
    // The output label shows the same folder as OutputFolder, after its caption.
    QCOMPARE(started.window->Form().lOut->text(), "输出文件夹:" + folder + "/图片输出");
    QVERIFY(started.messages.shown.isEmpty());
}

// clang-format off
void TestStartUp::borderList_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("bkIni");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("borderName");  // "<bk>" stands for the program's bk folder

    // When the first entry is the no-border name, BorderName is that name itself. Any other first
    // entry becomes the path of "<name>.png" in the bk folder.
    QTest::newRow("no border first") << true << QByteArray("无边框\r\n胶片\r\n")
                                     << QStringList{"无边框", "胶片"} << "无边框" << "无边框";
    QTest::newRow("border first") << true << QByteArray("胶片\r\n无边框\r\n")
                                  << QStringList{"胶片", "无边框"} << "胶片" << "<bk>/胶片.png";
    // A blank line is kept as an empty entry, not dropped. The first entry still decides the
    // border.
    QTest::newRow("blank line") << true << QByteArray("无边框\r\n\r\n胶片\r\n")
                                << QStringList{"无边框", "", "胶片"} << "无边框" << "无边框";
    QTest::newRow("LF only") << true << QByteArray("无边框\n胶片\n")
                             << QStringList{"无边框", "胶片"} << "无边框" << "无边框";
    // The bytes are expected to read as the entries listed, so a file that is not UTF-8 is read as
    // GBK.
    QTest::newRow("GBK") << true << QByteArray("\xBD\xF0\xC9\xAB\r\n\xCE\xDE\xB1\xDF\xBF\xF2\r\n")
                         << QStringList{"金色", "无边框"} << "金色" << "<bk>/金色.png";
    // With no file, or an empty one, the box has no items yet still shows the no-border name, and
    // BorderName is empty.
    QTest::newRow("missing") << false << QByteArray() << QStringList{} << "无边框" << "";
    QTest::newRow("empty") << true << QByteArray() << QStringList{} << "无边框" << "";
}
// clang-format on

void TestStartUp::borderList()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, bkIni);
    QFETCH(QStringList, entries);
    QFETCH(QString, shownText);
    QFETCH(QString, borderName);

    // When the row has no file, the null pointer is passed in place of the file's contents.
    StartedWindow started(fileExists ? &bkIni : nullptr);
    const QComboBox &cmbBK = *started.window->Form().cmbBK;
    QCOMPARE(Entries(cmbBK), entries);
    QCOMPARE(cmbBK.currentText(), shownText);
    // replace edits borderName in place, putting the temporary program folder's bk path where the
    // row has "<bk>".
    QCOMPARE(started.settings.BorderName, borderName.replace("<bk>", started.dir.path() + "/bk"));
    QVERIFY(started.messages.shown.isEmpty());
}

void TestStartUp::borderListFileThatIsAFolder()
{
    // The extra step makes a folder at the path where bk.ini is read. Reading it must fail
    // quietly, with no message box, and start-up must still go on.
    StartedWindow started(nullptr, [](QDir programFolder) { programFolder.mkpath("bk/bk.ini"); });
    QVERIFY(QFileInfo(started.dir.filePath("bk/bk.ini")).isDir());
    const Ui::frmMain &form = started.window->Form();
    // With no items, the no-border text can only come from the box's edit field.
    QCOMPARE(form.cmbBK->count(), 0);
    QCOMPARE(form.cmbBK->currentText(), QString("无边框"));
    QCOMPARE(started.settings.BorderName, QString());
    // The output label is still filled in after the border list has failed.
    QCOMPARE(form.lOut->text(), "输出文件夹:" + started.dir.path() + "/图片输出");
}

// An installed program: usr/bin holds no bk/, so the border list is read from
// usr/share/imbrivo/bk and the user's data/bk; the output and the chooser go to pictures/.
void TestStartUp::installedWithUserBorders()
{
    QTemporaryDir dir;
    const QString t = dir.path();
    QVERIFY(QDir(t).mkpath("usr/bin") && QDir(t).mkpath("usr/share/imbrivo/bk") && QDir(t).mkpath("data/bk"));
    WriteBytes(t + "/usr/share/imbrivo/bk/bk.ini", "胶片\r\n无边框\r\n");
    WriteBytes(t + "/data/bk/bk.ini", "\xCE\xD2\xB5\xC4\r\n\xBD\xBA\xC6\xAC\r\n"); // 我的, 胶片 in GBK

    InstalledWindow installed(t);
    FakeMessageBoxes &messages = installed.messages;
    JobSettings &settings = installed.settings;
    MainWindow &window = installed.window;
    QComboBox &cmbBK = *window.Form().cmbBK;

    // The shipped list comes first and the user's list follows. A name in both lists appears
    // twice, and each copy stays its own entry.
    QCOMPARE(Entries(cmbBK), (QStringList{"胶片", "无边框", "我的", "胶片"}));
    // The first entry of the combined list decides the starting border, here the shipped picture.
    QCOMPARE(settings.BorderName, t + "/usr/share/imbrivo/bk/胶片.png");
    QCOMPARE(settings.ChosenFolder, t + "/pictures");
    QCOMPARE(settings.OutputFolder, t + "/pictures/图片输出");
    QCOMPARE(window.Form().lOut->text(), "输出文件夹:" + t + "/pictures/图片输出");

    // Each entry maps to the folder it was read from, so the two entries of the same name pick
    // different files; the no-border entry stays a bare name.
    const QStringList chosen{t + "/usr/share/imbrivo/bk/胶片.png", "无边框", t + "/data/bk/我的.png",
                             t + "/data/bk/胶片.png"};
    // The walk goes downward so that it ends on row 0. The typing checks below rely on BorderName
    // being chosen[0].
    for (int i = cmbBK.count() - 1; i >= 0; --i) {
        cmbBK.setCurrentIndex(i); // as the box's list does when an entry is picked
        // activated is what a pick from the list emits; setCurrentIndex alone does not emit it.
        emit cmbBK.activated(i);
        QCOMPARE(settings.BorderName, chosen[i]);
    }

    QVERIFY(messages.shown.isEmpty());

    // Only a pick from the list chooses a border: a name typed, Enter and leaving the field choose nothing.
    window.show();
    // The window must be shown and active for key clicks and input method events to reach the
    // focused field.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (const QString &typed : {QString("我的"), QString("胶片"), QString("新的")}) {
        cmbBK.setFocus();
        QWidget *typing = QApplication::focusWidget();
        // Focus may land on the box or on its line edit, so both are accepted as the target.
        QVERIFY(typing == &cmbBK || typing == cmbBK.lineEdit());
        // Selects all the text, so the committed string replaces it rather than adding to it.
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        // Chinese is typed through an input method, which commits the characters.
        QInputMethodEvent input;
        input.setCommitString(typed);
        QApplication::sendEvent(typing, &input);
        // Both Return and Enter are sent, since a box may treat either as confirming what was
        // typed.
        QTest::keyClick(typing, Qt::Key_Return);
        QTest::keyClick(typing, Qt::Key_Enter);
        QCOMPARE(cmbBK.currentText(), typed);
        QCOMPARE(settings.BorderName, chosen[0]);
        // Confirming typed text adds no item, even when it matches an entry's name.
        QCOMPARE(Entries(cmbBK), (QStringList{"胶片", "无边框", "我的", "胶片"}));
        // Tab moves focus away, so this checks that finishing the edit chooses nothing either.
        QTest::keyClick(typing, Qt::Key_Tab);
        QVERIFY(!cmbBK.hasFocus());
        QCOMPARE(settings.BorderName, chosen[0]);
    }
    // A pick from the opened list does.
    cmbBK.showPopup();
    QAbstractItemView *list = cmbBK.view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // Clicks at the centre of row 2's cell in the opened list, the user's picture named 我的.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    QCOMPARE(settings.BorderName, chosen[2]);
}

void TestStartUp::installedWithUserBordersOnly()
{
    QTemporaryDir dir;
    const QString t = dir.path();
    // No shared bk folder exists, so the user's list is the only one read. Its line ends are LF
    // only.
    QVERIFY(QDir(t).mkpath("usr/bin") && QDir(t).mkpath("data/bk"));
    WriteBytes(t + "/data/bk/bk.ini", "我的\n");

    InstalledWindow installed(t);
    JobSettings &settings = installed.settings;
    MainWindow &window = installed.window;

    QCOMPARE(Entries(*window.Form().cmbBK), QStringList{"我的"});
    // The starting border comes from the user's folder when that is the only list.
    QCOMPARE(settings.BorderName, t + "/data/bk/我的.png");
}

void TestStartUp::positionLists()
{
    StartedWindow started(nullptr);
    const Ui::frmMain &form = started.window->Form();
    // Both position boxes hold the same five entries in this order.
    const QStringList positions{"右下", "左下", "左上", "右上", "居中"};
    QCOMPARE(Entries(*form.cmbPos), positions);
    QCOMPARE(Entries(*form.cmbPosImg), positions);
    // The two boxes start on different entries: the text position on row 0 and the picture
    // position on row 4, the last.
    QCOMPARE(SelectedPositionIndex(*form.cmbPos), 0);
    QCOMPARE(SelectedPositionIndex(*form.cmbPosImg), 4);
}

void TestStartUp::typedPositionGivesNoIndex()
{
    StartedWindow started(nullptr);
    started.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(started.window.get()));
    QComboBox &cmbPos = *started.window->Form().cmbPos;

    cmbPos.lineEdit()->selectAll();
    // Text that matches no entry gives −1, and confirming it with Return neither adds an item nor
    // picks one.
    QTest::keyClicks(cmbPos.lineEdit(), "mid");
    QCOMPARE(SelectedPositionIndex(cmbPos), -1);
    QTest::keyClick(cmbPos.lineEdit(), Qt::Key_Return);
    QCOMPARE(SelectedPositionIndex(cmbPos), -1);
    QCOMPARE(cmbPos.count(), 5);
    // An entry's own name typed in is typed text too, confirmed or left.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        cmbPos.setFocus();
        // The exact name of row 2 typed in still gives −1, whether confirmed with Return or left
        // with Tab. Only a pick sets the index.
        cmbPos.lineEdit()->setText(PositionNames[2]);
        QTest::keyClick(cmbPos.lineEdit(), key);
        QCOMPARE(SelectedPositionIndex(cmbPos), -1);
    }

    // Picking in code, as the list does, gives the row's index back.
    cmbPos.setCurrentIndex(2);
    QCOMPARE(SelectedPositionIndex(cmbPos), 2);
}

void TestStartUp::windowAtStart()
{
    StartedWindow started(nullptr);
    MainWindow &window = *started.window;
    const Ui::frmMain &form = window.Form();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QString("ImbrivoV1.0正式版"));
    // The window opens at a fixed 595 × 444, the size the layout rows below are placed in.
    QCOMPARE(window.size(), QSize(595, 444));
    QCOMPARE(form.Frame1->title(), QString(" 添加图片 "));
    QCOMPARE(form.Frame3->title(), QString(" 效果预览(双击图片进入全屏模式) "));
    QCOMPARE(form.Frame7->title(), QString());
    QCOMPARE(form.lFile->text(), QString("待处理文件:0个"));
    QVERIFY(!form.cmdDel->isEnabled());
    QVERIFY(!form.cmdClr->isEnabled());
    QVERIFY(form.cmdAdd->isEnabled());
    QVERIFY(form.txtTip->isHidden());
    QCOMPARE(form.txtTip->text(), QString("FilePath"));
    QCOMPARE(form.cmbEncode->currentText(), QString("JPG"));
    // The format box has no items at start, so "JPG" is the text of its edit field.
    QCOMPARE(form.cmbEncode->count(), 0);
    QCOMPARE(form.txtW->text(), QString("600"));
    QCOMPARE(form.txtH->text(), QString("0"));
    QVERIFY(form.optW->isChecked());
    QVERIFY(!form.optH->isChecked());
    QVERIFY(!form.cmdInfoTxt->isChecked());
    QVERIFY(!form.cmdInfoPic->isChecked());
    QCOMPARE(form.lTxt->text(), QString("水印文字:无"));
    QCOMPARE(form.lSY->text(), QString("图片水印:无"));
    QCOMPARE(form.cmdDone->text(), QString("开始处理"));
    QVERIFY(form.lInfo->text().startsWith("ImbrivoV1.0"));
    // imgM covers the whole of picImg, starting at its top-left.
    QCOMPARE(form.imgM->geometry(), QRect(QPoint(0, 0), form.picImg->size()));
    QCOMPARE(form.lstFile->count(), 0);
    // The buddies make the labels' shortcut keys move focus to the field beside each one.
    QCOMPARE(form.Label2_0->buddy(), form.cmbPos);
    QCOMPARE(form.Label1->buddy(), form.txtW);

    // The job list's context menu holds exactly two actions and is hidden until asked for.
    const QList<QAction *> menu = window.mLst().actions();
    QCOMPARE(menu.size(), 2);
    QCOMPARE(menu[0]->text(), QString("删除这个文件"));
    QCOMPARE(menu[1]->text(), QString("全部清空"));
    QVERIFY(!window.mLst().isVisible());
}

void TestStartUp::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");

    // Each row's name is both the test row's tag and the object name looked up. The rectangle is
    // in twips, relative to the control's parent.
    const auto row = [](const char *name, int left, int top, int width, int height) {
        QTest::newRow(name) << QString(name) << QRect(left, top, width, height);
    };
    // The position lists, the format list and the two buttons at the foot are a little
    // wider than first drawn (the help button narrower), so that their captions fit in
    // the interface font: see everyCaptionFits.
    row("Frame1", 75, 135, 2340, 5340);
    row("cmdAdds", 90, 255, 1170, 465);
    row("cmdAdd", 1320, 255, 900, 465);
    row("cmdClr", 90, 795, 1170, 465);
    row("cmdDel", 1320, 795, 900, 465);
    row("lstFile", 120, 1335, 2130, 3840);
    row("txtTip", 645, 1845, 1230, 225);
    row("Frame2", 2467, 135, 2850, 1380);
    row("txtW", 720, 383, 570, 345);
    row("txtH", 735, 870, 570, 345);
    row("optW", 1395, 450, 1380, 270);
    row("optH", 1395, 870, 1380, 270);
    row("Frame4", 2467, 1645, 2850, 1305);
    row("cmdInfoTxt", 225, 390, 1020, 210);
    row("cmbPos", 1905, 345, 810, 300);
    row("cmbPosImg", 1905, 795, 810, 300);
    row("Frame5", 2467, 3080, 2850, 885);
    row("cmbBK", 1140, 360, 1500, 300);
    row("Frame6", 2467, 4095, 2850, 1380);
    row("cmbEncode", 750, 405, 720, 300);
    row("txtFileName", 975, 855, 750, 330);
    row("cmdODir", 1485, 390, 1125, 315);
    row("Frame3", 5370, 135, 3495, 4575);
    row("picImg", 120, 270, 3210, 4155);
    row("cmdHelp", 6315, 4785, 600, 615);
    row("cmdDone", 6975, 4785, 1890, 615);
    row("Frame7", 75, 5430, 8790, 1155);
    row("lFile", 195, 240, 2070, 180);
    row("lTxt", 2385, 233, 2820, 195);
    row("lSY", 5325, 233, 3360, 195);
    row("lOut", 195, 510, 8445, 180);
    row("lInfo", 150, 795, 8610, 225);
}

void TestStartUp::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);

    StartedWindow started(nullptr);
    const QWidget *control = started.window->findChild<QWidget *>(name);
    QVERIFY(control);
    // Fifteen twips make one pixel, and each of the four values is rounded on its own. Frame1 (75,
    // 135, 2340, 5340) becomes (5, 9, 156, 356). lTxt's top of 233 gives 15.53, which rounds to
    // 16.
    const auto pixels = [](int t) { return qRound(t / 15.0); };
    QCOMPARE(control->geometry(),
             QRect(pixels(twips.left()), pixels(twips.top()), pixels(twips.width()), pixels(twips.height())));
}

void TestStartUp::shippedBordersHaveTransparentMiddles()
{
    // Reads the list that ships with the program, not a test copy, so the shipped pictures
    // themselves are checked.
    const auto lines = ReadTextFileLines(IMBRIVO_PROGRAM_DIR "/bk/bk.ini");
    QVERIFY(lines.has_value());
    QCOMPARE(lines->value(0).text, QString("无边框"));
    // Four to six lines mean three to five border pictures after the no-border entry.
    QVERIFY(lines->size() >= 4 && lines->size() <= 6);
    for (const TextFileLine &line : lines->mid(1)) {
        const QString &name = line.text;
        const QImage border(IMBRIVO_PROGRAM_DIR "/bk/" + name + ".png");
        QVERIFY2(!border.isNull(), qPrintable(name));
        QVERIFY2(border.hasAlphaChannel(), qPrintable(name));
        // The centre pixel must be fully transparent so the photo shows through the border.
        QCOMPARE(qAlpha(border.pixel(border.width() / 2, border.height() / 2)), 0);
        // The pixel two rows from the top in the middle column must have some alpha, so the border
        // paints the top edge.
        QVERIFY2(qAlpha(border.pixel(border.width() / 2, 2)) > 0, qPrintable(name));
    }
    // The output folder ships with the program as well.
    QVERIFY(QFileInfo(IMBRIVO_PROGRAM_DIR "/图片输出").isDir());
}

void TestStartUp::everyCaptionFits()
{
    // The shipped list is loaded so that the border box holds the real names, each of which must
    // fit.
    QFile shipped(IMBRIVO_PROGRAM_DIR "/bk/bk.ini");
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray bkIni = shipped.readAll();
    StartedWindow started(&bkIni);
    MainWindow &window = *started.window;
    QList<QPair<QString, Caption>> captions = Captions(window);
    // The captions the run and the job list show at their longest.
    for (auto &[name, caption] : captions) {
        if (name == "cmdDone") {
            // Each digit is tried in all eight places, from "0000/0000" to "9999/9999", since
            // digits may differ in width.
            for (const QChar digit : QStringLiteral("0123456789"))
                caption.texts << QStringLiteral("处理进度:%1/%1").arg(QString(4, digit));
        }
        // The file count at its longest, four digits.
        if (name == "lFile")
            caption.texts << QStringLiteral("待处理文件:9999个");
    }

    const QStringList clipped = Clipped(captions);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
}

void TestStartUp::dialogCaptionsFit()
{
    FakeMessageBoxes messages;
    FakeSpecialFolders specialFolders;
    // The chosen path, the drive names and the font names are the user's, not captions.
    const auto chooserUserTexts = [](const QPair<QString, Caption> &caption) {
        return caption.first == "Label1" || caption.first == "Drive1" || caption.first == "cmbFont";
    };
    QStringList clipped;
    // Each chooser mode builds the dialog on its own, so the captions are checked for all three.
    for (const ChooserMode mode : {ChooserMode::Folder, ChooserMode::AddFiles, ChooserMode::WatermarkPicture}) {
        ChooserDialog chooser(mode, messages, specialFolders);
        QList<QPair<QString, Caption>> captions = Captions(chooser);
        captions.removeIf(chooserUserTexts);
        clipped << Clipped(captions);
    }
    // The text watermark dialog is opened with empty starting values, and its font list is dropped
    // as user text.
    TextWatermarkDialog textDialog({}, messages);
    QList<QPair<QString, Caption>> captions = Captions(textDialog);
    captions.removeIf([](const QPair<QString, Caption> &caption) { return caption.first == "cmbFont"; });
    clipped << Clipped(captions);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
}

void TestStartUp::fixedSizeWindowsOfferNoMaximise()
{
    StartedWindow started(nullptr);
    FakeMessageBoxes messages;
    FakeSpecialFolders specialFolders;
    ChooserDialog chooser(ChooserMode::Folder, messages, specialFolders);
    MessageDialog box("text", MessageIcon::Information, "Imbrivo");
    for (QWidget *window : {static_cast<QWidget *>(started.window.get()), static_cast<QWidget *>(&chooser),
                            static_cast<QWidget *>(&box)}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Equal minimum and maximum sizes make the window fixed-size, which is what allows it to
        // offer no maximise button.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        // Without hints of its own a window gets every decoration, the maximise button too.
        const Qt::WindowFlags flags = window->windowHandle()->flags();
        // CustomizeWindowHint makes the listed hints replace the defaults, so leaving out the
        // maximise hint takes effect.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        // The class name in the message tells which of the three windows failed.
        QVERIFY2(!(flags & Qt::WindowMaximizeButtonHint), window->metaObject()->className());
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowTitleHint);
    }
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
