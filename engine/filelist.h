#pragma once

// FileList: the names of a hashing job's files (UTF-8), as the engine's
// threads read them. Whoever holds the names already lends them through it,
// so starting a job over a million listed rows copies no name on the
// owner's thread: the list session hands out its own bytes, a caller that
// makes its names for the job hands them over in a vector (FileListOf).
//
// A list is never changed once it is made: the job's threads read it from
// any thread, at any time and without a lock, for as long as they hold it,
// which may be past the job's stop (a worker left behind in a hanging read).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FileList {
public:
    virtual ~FileList() = default;

    virtual std::size_t Count() const = 0;
    // The name of file `index` (below Count()), valid as long as the list.
    virtual std::string_view Name(std::size_t index) const = 0;
};

// A list of `names`, which it keeps.
std::shared_ptr<const FileList> FileListOf(std::vector<std::string> names);
