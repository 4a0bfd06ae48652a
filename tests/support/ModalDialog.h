// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The one way the tests drive a modal dialog: open() does what opens it (a click, a
// key, a call) and returns once it has closed; act works on it in between. Gives
// whether a dialog of type Dialog opened. Fails the test, instead of hanging it,
// when act leaves the dialog open (it is then closed), and when a modal window is
// still open after open() returned.
template <typename Dialog>
bool RunModal(const std::function<void()> &open, const std::function<void(Dialog &)> &act)
{
    struct State
    {
        bool ran = false;
        bool stuck = false;
    };
    const auto state = std::make_shared<State>();
    QTimer opened;
    opened.setSingleShot(true);
    QObject::connect(&opened, &QTimer::timeout, [state, act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return;
        state->ran = true;
        act(*dialog);
        // Left open, the dialog would keep open() from returning for ever.
        QTimer::singleShot(10000, dialog, [dialog, state] {
            if (dialog->isVisible()) {
                state->stuck = true;
                dialog->reject();
            }
        });
    });
    opened.start(0);
    open();
    opened.stop();
    if (state->stuck)
        QTest::qFail("the dialog was still open after the test acted on it", __FILE__, __LINE__);
    else if (QApplication::activeModalWidget())
        QTest::qFail("a modal window is still open", __FILE__, __LINE__);
    return state->ran;
}
