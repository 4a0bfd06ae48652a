// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The CPUs this process may use: those of its affinity mask, no more than its
// cgroup's CPU quota allows (a container's or a Slurm job's share). At least 1.
int UsableCpus();
