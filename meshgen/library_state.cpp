#include "meshgen/library_state.h"
#include "meshgen/output_files.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace tessaline {

int MAX_SUBREGIONS = 200;
int MAX_CURVES_PER_TREE = 150;
int MAX_POINTS_PER_TREE = 150;
int MAX_NODEL_3D = 1000000;

char infile[PATH_CAPACITY] = "";
char log_path[PATH_CAPACITY] = "";

double model_extent = 1;
double model_reach = 0;
int singular_elements_repaired = 0;
int node_limit_reached = 0;
HoleCutChoice hole_cut;
std::string failed_subregion;

bool HoleCutChoice::is_holed(const std::string& subregion) const
{
    for (const std::string& name : holed)
        if (name == subregion)
            return true;
    return false;
}

namespace {
char advice[1024] = "";
}

void set_failure_advice(const char* text)
{
    std::snprintf(advice, sizeof advice, "%s", text);
}

const char* failure_advice() { return advice; }

MessageCallback message_callback = nullptr;

namespace {
std::vector<std::string>* held_messages = nullptr;
}

void hold_messages(std::vector<std::string>* into) { held_messages = into; }

void print_message(const char* text)
{
    if (text == nullptr)
        return;
    if (held_messages != nullptr) {
        held_messages->emplace_back(text);
        return;
    }
    if (message_callback != nullptr) {
        message_callback(text);
        return;
    }
    // Before the first accepted input there is no log; a log that cannot be opened is
    // skipped rather than written through.
    if (log_path[0] != '\0') {
        std::string reason;
        if (std::FILE* log = open_output(log_path, true, reason)) {
            std::fprintf(log, "%s", text);
            std::fclose(log);
        }
    }
    std::fputs(text, stdout);
    std::fflush(stdout);
}

namespace {

std::string formatted(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char small[1024];
    int needed = std::vsnprintf(small, sizeof small, format, args);
    if (needed < 0) {
        va_end(copy);
        return {};
    }
    if (static_cast<size_t>(needed) < sizeof small) {
        va_end(copy);
        return small;
    }
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    text.resize(static_cast<size_t>(needed));
    return text;
}

}  // namespace

void print_formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    print_message(text.c_str());
}

void print_unlogged(const char* text)
{
    if (text == nullptr)
        return;
    if (message_callback != nullptr) {
        print_message(text);
        return;
    }
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void print_unlogged_formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    print_unlogged(text.c_str());
}

void abort_meshing()
{
    throw int(MESHING_ABORTED);
}

}  // namespace tessaline
