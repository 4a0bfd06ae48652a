// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WatermarkColors.h"
#include "graphics/FileNames.h"
#include "graphics/InterfaceFont.h"
#include "graphics/PathQueries.h"
#include "graphics/Picture.h"
#include "joblist/JobListRules.h"
#include "mainform/ProgramTexts.h"
#include "settings/ChooserDialog.h"
#include "settings/PanelRules.h"
#include "settings/SettingsPanel.h"
#include "settings/TextWatermarkDialog.h"
#include "settings/TextWatermarkRules.h"
#include "tests/fakes/FakeMessageBoxes.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/StartedWindow.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {
// Picks an entry from a combo box's list with the mouse, as the user does.
void Pick(QComboBox &box, int index)
{
    // The popup must be open and its window exposed before the click, or the computed entry
    // rectangle and the click would land on a window that is not yet mapped.
    box.showPopup();
    QAbstractItemView &view = *box.view();
    QVERIFY(QTest::qWaitForWindowExposed(view.window()));
    // The entry's rectangle is looked up in the box's model column, so the index matches the row
    // the user sees even when the model has more columns.
    const QRect entry = view.visualRect(view.model()->index(index, box.modelColumn()));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, entry.center());
    // Waits until the popup has closed, so the pick's handlers have run before the caller checks
    // anything; initTestCase turns off the combo animation so this happens at once.
    QTRY_VERIFY(!view.window()->isVisible());
}

// Types text into widget, one key per character; Chinese ones as an input method hands them over.
void Type(QWidget *widget, const QString &text)
{
    // Each event carries Qt::Key_unknown and only the character as text, so the widget can act
    // only on the text; an empty string sends no events at all.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// Clicks into a text box and types text over what the click selected.
void TypeOver(QLineEdit &box, const QString &text)
{
    QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
    // Typing nothing would leave the selected text in place, so an empty replacement is made with
    // Backspace, which deletes what the click selected.
    if (text.isEmpty())
        QTest::keyClick(&box, Qt::Key_Backspace);
    else
        Type(&box, text);
}

// Clicks into a text box and pastes text over what the click selected: one change.
void PasteOver(QLineEdit &box, const QString &text)
{
    QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
    // Without a selection insert would add to the old text instead of replacing it; inserting the
    // whole string at once means handlers see the final number only, never its first digits alone.
    QVERIFY(box.hasSelectedText());
    box.insert(text);
}

QColor SampleColor(const TextWatermarkDialog &dialog)
{
    // Reads the text colour of the preview box's palette; the dialog is taken const, so Form() is
    // reached through a const_cast.
    return const_cast<TextWatermarkDialog &>(dialog).Form().txtPre->palette().color(QPalette::Text);
}

// The text watermark dialog, shown, with two of the desktop's fonts in its list.
struct TextDialog
{
    TextDialog()
    {
        // Only the first two installed families are used; on a desktop with fewer, the list is
        // shorter, and tests that pick entry 1 need two.
        const QStringList families = QFontDatabase::families();
        fonts = families.mid(0, 2);
        dialog = std::make_unique<TextWatermarkDialog>(TextWatermarkSetup{fonts, InterfaceFont()}, messages);
        dialog->show();
        dialog->activateWindow();
        // A dialog that never activates only warns here, so the failure shows up later in the
        // focus and key checks.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("the dialog never became active");
    }

    Ui::frmTxtSet &form() { return dialog->Form(); }
    // ValueOfColor packs red in the low byte: the red entry reads 0x0000FF and blue reads
    // 0xFF0000.
    qint32 Color() const { return ValueOfColor(SampleColor(*dialog)); }

    // Declared before dialog, so it is built before the dialog that is given it and destroyed
    // after it.
    FakeMessageBoxes messages;
    QStringList fonts;
    std::unique_ptr<TextWatermarkDialog> dialog;
};

// The main window, shown, with a border list and a folder of pictures.
struct PanelWindow : StartedWindow
{
    // The lambda makes pics/ in the prepared folder before the window starts; form is bound once
    // the base class has made the window.
    PanelWindow() : StartedWindow(&borders, [](QDir folder) { folder.mkdir("pics"); }), form(window->Form())
    {
        window->show();
        window->activateWindow();
        // qFatal ends the whole run, not just one test, since every later check needs a visible
        // window.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the main window was never shown");
    }
    // Removes the temporary folder tree when the test ends.
    ~PanelWindow() { RemoveTree(dir.path()); }

    QString Pics(const QString &name = QString()) const
    {
        // With no name the pics folder itself is returned, which the tests use as the chooser's
        // start folder.
        return name.isEmpty() ? dir.filePath("pics") : dir.filePath("pics/" + name);
    }

    // Runs act on the modal dialog of type Dialog once a click on target has opened it.
    template <typename Dialog>
    void WithDialog(QWidget *target, const std::function<void(Dialog &)> &act, const QPoint &at = QPoint())
    {
        // RunModal performs the opening click, runs act on the dialog it finds, and reports
        // whether a dialog appeared; a null point means the target's centre, so (0, 0) itself
        // cannot be given as a click position.
        const bool ran = RunModal<Dialog>(
            [&] { QTest::mouseClick(target, Qt::LeftButton, {}, at.isNull() ? target->rect().center() : at); }, act);
        QVERIFY2(ran, "no dialog opened");
    }

    // Two CRLF-separated entries in UTF-8; the first, 金色, is expected to be current at start with
    // its picture under bk/, and picking the second stores its bare name.
    static inline const QByteArray borders = "金色\r\n无边框\r\n";
    Ui::frmMain &form;
};

// The main window, shown, on a program folder whose bk/ lists a border and holds its
// picture, both under names given as bytes: the program folder is the temporary
// folder itself, or a folder in it of the given name.
struct BorderWindow : TemporaryFolder, FakeDesktop
{
    // Base classes are built in declaration order, so dir already exists when FakeDesktop's
    // arguments use it; an empty programName makes the temporary folder itself the program folder.
    BorderWindow(const QByteArray &programName, const QByteArray &bkIni, const QByteArray &pictureName,
                 const QImage &border)
        : FakeDesktop(PortableFolders(programName.isEmpty() ? dir.path() : ForeignPath(dir.path(), programName)),
                      dir.filePath("KRPIC.bmp"))
    {
        const QString bk = folder.data + "/bk";
        // The checks short-circuit, so the first failing step stops the layout; the picture's file
        // name is built from raw bytes so it can be other than UTF-8.
        if (!MakeFolders(bk) || !WriteFileAt(bk + "/bk.ini", bkIni) ||
            !WriteFileAt(ForeignPath(bk, pictureName + ".png"), PngBytes(border)))
            qFatal("the border list could not be laid out");
        // The window is made only after bk/ is written, so the border list it reads is the one
        // laid out above.
        window = std::make_unique<MainWindow>(settings, platform);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the main window was never shown");
    }
    ~BorderWindow()
    {
        // The window is destroyed before its folder is removed; without the reset, the member
        // would outlive the RemoveTree call in this body.
        window.reset();
        RemoveTree(dir.path());
    }

    JobSettings settings;
    std::unique_ptr<MainWindow> window;
};

// Adds a picture of one colour to the job list and clicks it, which previews it; the preview as shown.
QImage Preview(Ui::frmMain &form, const QString &path, const QImage &picture)
{
    // The entry is added and the file count updated before the click, and the picture shown in
    // imgM after the click is returned.
    WritePicture(path, picture);
    AddJobEntry(*form.lstFile, path);
    UpdateFileCount(form);
    ClickEntry(*form.lstFile, path);
    return form.imgM->pixmap().toImage();
}

}

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests: sets the interface font and turns off combo animation, which
    // Pick relies on.
    void initTestCase();

    void outputFolderDisplay_data();
    void outputFolderDisplay();
    void storedSize_data();
    void storedSize();

    void dialogOpensWithItsDefaults();
    void dialogPlacesEveryControl_data();
    void dialogPlacesEveryControl();
    void dialogFocusOrder();
    void sampleFollowsTextFontAndSize();
    void colourList_data();
    void colourList();
    void customColour_data();
    void customColour();
    void lastColourChangeDecides();
    void okRefusesEmptyBoxes_data();
    void okRefusesEmptyBoxes();
    void okHandsBackTheSample_data();
    void okHandsBackTheSample();
    void enterPressesOk();
    void typedEntryChangesNothing_data();
    void typedEntryChangesNothing();

    void textWatermarkOkAndCancel();
    void textDialogClosedOtherwiseCountsAsCancel();
    void pictureWatermarkOkAndCancel();
    void outputFolderOkAndCancel();
    void sizeBoxClicks_data();
    void sizeBoxClicks();
    void fileNamePrefix_data();
    void fileNamePrefix();
    void borderPickRebuildsOnlyACurrentEntry();
    void guideAndAbout();

    void foreignOutputFolderGetsTheBatch();
    void foreignWatermarkPictureIsDrawn();
    void foreignBorderIsListedAndDrawn_data();
    void foreignBorderIsListedAndDrawn();
};

