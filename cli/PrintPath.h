#pragma once

#include <string>

namespace cli {

// `text` as it may be printed on one line: control characters (a newline in
// a file name, an escape sequence) become \n, \r, \t or \xHH, and a backslash
// becomes \\, so that the text reads back unambiguously. Other bytes, UTF-8
// or not, stay as they are.
std::string PrintablePath(const std::string& text);

}  // namespace cli
