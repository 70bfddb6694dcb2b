#pragma once

#include <string>
#include <vector>

// The lines of a text file as editors write them: a UTF-8 byte-order mark at
// the start is skipped, and a line may end in LF or CRLF (the CR is not part
// of the line). A last line without an end counts.
std::vector<std::string> TextLines(const std::string& text);
