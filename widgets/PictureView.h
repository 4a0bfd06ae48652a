// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// A picture view: with stretch off it takes the picture's natural size and
// shows it unscaled; with stretch on it keeps its rectangle and the picture
// is scaled to fill it exactly, in both directions independently. It reports
// the mouse with positions relative to itself.
class PictureView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return picture_; }
    void SetStretch(bool stretch);
    bool Stretch() const { return stretch_; }

signals:
    void mousePressed(Qt::MouseButton button, QPoint position);
    void mouseMoved(Qt::MouseButtons buttons, QPoint position);
    void mouseReleased(Qt::MouseButton button, QPoint position);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage picture_;
    bool stretch_ = false;
    // The picture scaled to the view, made again only when the size changes.
    QImage scaled_;
};
