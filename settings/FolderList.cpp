// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FolderList.h"

#include "graphics/FileNames.h"
#include "graphics/PathQueries.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>

namespace {
// Each item keeps its whole path under this role; its shown text is indented and may replace
// bytes, so it cannot be opened.
constexpr int PathRole = Qt::UserRole;

// folder and the folders above it, from the root down.
QStringList FolderChain(const QString &folder)
{
    // For /a/b/c the loop adds /a and /a/b, then the folder itself follows: [/, /a, /a/b, /a/b/c].
    // The search starts at index 1 to skip the root's own slash.
    QStringList chain{QStringLiteral("/")};
    for (qsizetype slash = folder.indexOf(QLatin1Char('/'), 1); slash >= 0;
         slash = folder.indexOf(QLatin1Char('/'), slash + 1))
        chain.append(folder.left(slash));
    // The root is already the first entry, so for / the chain is just [/].
    if (folder != chain.first())
        chain.append(folder);
    return chain;
}
}

FolderList::FolderList(QListWidget &view, QObject *parent) : QObject(parent), view_(view)
{
    // itemActivated comes from a double click or Enter, so a single click only highlights.
    connect(&view_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { Open(item->data(PathRole).toString()); });
}

bool FolderList::Open(const QString &path)
{
    const QString folder = AbsolutePath(path);
    // A folder that cannot be entered leaves path_ and the list as they were.
    if (!CanEnterFolder(folder))
        return false;
    // The list is refilled even for the same folder, but Changed is emitted only for a different
    // one.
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
    // The text is only shown; the item's path is what opens.
    const auto add = [this](const QIcon &icon, int depth, const QString &name, const QString &path) {
        // Two spaces per level indent each entry under its parent.
        auto *item = new QListWidgetItem(icon, QString(depth * 2, QLatin1Char(' ')) + ShownPath(name), &view_);
        item->setData(PathRole, path);
        return item;
    };

    view_.clear();
    const QStringList chain = FolderChain(path_);
    QListWidgetItem *open = nullptr;
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString &folder = chain[depth];
        // The root keeps its name /; every other folder shows only its last component.
        const QString name = depth == 0 ? folder : folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
        open = add(openIcon, depth, name, folder);
    }
    // At the root path_ already ends in the separator, so none is added.
    const QString parent = path_.endsWith(QLatin1Char('/')) ? path_ : path_ + QLatin1Char('/');
    // Sub-folders sit one level below the open folder, at depth chain.size().
    for (const QString &name : FolderEntryNames(path_, FolderEntryKind::Folders))
        add(closedIcon, int(chain.size()), name, parent + name);
    // The last chain entry, the open folder, becomes current.
    view_.setCurrentItem(open);
}
