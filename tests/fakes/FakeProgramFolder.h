#pragma once

#include "platform/ProgramFolder.h"

class FakeProgramFolder : public ProgramFolder
{
public:
    explicit FakeProgramFolder(QString path) : path_(std::move(path)) {}
    QString Path() const override { return path_; }

private:
    QString path_;
};
