// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FolderList.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QStyle>

namespace {
constexpr int PathRole = Qt::UserRole;

bool CanList(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}
}

FolderList::FolderList(QListWidget &view, QObject *parent) : QObject(parent), view_(view)
{
    connect(&view_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { Open(item->data(PathRole).toString()); });
}

bool FolderList::Open(const QString &path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (!CanList(folder))
        return false;
    const bool changed = folder != path_;
    path_ = folder;
    Fill();
    if (changed)
        emit Changed(path_);
    return true;
}

void FolderList::Fill()
{
    const QIcon openIcon = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto add = [this](const QIcon &icon, int depth, const QString &name, const QString &path) {
        auto *item = new QListWidgetItem(icon, QString(depth * 2, QLatin1Char(' ')) + name, &view_);
        item->setData(PathRole, path);
        return item;
    };

    view_.clear();
    // The open folder and the folders above it, from the root down.
    QStringList chain;
    for (QDir dir(path_);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    QListWidgetItem *open = nullptr;
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString &folder = chain[depth];
        const QString name = depth == 0 ? folder : QFileInfo(folder).fileName();
        open = add(openIcon, depth, name, folder);
    }
    const QDir dir(path_);
    const QStringList subFolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : subFolders)
        add(closedIcon, int(chain.size()), name, dir.filePath(name));
    view_.setCurrentItem(open);
}
