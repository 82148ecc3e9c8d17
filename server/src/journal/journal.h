// SPDX-License-Identifier: GPL-3.0-or-later
// The server's log on stderr: one line per request, plus the scan reports. Each thread
// gathers its lines in a buffer of its own; a thread of the log's own takes them all every
// 20 ms and writes them in the order they were added, whole lines only, so a request never
// waits for the disk, for the reader of a pipe, or for the other threads' lines. A line is
// written at most about 40 ms after it was added (a line added while its round is taken
// waits for the next), and at a clean stop (videJournal, the end of the program).
#pragma once

#include <string>
#include <string_view>

namespace galeries {

// Queues one line (without its line end). Waits only when a megabyte of this thread's lines
// is already waiting, that is when stderr itself no longer takes them.
void journal(std::string_view ligne);
// Writes what every thread has queued and waits until it is written.
void videJournal();

// "2026-12-22 14:03:07", local time; the text is made once per second and per thread, and
// stays valid until the thread's next call.
std::string_view horodatage();
// Appends what a request asked for, fit for a log line: controls and non-ASCII bytes
// become "?", cut after 300 characters; kValeurOmise becomes "…".
void ajoutePourJournal(std::string& ligne, std::string_view brut);
// Stands for a value left out of the log (what a visitor typed). A control character: no
// request target holds one.
inline constexpr char kValeurOmise = '\x01';

} // namespace galeries