void TestSettings::initTestCase()
{
    QApplication::setFont(InterfaceFont());
    // Without this the popup fades open and closed, and Pick's click and wait could race the
    // animation.
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
}

// clang-format off
void TestSettings::outputFolderDisplay_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");

    // tail50 is "/" plus 49 letters, 50 characters; at90 is 1 + 39 + 50 = 90 characters.
    const QString tail50 = "/" + QString(49, QLatin1Char('t'));
    const QString at90 = "/" + QString(39, QLatin1Char('a')) + tail50;
    QCOMPARE(at90.size(), 90);
    QTest::newRow("short") << "/home/user/图片输出" << "/home/user/图片输出";
    QTest::newRow("root") << "/" << "/";
    QTest::newRow("90 characters, whole") << at90 << at90;
    // A 91-character path becomes "/..." plus its last 50 characters, here exactly tail50 with its
    // slash.
    QTest::newRow("91 characters, root and tail") << "/b" + at90.mid(1) << "/..." + tail50;
    // Chinese characters count one each, as Latin ones do.
    const QString chinese90 = "/" + QString(39, QChar(0x56FE)) + "/" + QString(49, QChar(0x7247));
    QTest::newRow("90 Chinese characters") << chinese90 << chinese90;
    // The tail is the last 50 characters wherever they fall: 49 of the repeated character and the
    // added one, with no slash, so the cut does not seek a separator.
    QTest::newRow("91 Chinese characters") << chinese90 + "库" << "/..." + chinese90.right(49) + "库";
    // A character outside the basic plane is one character, never cut in half.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // 1 + 40 + 1 + 49 = 91 characters but 92 UTF-16 units; the last 50 characters start at the
    // emoji, so counting units would have split it.
    const QString wide = "/" + QString(40, QLatin1Char('w')) + emoji + QString(49, QLatin1Char('e'));
    QTest::newRow("91 characters, one of two units") << wide << "/..." + emoji + QString(49, QLatin1Char('e'));
    // A byte that is not UTF-8 is one character, shown as U+FFFD.
    QTest::newRow("GBK") << PathFromBytes("/home/u/" + GbkName) << "/home/u/\uFFFD\uFFFD\uFFFD\uFFFD";
    // With GbkName shown as the four U+FFFD the GBK row expects, the path is 1 + 40 + 4 + 1 + 45 =
    // 91 characters, and its last 50 begin at those four.
    const QString gbkTail = "\uFFFD\uFFFD\uFFFD\uFFFD/" + QString(45, QLatin1Char('t'));
    QTest::newRow("91 characters, GBK in the tail")
        << PathFromBytes("/" + QByteArray(40, 'a') + GbkName + "/" + QByteArray(45, 't')) << "/..." + gbkTail;
}
// clang-format on

void TestSettings::outputFolderDisplay()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    // Each row checks the display text for the raw path alone.
    QCOMPARE(OutputFolderDisplay(path), shown);
}

void TestSettings::storedSize_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("stored");
    QTest::newRow("whole") << 9.0 << 9;
    QTest::newRow("fraction down") << 20.25 << 20;
    // Sizes are rounded to the nearest whole point, with halves going to the even neighbour: 12.5
    // gives 12, 13.5 gives 14.
    QTest::newRow("fraction up") << 9.75 << 10;
    QTest::newRow("half to even, down") << 12.5 << 12;
    QTest::newRow("half to even, up") << 13.5 << 14;
    // Results are clamped to the 16-bit signed maximum, so 40000 is stored as 32767.
    QTest::newRow("beyond 16 bits") << 40000.0 << 32767;
}

void TestSettings::storedSize()
{
    QFETCH(double, points);
    QFETCH(int, stored);
    QCOMPARE(int(StoredSize(points)), stored);
}

