#pragma once
// Collects the mesh library's messages while alive (one capture at a time).

#include <string>

#include "meshgen/library_state.h"

namespace trelvo::test {

class MessageCapture {
public:
    MessageCapture()
    {
        text().clear();
        tessaline::message_callback = &MessageCapture::Sink;
    }
    ~MessageCapture() { tessaline::message_callback = nullptr; }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // Everything since the capture began (or was cleared).
    static std::string& text()
    {
        static std::string collected;
        return collected;
    }
    static bool contains(const std::string& part) { return text().find(part) != std::string::npos; }

private:
    static void Sink(const char* message) { text() += message; }
};

}  // namespace trelvo::test
