#pragma once
// Steps the screen tests of this folder share: the command history as the program copies it
// (F4), a window other than the main one, and model texts edited line by line.
#include "tests/support/RealScreen.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace screentest {

using namespace std::chrono_literals;
using trelvo::test::RealScreen;
using trelvo::test::Rgb;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenRect;

// A window test's screen with a window manager or without one, and the names of a test run both
// ways.
inline RealScreen::Options WithWindowManager(bool on = true)
{
    RealScreen::Options options;
    options.WindowManager = on;
    return options;
}
inline std::string WindowManagerName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "WindowManager" : "NoWindowManager";
}

// The model window's command history as Copy Command History (F4) puts it on the clipboard,
// once it holds waitFor (or after a while, as it is).
inline std::string History(RealScreen& screen, const std::string& waitFor)
{
    const auto main = screen.MainWindow();
    if (!main)
        return {};
    return screen.CopyWindowText(
        *main, [&](const std::string& t) { return t.find(waitFor) != std::string::npos; },
        RealScreen::DefaultTimeout, "F4");
}

// The first window on the screen that is neither the main window nor one of `known`.
inline std::optional<RealScreen::WindowInfo> OtherWindow(RealScreen& screen,
                                                         const std::vector<unsigned long>& known = {})
{
    std::optional<RealScreen::WindowInfo> found;
    screen.WaitUntil([&] {
        const auto main = screen.MainWindow();
        for (const auto& w : screen.Windows()) {
            bool old = main && w.Id == main->Id;
            for (unsigned long k : known)
                old = old || w.Id == k;
            if (!old)
                found = w;
        }
        return found.has_value();
    });
    return found;
}

// The window titled exactly title, once there is one.
inline std::optional<RealScreen::WindowInfo> WindowTitled(RealScreen& screen, const std::string& title)
{
    std::optional<RealScreen::WindowInfo> found;
    screen.WaitUntil([&] {
        for (const auto& w : screen.Windows())
            if (w.Title == title)
                found = w;
        return found.has_value();
    });
    return found;
}

// A model file's lines, and the words of one line joined back as the model writer spaces them.
inline std::vector<std::string> ModelLines(const std::filesystem::path& model)
{
    std::ifstream in(model);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline void WriteModelLines(const std::filesystem::path& model, const std::vector<std::string>& lines)
{
    std::ofstream out(model);
    for (const std::string& line : lines)
        out << line << "\n";
}

inline std::vector<std::string> LineWords(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

inline std::string JoinWords(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& w : words)
        joined += w + " ";
    return joined;
}

// The format File > Text Report writes in: the fifth line after [REPORT] holds it as its eighth
// value (0 HTML, which the program shows in a window; 2 Word; 3 PDF).
inline void SetReportFormat(std::vector<std::string>& lines, int format)
{
    for (std::size_t i = 0; i + 5 < lines.size(); ++i)
        if (lines[i] == "[REPORT]") {
            std::vector<std::string> v = LineWords(lines[i + 5]);
            v.at(7) = std::to_string(format);
            lines[i + 5] = JoinWords(v);
        }
}

inline void SetReportToHtml(std::vector<std::string>& lines)
{
    SetReportFormat(lines, 0);
}

}  // namespace screentest
