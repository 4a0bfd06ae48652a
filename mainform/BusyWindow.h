// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

// Keeps the program answering while the batch runs in the window's own
// thread: between entries it paints and serves the desktop, while every
// input of the user is dropped, so that nothing changes under the batch.
// Esc, or closing the window, asks the run to stop after its current entry, or
// at once while the run still waits for that entry's picture.
class BusyWindow : public QObject
{
public:
    explicit BusyWindow(QWidget &window);
    ~BusyWindow() override;

    // Lets the events that came in since they were last let through, at most
    // about 30 times a second: a batch of small pictures would otherwise spend
    // more time painting than composing. False once the user asked the run to stop.
    bool KeepGoing();
    // Lets the events through that came in since the last call, so that none is
    // left for the report box. True when the user closed the window during the run.
    bool Finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &window_;
    QElapsedTimer sinceEvents_;
    bool stopAsked_ = false;
    bool closeAsked_ = false;
};