void TestSettings::dialogOpensWithItsDefaults()
{
    TextDialog d;
    Ui::frmTxtSet &f = d.form();
    QCOMPARE(d.dialog->windowTitle(), "设置文本水印");
    // Equal minimum and maximum sizes fix the dialog at 408 by 250 pixels.
    QCOMPARE(d.dialog->size(), QSize(408, 250));
    QCOMPARE(d.dialog->minimumSize(), d.dialog->maximumSize());
    QVERIFY(d.dialog->isModal());
    QCOMPARE(f.Frame2->title(), " 参数设置");
    QCOMPARE(f.Frame1->title(), " 预览 ");
    QCOMPARE(f.Label7->text(), "请根据您的爱好设置文字水印的参数。");
    QCOMPARE(f.cmdOK->text(), "确定");
    QCOMPARE(f.cmdNO->text(), "取消");
    QVERIFY(f.cmdOK->isDefault());

    QCOMPARE(f.txtText->text(), "Korvane(QZ)网络服务");
    QCOMPARE(f.txtSize->text(), "9");
    QList<QString> fonts;
    for (int i = 0; i < f.cmbFont->count(); ++i)
        fonts << f.cmbFont->itemText(i);
    // The font list holds exactly the families given at construction, in their order.
    QCOMPARE(fonts, d.fonts);
    // The editable font box shows its default name as text whether or not that family is in the
    // list.
    QCOMPARE(f.cmbFont->currentText(), "宋体");
    QStringList colours;
    for (int i = 0; i < f.cmbColor->count(); ++i)
        colours << f.cmbColor->itemText(i);
    QCOMPARE(colours, (QStringList{"黑色", "白色", "红色", "黄色", "蓝色", "绿色"}));
    QCOMPARE(f.cmbColor->currentText(), "黑色");
    QVERIFY(!f.chkUser->isChecked());
    // The red, green and blue boxes start at 0 and stay disabled until the custom tick is set.
    for (QLineEdit *component : {f.txtR, f.txtG, f.txtB}) {
        QCOMPARE(component->text(), "0");
        QVERIFY(!component->isEnabled());
    }

    QCOMPARE(f.txtPre->toPlainText(), "Korvane(QZ)网络服务");
    // The sample starts in the interface font at 9 points, not in the family named in the font
    // box.
    QCOMPARE(f.txtPre->font().family(), InterfaceFont().family());
    QCOMPARE(f.txtPre->font().pointSizeF(), 9.0);
    QCOMPARE(d.Color(), 0x000000);
    // Focus opens on the text box.
    QCOMPARE(d.dialog->focusWidget(), f.txtText);
}

// clang-format off
void TestSettings::dialogPlacesEveryControl_data()
{
    QTest::addColumn<QString>("name");
    // Positions are in twips, 15 to a pixel; child rectangles such as txtPre's are relative to
    // their frame.
    QTest::addColumn<QRect>("twips");
    const QList<std::pair<const char *, QRect>> places{
        {"Frame2", {105, 120, 4695, 3240}},  {"Label1", {255, 390, 450, 180}},   {"txtText", {780, 285, 2250, 390}},
        {"Label8", {3270, 390, 450, 180}},   {"txtSize", {3855, 285, 660, 390}}, {"Label2", {255, 900, 450, 180}},
        {"cmbFont", {780, 840, 1635, 300}},  {"Label3", {255, 1335, 450, 180}},  {"cmbColor", {780, 1275, 1635, 300}},
        {"chkUser", {780, 1695, 1635, 300}}, {"Label4", {1065, 2100, 270, 180}}, {"txtR", {1455, 2070, 960, 300}},
        {"Label5", {1065, 2475, 270, 180}},  {"txtG", {1455, 2445, 960, 300}},   {"Label6", {1065, 2850, 270, 180}},
        {"txtB", {1455, 2805, 960, 300}},    {"Frame1", {2610, 825, 1920, 2280}}, {"txtPre", {120, 270, 1650, 1860}},
        {"cmdOK", {4860, 195, 1185, 495}},   {"cmdNO", {4860, 765, 1185, 495}},  {"Label7", {105, 3435, 4665, 240}},
    };
    for (const auto &[name, twips] : places)
        QTest::newRow(name) << QString(name) << twips;
}
// clang-format on

void TestSettings::dialogPlacesEveryControl()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    FakeMessageBoxes messages;
    // An empty setup and a dialog that is never shown: the layout is fixed at construction.
    TextWatermarkDialog dialog({}, messages);
    const QWidget *control = dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    // cmdOK's twips (4860, 195, 1185, 495) become pixels (324, 13, 79, 33).
    const auto px = [](int t) { return qRound(t / 15.0); };
    QCOMPARE(control->geometry(), QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
}

void TestSettings::dialogFocusOrder()
{
    TextDialog d;
    Ui::frmTxtSet &f = d.form();
    // With the colour boxes enabled every control is a stop; disabled ones are passed over.
    f.chkUser->click();
    // The list ends where it started, so the last Tab checks that the order wraps around; txtSize
    // comes after chkUser, not beside txtText.
    const QList<QWidget *> order{f.txtText, f.cmbFont, f.cmbColor, f.txtR,    f.txtG,    f.txtB,
                                 f.txtPre,  f.cmdOK,   f.cmdNO,    f.chkUser, f.txtSize, f.txtText};
    f.txtText->setFocus();
    // Focus arrives through events after activation, so the check retries until it has landed.
    QTRY_COMPARE(QApplication::focusWidget(), f.txtText);
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }

    // Unticking disables the three colour boxes again, so Tab from the colour list goes straight
    // to the sample.
    f.chkUser->click();
    f.cmbColor->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.txtPre);
}

void TestSettings::sampleFollowsTextFontAndSize()
{
    TextDialog d;
    Ui::frmTxtSet &f = d.form();
    QPlainTextEdit &sample = *f.txtPre;

    TypeOver(*f.txtText, "水印");
    QCOMPARE(f.txtText->text(), "水印"); // the click selected the old text, typing replaced it
    QCOMPARE(sample.toPlainText(), "水印");
    // An empty replacement clears the text box with Backspace, and the sample follows to empty.
    TypeOver(*f.txtText, QString());
    QCOMPARE(sample.toPlainText(), QString());

    // Typing a name into the font box leaves the sample's font alone; a pick changes it.
    QTest::keyClicks(f.cmbFont->lineEdit(), "x");
    QCOMPARE(sample.font().family(), InterfaceFont().family());
    // Needs at least two families; picking entry 1 restyles the sample in that family.
    Pick(*f.cmbFont, 1);
    QCOMPARE(sample.font().family(), d.fonts.at(1));

    TypeOver(*f.txtSize, "20");
    QCOMPARE(sample.font().pointSizeF(), 20.0);
    // Fractional point sizes are applied as given, not rounded, to the sample.
    TypeOver(*f.txtSize, "12.5");
    QCOMPARE(sample.font().pointSizeF(), 12.5);
    // Text, empty, zero, negative and over-range sizes all leave the last accepted 12.5 in place;
    // setText is used, so this holds whether or not the dialog reacts to programmatic changes.
    for (const QString refused : {"abc", "", "0", "-4", "40000"}) {
        f.txtSize->setText(refused);
        QCOMPARE(sample.font().pointSizeF(), 12.5);
    }
    // Size changes never touch the family picked earlier.
    QCOMPARE(sample.font().family(), d.fonts.at(1));
}

