#pragma once

// The files and folders named on the program's command line, after Qt has
// taken its own options out: whole paths in UTF-8 with the system's
// separators, relative names taken from the folder the program started in.

#include <string>
#include <vector>

// `argc` and `argv` as the application object left them.
std::vector<std::string> CommandLineItems(int argc, char** argv);
