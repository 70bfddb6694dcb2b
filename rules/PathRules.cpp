/*
 * Path helpers that work on text only and touch no file. OutputPathFor builds on FileNameOf and
 * BaseNameOf; FileNameFromText turns free text into a file name.
 */
#include "PathRules.h"

#include <string_view>

std::string CollapseDoubledSeparators(const std::string& path) {
    // "a//b///c" gives "a/b//c"; "/x//y" and "//host//share" come back as they are.
    if (path.empty() || path.find(kPathSeparator) == 0) return path;
    std::string result;
    result.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        result.push_back(path[i]);
        // Of a pair, keep the first and skip the second; a run of three keeps two.
        if (path[i] == kPathSeparator && i + 1 < path.size() && path[i + 1] == kPathSeparator) ++i;
    }
    return result;
}

std::string FileNameOf(const std::string& path) {
    const size_t last = path.rfind(kPathSeparator);
    // A path ending in a separator gives an empty name.
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::optional<std::string> BaseNameOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    // ".mp3" gives an empty base, "a.b.c" gives "a.b".
    return name.substr(0, dot);
}

std::string ExtensionFromFormatText(const std::string& formatText) {
    const size_t star = formatText.rfind('*');
    if (star == std::string::npos) return {};
    std::string extension = formatText.substr(star + 1);
    const size_t close = extension.find(')');
    if (close != std::string::npos) extension.resize(close);
    return extension;
}

std::optional<std::string> OutputPathFor(const std::string& folder, const std::string& inputPath,
                                         const std::string& extension) {
    const std::string name = FileNameOf(inputPath);
    if (name.empty()) return std::nullopt;
    const std::optional<std::string> base = BaseNameOf(name);
    // Folder "out", input "in/a.wav" and ".mp3" give "out/a.mp3"; "in/.hidden" has an empty base,
    // so ".hidden" is kept whole.
    return folder + kPathSeparator + (base && !base->empty() ? *base : name) + extension;
}

std::string FileNameFromText(const std::string& text) {
    std::string name;
    name.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Single bytes are tested, so bytes of 0x80 and above, the parts of UTF-8 characters, pass
        // unchanged.
        const bool forbidden = byte < 0x20 || byte == 0x7F ||
                               std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        name.push_back(forbidden ? '_' : c);
    }
    const auto trimmed = [](char c) { return c == ' ' || c == '.'; };
    while (!name.empty() && trimmed(name.back())) name.pop_back();
    size_t first = 0;
    while (first < name.size() && trimmed(name[first])) ++first;
    // " a:b. " becomes "a_b".
    return name.substr(first);
}