void TestSettings::colourList_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("color");
    QTest::newRow("黑色") << 0 << 0x000000;
    QTest::newRow("白色") << 1 << 0xFFFFFF;
    // Red, yellow and blue read in blue-green-red byte order, so red is 0x0000FF.
    QTest::newRow("红色") << 2 << 0x0000FF;
    QTest::newRow("黄色") << 3 << 0x00FFFF;
    QTest::newRow("蓝色") << 4 << 0xFF0000;
    QTest::newRow("绿色") << 5 << 0x00FF00;
}

void TestSettings::colourList()
{
    QFETCH(int, index);
    QFETCH(int, color);
    TextDialog d;
    // Start from a colour no entry has.
    d.form().chkUser->click();
    // Red 7 with green and blue at 0 gives 7, a value no list entry has, so the pick that follows
    // must visibly replace it.
    TypeOver(*d.form().txtR, "7");
    QCOMPARE(d.Color(), 7);
    Pick(*d.form().cmbColor, index);
    // A pick from the list overrides the custom colour even with the tick set.
    QCOMPARE(d.Color(), color);
}

// clang-format off
void TestSettings::customColour_data()
{
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("green");
    QTest::addColumn<QString>("blue");
    QTest::addColumn<int>("color"); // -1: the sample keeps the yellow it had

    // Values above 255 are taken as 255; 255, 128, 64 pack to 0xFF + 0x80 * 256 + 0x40 * 65536 =
    // 0x4080FF.
    QTest::newRow("300 counts as 255") << "300" << "0" << "0" << 0x0000FF;
    QTest::newRow("three components") << "255" << "128" << "64" << 0x4080FF;
    // Fractional components round half to even: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half to even, down") << "2.5" << "0" << "0" << 2;
    QTest::newRow("half to even, up") << "3.5" << "0" << "0" << 4;
    // 32767 is accepted and clamped, 32768 is refused outright, leaving the previous colour.
    QTest::newRow("32767 counts as 255") << "32767" << "0" << "0" << 0x0000FF;
    QTest::newRow("32768 is refused") << "32768" << "0" << "0" << -1;
    QTest::newRow("negative") << "-1" << "0" << "0" << -1;
    QTest::newRow("empty") << "" << "0" << "0" << -1;
    QTest::newRow("letters") << "abc" << "0" << "0" << -1;
    // A bad value in any one box refuses the whole colour even when red itself is valid.
    QTest::newRow("another box empty") << "10" << "" << "0" << -1;
    QTest::newRow("another box negative") << "10" << "0" << "-3" << -1;
}
// clang-format on

void TestSettings::customColour()
{
    QFETCH(QString, red);
    QFETCH(QString, green);
    QFETCH(QString, blue);
    QFETCH(int, color);
    TextDialog d;
    Ui::frmTxtSet &f = d.form();
    // Entry 3 is yellow, 0x00FFFF, the colour that refused rows keep.
    Pick(*f.cmbColor, 3);
    QCOMPARE(d.Color(), 0x00FFFF);
    // A tick alone changes nothing.
    QTest::mouseClick(f.chkUser, Qt::LeftButton, {}, QPoint(5, f.chkUser->height() / 2));
    QVERIFY(f.chkUser->isChecked());
    QVERIFY(f.txtR->isEnabled() && f.txtG->isEnabled() && f.txtB->isEnabled());
    QCOMPARE(d.Color(), 0x00FFFF);

    {
        // Blocked signals let green and blue take their row values without running the colour
        // handler, so only the red paste recomputes the colour from all three boxes.
        const QSignalBlocker quietGreen(f.txtG);
        const QSignalBlocker quietBlue(f.txtB);
        f.txtG->setText(green);
        f.txtB->setText(blue);
    }
    PasteOver(*f.txtR, red);
    // A -1 row expects the yellow picked above to remain.
    QCOMPARE(d.Color(), color < 0 ? 0x00FFFF : color);

    // Unticking disables the boxes and keeps the colour.
    const qint32 before = d.Color();
    QTest::mouseClick(f.chkUser, Qt::LeftButton, {}, QPoint(5, f.chkUser->height() / 2));
    QVERIFY(!f.txtR->isEnabled() && !f.txtG->isEnabled() && !f.txtB->isEnabled());
    QCOMPARE(d.Color(), before);
}

void TestSettings::lastColourChangeDecides()
{
    TextDialog d;
    Ui::frmTxtSet &f = d.form();
    f.chkUser->click();
    // Green 200 alone gives 200 * 256 = 0x00C800.
    TypeOver(*f.txtG, "200");
    QCOMPARE(d.Color(), 200 * 256);
    // Picking white sets the sample to white but leaves the tick set and the boxes' numbers as
    // they were.
    Pick(*f.cmbColor, 1);
    QVERIFY(f.chkUser->isChecked());
    QCOMPARE(d.Color(), 0xFFFFFF);
    TypeOver(*f.txtB, "1");
    // The next box change recomputes from all three boxes: red 0, green 200, blue 1 gives 200 *
    // 256 + 65536, not a change to white.
    QCOMPARE(d.Color(), 200 * 256 + 65536);
}

// clang-format off
void TestSettings::okRefusesEmptyBoxes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("empty text") << "" << "9" << "文字不能为空！" << "txtText";
    QTest::newRow("empty size") << "水印" << "" << "文字大小不能为空！" << "txtSize";
    // The text is checked first, so two empty boxes raise one message, about the text.
    QTest::newRow("both empty: the text first") << "" << "" << "文字不能为空！" << "txtText";
}
// clang-format on

void TestSettings::okRefusesEmptyBoxes()
{
    QFETCH(QString, text);
    QFETCH(QString, size);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TextDialog d;
    Ui::frmTxtSet &f = d.form();
    f.txtText->setText(text);
    f.txtSize->setText(size);
    // Focus is moved away first, so the final check proves the dialog moves focus to the offending
    // box itself.
    f.cmdNO->setFocus();

    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    // Exactly one critical message with the program's title, and the dialog stays open and
    // unaccepted.
    QCOMPARE(d.messages.shown.size(), 1);
    QCOMPARE(d.messages.shown[0].text, message);
    QCOMPARE(d.messages.shown[0].icon, MessageIcon::Critical);
    QCOMPARE(d.messages.shown[0].title, ProgramTitle);
    QVERIFY(d.dialog->isVisible());
    QVERIFY(!d.dialog->Result().accepted);
    QCOMPARE(d.dialog->focusWidget()->objectName(), focus);
}

