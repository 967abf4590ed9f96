#pragma once

// The program's command line. Every argument is a file or folder the user
// names, however it begins: a file called "-reverse" is a file. Qt's own
// options (-style, -platform, -reverse, …) are taken only before a "--", which
// ends them; the names follow it. The menu entry passes absolute paths, so it
// never meets the difference.

#include <string>
#include <vector>

struct CommandLine {
    // How many of argv's first entries the application object is given: the
    // program's name and the Qt options before a "--", if there is one.
    int qtArgumentCount = 1;
    // The names, as whole paths in UTF-8 with the system's separators;
    // relative names are taken from the folder the program started in.
    std::vector<std::string> items;
};

// Reads `argc` and `argv` as main got them, before the application object
// takes its options out of them.
CommandLine ReadCommandLine(int argc, char** argv);
