#pragma once

#include <string>

namespace cli {

// `text` as it may be printed on one line of a terminal: every path, and
// everything else that came from outside (an echoed option, a time value),
// goes through here. Control characters become \n, \r, \t or \xHH: the C0
// ones and DEL, the C1 ones (0x80-0x9F) whether they come as single bytes,
// which a terminal in 8-bit mode reads as controls (0x9B starts an escape
// sequence), or as UTF-8, and the characters that reorder text (bidirectional
// overrides and isolates). A backslash becomes \\, so the text reads back
// unambiguously. Other bytes, UTF-8 or not, stay as they are.
std::string PrintablePath(const std::string& text);

}  // namespace cli
