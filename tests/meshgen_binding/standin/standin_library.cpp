// A stand-in for libTessaline.so. The script named by TRELVO_STANDIN_SCRIPT drives a run:
//   message <text>    the text (with a line feed) goes to the message callback
//   fail              GenerateQuads returns 1 here
//   m3d [<name>]      the rest of the script is written as the result file: the input path with
//                     its last three characters replaced by "m3d", or <name> in its folder
// Every run records its arguments, limits and current folder in standin_record.txt in the
// current folder. Built without GenerateQuads when STANDIN_WITHOUT_GENERATE is defined.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Callback = void (*)(const char*);
Callback message_sink = nullptr;
int limits[5] = {0, 0, 0, 0, 0};

}  // namespace

STANDIN_EXPORT void SetMeshParameters(char flag, int a, int b, int c, int d)
{
    limits[0] = flag;
    limits[1] = a;
    limits[2] = b;
    limits[3] = c;
    limits[4] = d;
}

STANDIN_EXPORT void SetMessageCallback(Callback callback) { message_sink = callback; }

#ifndef STANDIN_WITHOUT_GENERATE
STANDIN_EXPORT int GenerateQuads(int argc, char** argv)
{
    char folder[4096] = {};
    if (!getcwd(folder, sizeof folder))
        folder[0] = 0;
    const std::string input = argc > 1 && argv[1] ? argv[1] : "";
    {
        std::ofstream record("standin_record.txt");
        record << limits[0] << ' ' << limits[1] << ' ' << limits[2] << ' ' << limits[3] << ' ' << limits[4] << '\n'
               << argc << '\n' << (argv[0] ? "set" : "null") << '\n' << input << '\n' << folder << '\n';
    }
    const char* scriptPath = std::getenv("TRELVO_STANDIN_SCRIPT");
    std::ifstream script(scriptPath ? scriptPath : "");
    std::string line;
    while (std::getline(script, line)) {
        if (line.rfind("message ", 0) == 0) {
            const std::string text = line.substr(8) + "\n";
            if (message_sink)
                message_sink(text.c_str());
        } else if (line == "fail") {
            return 1;
        } else if (line.rfind("m3d", 0) == 0) {
            std::string out = input.substr(0, input.size() - 3) + "m3d";
            if (line.size() > 4) {
                const std::size_t slash = input.rfind('/');
                out = input.substr(0, slash + 1) + line.substr(4);
            }
            std::ofstream m3d(out);
            while (std::getline(script, line))
                m3d << line << '\n';
            return 0;
        }
    }
    return 0;
}
#endif
