#include "SystemErrorText.h"

#include <cctype>
#include <cerrno>
#include <cstring>

std::string SystemErrorText(int errnum) {
    switch (errnum) {
        case ENOSPC:
            return "no space left on the device";
        case EFBIG:
            return "file too large";
        case EDQUOT:
            return "disk quota exceeded";
        case EROFS:
            return "read-only file system";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EIO:
            return "input/output error";
        default:
            break;
    }
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which may or may not be `buffer`;
    // it follows "path: ", so it starts in lower case.
    std::string text = strerror_r(errnum, buffer, sizeof buffer);
    if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}