void TestSettings::okHandsBackTheSample_data()
{
    QTest::addColumn<QString>("text");
    // Sizes are typed in turn; a refused one such as "xyz" leaves the last accepted size, 14.
    QTest::addColumn<QStringList>("sizes"); // typed one after the other
    QTest::addColumn<int>("colorEntry");
    QTest::addColumn<int>("storedSize");
    QTest::addColumn<int>("color");
    // An empty text row types nothing and expects the default text back; colorEntry -1 skips the
    // colour pick.
    QTest::newRow("untouched") << QString() << QStringList() << -1 << 9 << 0x000000;
    QTest::newRow("red at 20") << "水印文字" << QStringList{"20"} << 2 << 20 << 0x0000FF;
    QTest::newRow("fraction") << "abc" << QStringList{"20.4"} << 4 << 20 << 0xFF0000;
    QTest::newRow("letters keep the last size") << "abc" << QStringList{"14", "xyz"} << 5 << 14 << 0x00FF00;
}

void TestSettings::okHandsBackTheSample()
{
    QFETCH(QString, text);
    QFETCH(QStringList, sizes);
    QFETCH(int, colorEntry);
    QFETCH(int, storedSize);
    QFETCH(int, color);
    TextDialog d;
    Ui::frmTxtSet &f = d.form();
    if (!text.isEmpty())
        TypeOver(*f.txtText, text);
    for (const QString &size : sizes)
        TypeOver(*f.txtSize, size);
    if (colorEntry >= 0)
        Pick(*f.cmbColor, colorEntry);
    // The font picked styles the sample only.
    Pick(*f.cmbFont, 0);

    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    QVERIFY(d.messages.shown.isEmpty());
    QVERIFY(!d.dialog->isVisible());
    const TextWatermarkResult &result = d.dialog->Result();
    QVERIFY(result.accepted);
    QCOMPARE(result.text, text.isEmpty() ? "Korvane(QZ)网络服务" : text);
    // The size handed back is the stored whole number: 20.4 comes back as 20.
    QCOMPARE(int(result.size), storedSize);
    QCOMPARE(result.color, color);
}

void TestSettings::enterPressesOk()
{
    TextDialog d;
    // Return in the text box presses the default OK button and closes the dialog.
    QTest::keyClick(d.form().txtText, Qt::Key_Return);
    QVERIFY(d.dialog->Result().accepted);
    QVERIFY(!d.dialog->isVisible());
}

void TestSettings::typedEntryChangesNothing_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("colour") << "cmbColor";
    QTest::newRow("font") << "cmbFont";
}

// Only a pick from the list changes the sample: an entry's name typed into the
// box's text field changes nothing when the field is left or Enter is pressed,
// and Enter still presses OK, which hands back the sample's colour.
void TestSettings::typedEntryChangesNothing()
{
    QFETCH(QString, box);
    TextDialog d;
    Ui::frmTxtSet &f = d.form();
    QComboBox &combo = *d.dialog->findChild<QComboBox *>(box);
    // The last list entry's text is typed: a colour name, or the second font family.
    const QString typed = combo.itemText(combo.count() - 1);
    const QFont font = f.txtPre->font();
    // Ensures the typed name differs from the sample's family, so a wrongly applied font would
    // show.
    QVERIFY(typed != font.family());

    const auto typeName = [&] {
        combo.setFocus();
        QWidget *typing = QApplication::focusWidget();
        // Focus may land on the box or its line edit, depending on whether the box is editable.
        QVERIFY(typing == &combo || typing == combo.lineEdit());
        // Ctrl+A selects the current text so the typed name replaces it.
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        Type(typing, typed);
        QCOMPARE(combo.currentText(), typed);
    };

    typeName();
    // Leaving the box by Tab must change neither the sample's colour nor its font.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!combo.hasFocus());
    QCOMPARE(d.Color(), 0x000000);
    QCOMPARE(f.txtPre->font(), font);

    typeName();
    // Return in the box still presses OK, and the result is the sample's black, not the typed
    // entry.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(d.dialog->Result().accepted);
    QVERIFY(!d.dialog->isVisible());
    QCOMPARE(d.dialog->Result().color, 0x000000);
    QCOMPARE(f.txtPre->font(), font);
}

void TestSettings::textWatermarkOkAndCancel()
{
    PanelWindow w;
    QCheckBox &box = *w.form.cmdInfoTxt;

    // A click on the unticked box opens the text dialog modally; OK ticks the box and stores text,
    // size 20 and red 0x0000FF.
    w.WithDialog<TextWatermarkDialog>(&box, [](TextWatermarkDialog &dialog) {
        TypeOver(*dialog.Form().txtText, "图片水印测试");
        TypeOver(*dialog.Form().txtSize, "20");
        Pick(*dialog.Form().cmbColor, 2);
        QTest::mouseClick(dialog.Form().cmdOK, Qt::LeftButton);
    });
    QVERIFY(box.isChecked());
    QCOMPARE(w.settings.WatermarkText, "图片水印测试");
    QCOMPARE(w.settings.WatermarkFontSize, qint16(20));
    QCOMPARE(w.settings.WatermarkColor, 0x0000FF);
    QCOMPARE(w.form.lTxt->text(), "水印文字:\"图片水印测试\"");

    // Unticking clears the text; the size and colour stay, unused.
    QTest::mouseClick(&box, Qt::LeftButton);
    QVERIFY(!box.isChecked());
    QCOMPARE(w.settings.WatermarkText, QString());
    QCOMPARE(w.form.lTxt->text(), "水印文字:无");

    // Reopened, the dialog shows its defaults again; its Cancel unticks the box.
    w.WithDialog<TextWatermarkDialog>(&box, [](TextWatermarkDialog &dialog) {
        QCOMPARE(dialog.Form().txtText->text(), "Korvane(QZ)网络服务");
        QCOMPARE(dialog.Form().txtSize->text(), "9");
        QCOMPARE(ValueOfColor(SampleColor(dialog)), 0);
        TypeOver(*dialog.Form().txtText, "不要");
        QTest::mouseClick(dialog.Form().cmdNO, Qt::LeftButton);
    });
    QVERIFY(!box.isChecked());
    QCOMPARE(w.settings.WatermarkText, QString());
    QCOMPARE(w.form.lTxt->text(), "水印文字:无");
    // Cancel leaves the size and colour from the earlier OK.
    QCOMPARE(w.settings.WatermarkFontSize, qint16(20));
    QCOMPARE(w.settings.WatermarkColor, 0x0000FF);

    // Cancel right after an OK, without unticking in between.
    w.WithDialog<TextWatermarkDialog>(
        &box, [](TextWatermarkDialog &dialog) { QTest::mouseClick(dialog.Form().cmdOK, Qt::LeftButton); });
    QCOMPARE(w.settings.WatermarkText, "Korvane(QZ)网络服务");
    QCOMPARE(w.settings.WatermarkFontSize, qint16(9));
    QCOMPARE(w.settings.WatermarkColor, 0);
    // This click unticks and clears the text; the next click opens the dialog again, and its
    // Cancel leaves the box unticked and the text empty.
    QTest::mouseClick(&box, Qt::LeftButton);
    w.WithDialog<TextWatermarkDialog>(
        &box, [](TextWatermarkDialog &dialog) { QTest::mouseClick(dialog.Form().cmdNO, Qt::LeftButton); });
    QVERIFY(!box.isChecked());
    QCOMPARE(w.settings.WatermarkText, QString());
    QCOMPARE(w.form.lTxt->text(), "水印文字:无");
}

