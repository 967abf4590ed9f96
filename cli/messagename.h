#pragma once

// Names in messages, quoted as GNU's tools quote them in the C locale, so a
// name with blanks, shell characters, control characters or bytes beyond
// ASCII can be copied from the message into a shell as it is:
//   plain names as they are                          a.txt
//   others in single quotes                          'a b'
//   a single quote, when nothing else needs it, in double quotes   "it's"
//   else as '\''; control and non-ASCII bytes as $'...'  'a'$'\n''b'

#include <string>
#include <string_view>

std::string MessageName(std::string_view name);
