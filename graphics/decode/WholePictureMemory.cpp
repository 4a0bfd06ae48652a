#include "graphics/decode/WholePictureMemory.h"

#include <condition_variable>
#include <mutex>

namespace {
std::mutex budgetMutex;
std::condition_variable budgetFreed;
qint64 held = 0;
qint64 budget = WholePictureMemory::Budget;
}

void WholePictureMemory::SetBudget(qint64 bytes)
{
    {
        const std::lock_guard<std::mutex> lock(budgetMutex);
        budget = bytes;
    }
    budgetFreed.notify_all();
}

WholePictureMemory::WholePictureMemory(qint64 bytes) : bytes_(qMax<qint64>(0, bytes))
{
    std::unique_lock<std::mutex> lock(budgetMutex);
    budgetFreed.wait(lock, [this] { return held == 0 || held + bytes_ <= budget; });
    held += bytes_;
}

WholePictureMemory::~WholePictureMemory()
{
    {
        const std::lock_guard<std::mutex> lock(budgetMutex);
        held -= bytes_;
    }
    budgetFreed.notify_all();
}