void TestSettings::textDialogClosedOtherwiseCountsAsCancel()
{
    PanelWindow w;
    QCheckBox &box = *w.form.cmdInfoTxt;
    // Closing the window by other means is treated as Cancel.
    w.WithDialog<TextWatermarkDialog>(&box, [](TextWatermarkDialog &dialog) { dialog.close(); });
    QVERIFY(!box.isChecked());
    QCOMPARE(w.settings.WatermarkText, QString());
    QCOMPARE(w.form.lTxt->text(), "水印文字:无");

    w.WithDialog<TextWatermarkDialog>(
        &box, [](TextWatermarkDialog &dialog) { QTest::keyClick(dialog.Form().txtText, Qt::Key_Escape); });
    QVERIFY(!box.isChecked());
    QCOMPARE(w.settings.WatermarkText, QString());
}

void TestSettings::pictureWatermarkOkAndCancel()
{
    PanelWindow w;
    QCheckBox &box = *w.form.cmdInfoPic;
    const QString logo = WritePicture(w.Pics("logo.png"), Filled(20, 20, Qt::red));
    // The chooser must list only the PNG, so photo.jpg is left out of its list.
    WritePicture(w.Pics("photo.jpg"), Filled(20, 20, Qt::blue), "jpg");
    // Sets the folder the chooser opens in.
    w.settings.ChosenFolder = w.Pics();

    w.WithDialog<ChooserDialog>(&box, [](ChooserDialog &chooser) {
        QCOMPARE(chooser.Form().Label1->text(), "请选择要添加的水印图片(PNG格式)。");
        QCOMPARE(Texts(*chooser.Form().File1), QStringList{"logo.png"});
        ClickEntry(*chooser.Form().File1, "logo.png");
        QTest::mouseClick(chooser.Form().cmdOK, Qt::LeftButton);
    });
    // After the picture chooser, DialogMode reads 2.
    QCOMPARE(w.settings.DialogMode, qint16(2));
    QVERIFY(box.isChecked());
    QCOMPARE(w.settings.WatermarkImagePath, logo);
    QCOMPARE(w.form.lSY->text(), "图片水印:已指定图片");
    // Confirming a file leaves the folder the next chooser starts in.
    QCOMPARE(w.settings.ChosenFolder, w.Pics());

    // Unticking clears the stored picture path and its label.
    QTest::mouseClick(&box, Qt::LeftButton);
    QVERIFY(!box.isChecked());
    QCOMPARE(w.settings.WatermarkImagePath, QString());
    QCOMPARE(w.form.lSY->text(), "图片水印:无");

    // Cancel after a selection keeps the box unticked and stores nothing.
    w.WithDialog<ChooserDialog>(&box, [](ChooserDialog &chooser) {
        ClickEntry(*chooser.Form().File1, "logo.png");
        QTest::mouseClick(chooser.Form().cmdCancel, Qt::LeftButton);
    });
    QVERIFY(!box.isChecked());
    QCOMPARE(w.settings.WatermarkImagePath, QString());
    QCOMPARE(w.form.lSY->text(), "图片水印:无");
    QVERIFY(w.messages.shown.isEmpty());
}

void TestSettings::outputFolderOkAndCancel()
{
    PanelWindow w;
    const QString startOutput = w.settings.OutputFolder;
    const QString startLabel = w.form.lOut->text();
    // The starting label uses the prefix 输出文件夹:, while a chosen folder is shown with 输出目录: below.
    QVERIFY(!startOutput.isEmpty());
    QCOMPARE(startLabel, "输出文件夹:" + startOutput);
    // Set to 1 beforehand, DialogMode reads 0 once the chooser has closed.
    w.settings.DialogMode = 1;

    // Cancel moves nothing, not even to the program's folder the chooser last stood in.
    w.WithDialog<ChooserDialog>(w.form.cmdODir, [&](ChooserDialog &chooser) {
        QCOMPARE(chooser.Form().Label1->text(), "请选择文件夹(处理好的文件将被保存到该文件夹)。");
        // In folder mode the file list is disabled and its frame hidden.
        QVERIFY(!chooser.Form().File1->isEnabled());
        QVERIFY(chooser.Form().Frame1->isHidden());
        chooser.OpenFolder(w.Pics());
        QTest::mouseClick(chooser.Form().cmdCancel, Qt::LeftButton);
    });
    QCOMPARE(w.settings.DialogMode, qint16(0));
    QCOMPARE(w.settings.OutputFolder, startOutput);
    QCOMPARE(w.form.lOut->text(), startLabel);
    // After Cancel, ChosenFolder is the program folder, not pics/ where the chooser stood.
    QCOMPARE(w.settings.ChosenFolder, w.folder.data);

    w.WithDialog<ChooserDialog>(w.form.cmdODir, [&](ChooserDialog &chooser) {
        chooser.OpenFolder(w.Pics());
        QTest::mouseClick(chooser.Form().cmdOK, Qt::LeftButton);
    });
    QCOMPARE(w.settings.OutputFolder, w.Pics());
    QCOMPARE(w.settings.ChosenFolder, w.Pics());
    // The label shows the chosen folder in its shortened display form.
    QCOMPARE(w.form.lOut->text(), "输出目录:" + OutputFolderDisplay(w.Pics()));

    // The chooser opens on the output folder: OK at once keeps it.
    QVERIFY(QDir(w.Pics()).mkpath(QString(100, QLatin1Char('d'))));
    const QString deep = w.Pics() + "/" + QString(100, QLatin1Char('d'));
    w.WithDialog<ChooserDialog>(w.form.cmdODir, [&](ChooserDialog &chooser) {
        chooser.OpenFolder(deep);
        QTest::mouseClick(chooser.Form().cmdOK, Qt::LeftButton);
    });
    QCOMPARE(w.settings.OutputFolder, deep);
    QCOMPARE(w.form.lOut->text(), "输出目录:/..." + QString(50, QLatin1Char('d')));
    // OK at once keeps the current output folder, as the chooser opens on it.
    w.WithDialog<ChooserDialog>(
        w.form.cmdODir, [](ChooserDialog &chooser) { QTest::mouseClick(chooser.Form().cmdOK, Qt::LeftButton); });
    QCOMPARE(w.settings.OutputFolder, deep);
}

