// SPDX-License-Identifier: GPL-3.0-or-later
// How many threads of work the machine really gives this process: the cores of its affinity
// mask (taskset, systemd's CPUAffinity=), fewer when a cgroup CPU quota (a container's
// --cpus, systemd's CPUQuota=) allows less. The processor count of the machine would start
// threads that only wait for one another.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace galeries {

// A cgroup v2 "cpu.max" ("150000 100000", "max 100000"): the cores the quota allows, none
// when unlimited or unreadable.
std::optional<double> quotaCpuMax(std::string_view contenu);
// cgroup v1: cpu.cfs_quota_us ("-1" unlimited) over cpu.cfs_period_us.
std::optional<double> quotaCfs(std::string_view quota, std::string_view periode);

// The tightest quota on the way from the process's cgroup up to the root, in cores.
// `racine`: where the cgroup file systems are mounted ("/sys/fs/cgroup"); `procCgroup`: the
// text of /proc/self/cgroup. Both hierarchies are looked at (a hybrid system has both).
std::optional<double> quotaCgroup(const std::string& racine, std::string_view procCgroup);

// The cores of the mask, bounded by the quota rounded up (1.5 cores keep two threads busy);
// at least one.
int coeursPermis(int coeursAffinite, std::optional<double> quota);

// For this process, now.
int coeursDuProcessus();

} // namespace galeries
