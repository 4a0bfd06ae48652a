// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/WholePictureMemory.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace {
// The mutex guards held, budget and heldBy together; the wait in the constructor reads all three
// under it.
std::mutex budgetMutex;
std::condition_variable budgetFreed;
qint64 held = 0;
qint64 budget = WholePictureMemory::Budget;
// What each thread that holds some of the budget holds.
std::map<std::thread::id, qint64> heldBy;
}

void WholePictureMemory::SetBudget(qint64 bytes)
{
    {
        const std::lock_guard<std::mutex> lock(budgetMutex);
        budget = bytes;
    }
    // Notifying after the lock is released lets waiters re-check at once; a raised budget may let
    // a waiting read fit now.
    budgetFreed.notify_all();
}

WholePictureMemory::WholePictureMemory(qint64 bytes)
    : bytes_(qMax<qint64>(0, bytes)),
      holder_(std::this_thread::get_id())
{
    if (bytes_ == 0)
        return;
    std::unique_lock<std::mutex> lock(budgetMutex);
    // A read proceeds when nothing is held (so one larger than the budget runs alone), when it
    // fits, or when its thread already holds some. With 512 MiB budget and 400 held, a 200 MiB
    // read waits.
    budgetFreed.wait(lock, [this] { return held == 0 || held + bytes_ <= budget || heldBy.count(holder_) != 0; });
    held += bytes_;
    heldBy[holder_] += bytes_;
}

WholePictureMemory::~WholePictureMemory()
{
    if (bytes_ == 0)
        return;
    {
        const std::lock_guard<std::mutex> lock(budgetMutex);
        held -= bytes_;
        const auto mine = heldBy.find(holder_);
        mine->second -= bytes_;
        // Erasing at zero ends this thread's right to skip the wait.
        if (mine->second == 0)
            heldBy.erase(mine);
    }
    budgetFreed.notify_all();
}