// clang-format off
void TestSettings::sizeBoxClicks_data()
{
    QTest::addColumn<QString>("steps"); // w, h: a click into txtW, txtH; t: Tab from txtW into txtH; digits: typed
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("widthOption");
    QTest::addColumn<QString>("selected");

    // A click into a box selects its number, ticks the matching option and zeroes the other box:
    // width 800 stays, height becomes 0.
    QTest::newRow("click into the width") << "w" << "800" << "0" << true << "800";
    QTest::newRow("click into the height") << "h" << "0" << "500" << false << "500";
    // Clicking the height after the width zeroes the width that the first click kept.
    QTest::newRow("width, then height: the width is lost") << "w h" << "0" << "0" << false << "0";
    // Typed digits replace the selected number, leaving nothing selected.
    QTest::newRow("typing after the click replaces the number") << "w 1024" << "1024" << "0" << true << "";
    // Tab moves focus without running the click handler, so both numbers and the width option
    // stay; QLineEdit selects all on Tab focus, giving "500".
    QTest::newRow("Tab into the height runs nothing") << "t" << "800" << "500" << true << "500";
}
// clang-format on

void TestSettings::sizeBoxClicks()
{
    QFETCH(QString, steps);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, widthOption);
    QFETCH(QString, selected);
    PanelWindow w;
    QLineEdit &txtW = *w.form.txtW;
    QLineEdit &txtH = *w.form.txtH;
    txtW.setText("800");
    txtH.setText("500");
    QVERIFY(w.form.optW->isChecked());

    QLineEdit *last = nullptr;
    for (const QString &step : steps.split(' ')) {
        if (step == "w" || step == "h") {
            last = step == "w" ? &txtW : &txtH;
            // Anywhere in the box: the click places the cursor, the handler selects it all.
            QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(3, last->height() / 2));
        } else if (step == "t") {
            txtW.setFocus();
            QTRY_VERIFY(txtW.hasFocus());
            QTest::keyClick(&txtW, Qt::Key_Tab);
            last = &txtH;
            QVERIFY(txtH.hasFocus());
        } else {
            // Digits are typed into whichever box the last step reached.
            QTest::keyClicks(last, step);
        }
    }
    QCOMPARE(txtW.text(), width);
    QCOMPARE(txtH.text(), height);
    QCOMPARE(w.form.optW->isChecked(), widthOption);
    QCOMPARE(w.form.optH->isChecked(), !widthOption);
    // The box last clicked or tabbed into decides the expected selection.
    QCOMPARE(last->selectedText(), selected);
}

void TestSettings::fileNamePrefix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("another prefix") << "Photo_";
    QTest::newRow("Chinese") << "风景";
    QTest::newRow("empty") << "";
}

void TestSettings::fileNamePrefix()
{
    QFETCH(QString, typed);
    PanelWindow w;
    // Starts from the default prefix.
    QCOMPARE(w.settings.FileNamePrefix, "QZPic");
    QLineEdit &box = *w.form.txtFileName;
    box.selectAll();
    // The setting follows every edit: clearing the box empties it at once.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(w.settings.FileNamePrefix, QString());
    // Each typed character updates the setting; an empty row types nothing and the setting stays
    // empty.
    Type(&box, typed);
    QCOMPARE(w.settings.FileNamePrefix, typed);
}

void TestSettings::borderPickRebuildsOnlyACurrentEntry()
{
    PanelWindow w;
    QComboBox &cmbBK = *w.form.cmbBK;
    const QString gold = w.folder.data + "/bk/金色.png";
    // The first border's setting is its full path under bk/.
    QCOMPARE(w.settings.BorderName, gold);

    // Counts how often imgM is shown, which is how a rebuilt preview is detected.
    ShowCounter rebuilds(w.form.imgM);
    Pick(cmbBK, 1);
    // The second entry is stored by its bare name, and with no job entry selected nothing is
    // rebuilt.
    QCOMPARE(w.settings.BorderName, "无边框");
    QCOMPARE(rebuilds.shows, 0);

    const QString photo = WritePicture(w.Pics("photo.png"), Filled(120, 80, Qt::blue));
    AddJobEntry(*w.form.lstFile, photo);
    UpdateFileCount(w.form);
    // Selecting a job entry previews it once.
    ClickEntry(*w.form.lstFile, photo);
    QCOMPARE(rebuilds.shows, 1);
    // A border picture that is missing is still recorded; the composer decides what it draws.
    Pick(cmbBK, 0);
    QCOMPARE(w.settings.BorderName, gold);
    // With an entry current, a border pick rebuilds the preview once more.
    QCOMPARE(rebuilds.shows, 2);
}

void TestSettings::guideAndAbout()
{
    PanelWindow w;
    // The guide is a local file in the program's data folder.
    const QUrl guide = QUrl::fromLocalFile(w.folder.data + "/guide.html");

    QTest::mouseClick(w.form.cmdHelp, Qt::LeftButton);
    QCOMPARE(w.browser.opened, QList<QUrl>{guide});
    QCOMPARE(w.form.lInfo->text(), ProgramInfoLine);

    // Clicking the status line opens the same guide at its about section.
    QTest::mouseClick(w.form.lInfo, Qt::LeftButton);
    QCOMPARE(w.browser.opened.size(), 2);
    QCOMPARE(w.browser.opened[1].adjusted(QUrl::RemoveFragment), guide);
    QCOMPARE(w.browser.opened[1].fragment(), "about");

    // With w.browser.starts cleared, opening fails, and both the help button and the status line
    // write the error there.
    w.browser.starts = false;
    QTest::mouseClick(w.form.cmdHelp, Qt::LeftButton);
    QCOMPARE(w.form.lInfo->text(), "打开浏览器时发生错误。");
    // Restoring the line first proves that the status line's own click writes the error too.
    w.form.lInfo->setText(ProgramInfoLine);
    QTest::mouseClick(w.form.lInfo, Qt::LeftButton);
    QCOMPARE(w.form.lInfo->text(), "打开浏览器时发生错误。");

    // The guide shipped beside the program has the section the status line opens.
    QFile shipped(QStringLiteral(IMBRIVO_PROGRAM_DIR) + "/guide.html");
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QVERIFY(shipped.readAll().contains("id=\"about\""));
}

