#include "platform/ExecutableFolder.h"

#include <QCoreApplication>

QString ExecutableFolder::Path() const
{
    return QCoreApplication::applicationDirPath();
}
