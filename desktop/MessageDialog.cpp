// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/MessageDialog.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

namespace {
// Room kept for the title bar and frame the window manager adds.
constexpr int WindowFrameRoom = 64;
}

MessageDialog::MessageDialog(const QString &text, MessageIcon icon, const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    const QStyle::StandardPixmap kind =
        icon == MessageIcon::Critical ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(style()->standardIcon(kind, nullptr, this).pixmap(iconSize, iconSize));
    iconLabel->setAlignment(Qt::AlignTop);

    // Paths may hold anything, markup included: the text is shown as it is.
    auto *textLabel = new QLabel(text);
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area_ = new QScrollArea(this);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setWidgetResizable(true);
    area_->setWidget(textLabel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    layout->addWidget(iconLabel, 0, 0);
    layout->addWidget(area_, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The text takes the room it needs, up to what the screen leaves beside the icon, above the
    // button and inside the window's frame; beyond that it scrolls.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen->availableGeometry().size();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize needed = textLabel->sizeHint();
    const int frame = 2 * layout->contentsMargins().left() + 2 * layout->spacing() + WindowFrameRoom;
    const int widest = available.width() - iconSize - frame;
    const int tallest = available.height() - buttons->sizeHint().height() - frame;
    const bool scrollsDown = needed.height() > tallest;
    const bool scrollsAcross = needed.width() + (scrollsDown ? scrollBar : 0) > widest;
    area_->setFixedSize(qMin(widest, needed.width() + (scrollsDown ? scrollBar : 0)),
                        qMin(tallest, needed.height() + (scrollsAcross ? scrollBar : 0)));
}

void MessageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Screen readers announce a message box as an alert.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