// An output folder whose name is not UTF-8 is chosen, shown with U+FFFD and kept
// whole: the batch writes into it.
void TestSettings::foreignOutputFolderGetsTheBatch()
{
    PanelWindow w;
    // The folder's last part is built from raw bytes that are not UTF-8.
    const QString output = ForeignPath(w.Pics(), GbkName);
    QVERIFY(MakeFolder(output));

    w.WithDialog<ChooserDialog>(w.form.cmdODir, [&](ChooserDialog &chooser) {
        chooser.OpenFolder(w.Pics());
        QListWidget &folders = *chooser.Form().Dir1;
        // The folder is found by its replacement characters at the end of the item's text.
        const QList<QListWidgetItem *> shown = folders.findItems("\uFFFD\uFFFD\uFFFD\uFFFD", Qt::MatchEndsWith);
        QCOMPARE(shown.size(), 1);
        const QPoint centre = folders.visualItemRect(shown.first()).center();
        QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, centre);
        // A click selects the folder and a double click enters it, so OK then takes it as the
        // output folder.
        QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseClick(chooser.Form().cmdOK, Qt::LeftButton);
    });
    // The setting keeps the raw path, not the text shown for it.
    QCOMPARE(w.settings.OutputFolder, output);
    QCOMPARE(w.form.lOut->text(), "输出目录:" + w.Pics() + "/\uFFFD\uFFFD\uFFFD\uFFFD");

    WritePicture(w.Pics("photo.png"), Filled(120, 80, Qt::blue));
    AddJobEntry(*w.form.lstFile, w.Pics("photo.png"));
    UpdateFileCount(w.form);
    // Width 60 and height 0: the 120 by 80 picture is scaled to 60 by 40, keeping its proportions.
    w.form.txtW->setText("60");
    w.form.txtH->setText("0");
    QTest::mouseClick(w.form.cmdDone, Qt::LeftButton);
    // One JPEG named from the default prefix and a four-digit counter starting at 0000.
    QCOMPARE(FolderEntryNames(output, FolderEntryKind::Files), QStringList{"QZPic0000.jpg"});
    Picture written = Picture::Load(output + "/QZPic0000.jpg");
    QCOMPARE(written.Status(), GraphicsStatus::Ok);
    QCOMPARE(QSize(written.Width(), written.Height()), QSize(60, 40));
}

// A watermark picture whose name is not UTF-8 is chosen in the chooser and drawn.
void TestSettings::foreignWatermarkPictureIsDrawn()
{
    PanelWindow w;
    const QString mark = ForeignPath(w.Pics(), GbkName + ".png");
    // A 20 by 20 green PNG written under the raw name.
    QVERIFY(WriteFileAt(mark, PngBytes(Filled(20, 20, Qt::green))));
    w.settings.ChosenFolder = w.Pics();

    w.WithDialog<ChooserDialog>(w.form.cmdInfoPic, [](ChooserDialog &chooser) {
        // The entry is picked by the name shown for it, with replacement characters.
        ClickEntry(*chooser.Form().File1, "\uFFFD\uFFFD\uFFFD\uFFFD.png");
        QTest::mouseClick(chooser.Form().cmdOK, Qt::LeftButton);
    });
    // The stored path is the file's raw one.
    QCOMPARE(w.settings.WatermarkImagePath, mark);
    QCOMPARE(w.form.lSY->text(), "图片水印:已指定图片");

    // Drawn at its own size, wherever the position list puts it.
    const QImage shown = Preview(w.form, w.Pics("photo.png"), Filled(400, 300, Qt::blue));
    QRect green;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Collects the bounding box of near-green pixels anywhere in the preview.
            if (Near(shown.pixel(x, y), Qt::green, 8))
                green = green.united(QRect(x, y, 1, 1));
        }
    }
    // A 20 by 20 box means the mark was drawn once, unscaled; the log must hold no watermark
    // error.
    QCOMPARE(green.size(), QSize(20, 20));
    QVERIFY(!w.settings.ErrorLog.contains("水印"));
}

// clang-format off
void TestSettings::foreignBorderIsListedAndDrawn_data()
{
    QTest::addColumn<QByteArray>("programName"); // empty: the temporary folder
    QTest::addColumn<QByteArray>("bkIni");
    QTest::addColumn<QByteArray>("pictureName");

    const QByteArray gbkList("\xBD\xF0\xC9\xAB\r\n\xCE\xDE\xB1\xDF\xBF\xF2\r\n"); // 金色, 无边框
    const QByteArray gbkGold("\xBD\xF0\xC9\xAB");
    // The rows vary the list's encoding, the picture name's bytes, and whether the program folder
    // itself has a raw name.
    QTest::newRow("GBK list, GBK picture") << QByteArray() << gbkList << gbkGold;
    QTest::newRow("GBK list, picture renamed to UTF-8") << QByteArray() << gbkList << QByteArray("金色");
    QTest::newRow("GBK list and picture in a GBK folder") << GbkName << gbkList << gbkGold;
    QTest::newRow("UTF-8 list in a GBK folder") << GbkName << QByteArray("金色\r\n无边框\r\n") << QByteArray("金色");
}
// clang-format on

// The list shows the border by its decoded name and finds its picture by the bytes it has on disk.
void TestSettings::foreignBorderIsListedAndDrawn()
{
    QFETCH(QByteArray, programName);
    QFETCH(QByteArray, bkIni);
    QFETCH(QByteArray, pictureName);

    // A red frame with a transparent hole from x 20 to 99 and y 20 to 59.
    QImage frame = Filled(120, 80, Qt::red, QImage::Format_ARGB32);
    for (int y = 20; y < 60; ++y) {
        for (int x = 20; x < 100; ++x)
            frame.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    BorderWindow w(programName, bkIni, pictureName, frame);
    Ui::frmMain &form = w.window->Form();
    // In every row the list shows the decoded names.
    QCOMPARE(form.cmbBK->currentText(), "金色");
    QCOMPARE(form.cmbBK->itemText(1), "无边框");
    // The setting points at the picture by the bytes it has on disk, so a UTF-8 file is found from
    // a GBK list.
    QCOMPARE(w.settings.BorderName, ForeignPath(w.folder.data + "/bk", pictureName + ".png"));

    // The photo is the frame's size, so the frame covers it without scaling.
    const QImage shown = Preview(form, w.dir.filePath("photo.png"), Filled(120, 80, Qt::blue));
    QCOMPARE(shown.size(), QSize(120, 80));
    // The red edge is drawn and the photo's blue shows through the hole; the log must hold no
    // border error.
    QVERIFY(Near(shown.pixel(5, 40), Qt::red, 8));
    QVERIFY(Near(shown.pixel(60, 40), Qt::blue, 8));
    QVERIFY(!w.settings.ErrorLog.contains("边框"));
}

// Builds a QApplication and runs every slot of TestSettings.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
