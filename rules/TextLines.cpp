/*
 * Splits text at each LF after a byte-order mark, dropping one trailing CR per line; a closing LF
 * adds no empty line.
 */
#include "TextLines.h"

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        from = end + 1;
    }
    return lines;
}
