#pragma once

#include <string>

// The first failure of an object that writes a file: its cause (English,
// lower case, without the path) and the path it is about. Later failures are
// consequences of the first and never replace it.
class ErrorSlot {
public:
    // Keeps `cause` about `path` unless a failure is kept already. Always
    // false, so that a failing step can return it.
    bool Fail(const std::string& path, const std::string& cause) {
        if (m_cause.empty()) {
            m_cause = cause;
            m_path = path;
        }
        return false;
    }

    bool failed() const { return !m_cause.empty(); }
    const std::string& cause() const { return m_cause; }
    const std::string& path() const { return m_path; }
    // "path: cause", as an entry's reason says it.
    std::string Reason() const { return m_path + ": " + m_cause; }

private:
    std::string m_cause;
    std::string m_path;
};
