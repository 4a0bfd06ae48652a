// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/BusyWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
constexpr qint64 EventInterval = 33; // milliseconds

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}
}

BusyWindow::BusyWindow(QWidget &window) : window_(window)
{
    // The toolkit clears the pointer of a disabled window; the busy pointer is shown over it
    // for the whole program instead.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The user's input is taken in and dropped, not left waiting: held back,
    // it would reach the report box once the run is over.
    QCoreApplication::instance()->installEventFilter(this);
    // Painted busy now: the first picture may take long.
    QCoreApplication::processEvents();
    sinceEvents_.start();
}

BusyWindow::~BusyWindow()
{
    QCoreApplication::instance()->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

bool BusyWindow::KeepGoing()
{
    if (sinceEvents_.hasExpired(EventInterval)) {
        QCoreApplication::processEvents();
        sinceEvents_.start();
    }
    return !stopAsked_;
}

bool BusyWindow::Finish()
{
    QCoreApplication::processEvents();
    return closeAsked_;
}

bool BusyWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched == &window_) {
        // The window closes once the run has been reported.
        stopAsked_ = true;
        closeAsked_ = true;
        event->ignore();
        return true;
    }
    if (!IsUserInput(event->type()))
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        stopAsked_ = true;
    // A drag learns that it is refused; anything else counts as handled and goes no further.
    const bool drag =
        event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop;
    event->setAccepted(!drag);
    return true;
}
