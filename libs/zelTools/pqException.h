#pragma once

#include <exception>
#include <string>

// The model library's one exception type: a text for the user, thrown by value.
class pqException : public std::exception
{
public:
    pqException() = default;
    explicit pqException(std::string text) : m_Text(std::move(text)) {}
    explicit pqException(const char* text) : m_Text(text ? text : "") {}
    // For texts that come from UTF-16 fields of binary files; kept as UTF-8.
    explicit pqException(const std::u16string& text);

    // printf-style construction, e.g. pqException::Format("error finding %s %ld", name, id).
    static pqException Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& GetText() const noexcept { return m_Text; }
    const char* what() const noexcept override { return m_Text.c_str(); }

private:
    std::string m_Text;
};
