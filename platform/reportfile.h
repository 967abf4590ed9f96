#pragma once

// Writing the result file over whatever lies under the name the user chose,
// without harm to it.

#include <string>
#include <string_view>

// Makes `content` the whole content of the file `fileName` and tells whether
// all of it was written.
// - A name that is, or leads through a link to, anything but a regular file (a
//   folder, FIFO, socket or device) is left untouched and gives false.
// - An existing file keeps its owner, group, permissions and hard links, and
//   the write needs the same right as writing the file itself.
// - Where that changes nothing else (the name is no link, the file has one link
//   and no extended attributes such as ACLs, the folder takes a new file and
//   its owner and permissions can be set to the old file's), the content is
//   written to a new file beside it and renamed over it, so a failed write
//   leaves the old file as it was. Otherwise it is written in place through the
//   name, the system following a link as it does for any program, so its
//   protections for links in shared folders apply.
// - A disk or quota that takes no new file is no reason to write in place: the
//   save fails. In place, the room for the new content is taken before the old
//   is overwritten, and without it the save fails with the file unchanged.
// On Windows the file is always written in place, which keeps its security
// settings, attributes and hard links.
bool SaveReportFile(const std::string& fileName, std::string_view content);
