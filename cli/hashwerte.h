#pragma once

// hashwerte: the hashing engine on the command line, in md5sum's language.
// The whole program but for its start-up, so the tests run it in their own
// process on every system.

#include "console.h"

#include <atomic>
#include <string>
#include <vector>

// Runs the command line `arguments` (without the program's name), writing
// through `console`; gives the exit status. Setting `stop` (Ctrl+C) ends the
// work at once with status 130.
int RunHashwerte(const std::vector<std::string>& arguments, Console& console, const std::atomic<bool>& stop);
