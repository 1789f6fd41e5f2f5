// PLANE meshing through the loaded library as the program uses it: a disk of four arcs and a
// square, about 250,000 quadrilaterals each. Reports quads per second, peak memory and quality.

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "meshgen/tessaline_api.h"
#include "tests/m3dcheck/m3d_check.h"

namespace {

void quiet(const char*) {}

std::string disk(double step)
{
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "Disk of four arcs\nSTEP LINEAR\nPOINTS\nP1 1 0 0\nPA 0.7071067811865476 0.7071067811865476 0\n"
                  "P2 0 1 0\nPB -0.7071067811865476 0.7071067811865476 0\nP3 -1 0 0\n"
                  "PC -0.7071067811865476 -0.7071067811865476 0\nP4 0 -1 0\nPD 0.7071067811865476 -0.7071067811865476 0\n"
                  "CURVES\nC1 P1 PA P2 STEP %.17g\nC2 P2 PB P3 STEP %.17g\nC3 P3 PC P4 STEP %.17g\nC4 P4 PD P1 STEP %.17g\n"
                  "SUBREGIONS\nR1 PLANE C1 C2 C3 C4 REF 0.25\nEND\n",
                  step, step, step, step);
    return buf;
}

std::string square(double step)
{
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "Square\nSTEP LINEAR\nPOINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\nCURVES\n"
                  "QL1 P1 P2 STEP %.17g\nQL2 P2 P3 STEP %.17g\nQL3 P3 P4 STEP %.17g\nQL4 P4 P1 STEP %.17g\n"
                  "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n",
                  step, step, step, step);
    return buf;
}

void run(const char* name, const std::string& sur, GenerateQuadsFn generate)
{
    std::string folder = (std::filesystem::temp_directory_path() / ("meshplane_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    std::string path = folder + "/" + name + ".sur";
    std::ofstream(path) << sur;
    char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
    auto t0 = std::chrono::steady_clock::now();
    int result = generate(2, argv);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m3dcheck::Mesh mesh;
    std::string err = result == 0 ? m3dcheck::read_m3d(path.substr(0, path.size() - 3) + "m3d", &mesh) : "run failed";
    if (!err.empty()) {
        std::printf("%-8s %s\n", name, err.c_str());
        return;
    }
    double min_sj = 1, sum = 0;
    for (const auto& e : mesh.elements) {
        double sj = 1;
        for (int k = 0; k < 4; ++k) {
            const auto& p = mesh.nodes[static_cast<size_t>(e[static_cast<size_t>(k)])];
            const auto& n = mesh.nodes[static_cast<size_t>(e[static_cast<size_t>((k + 1) % 4)])];
            const auto& q = mesh.nodes[static_cast<size_t>(e[static_cast<size_t>((k + 3) % 4)])];
            double ax = n[0] - p[0], ay = n[1] - p[1], bx = q[0] - p[0], by = q[1] - p[1];
            sj = std::min(sj, (ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by)));
        }
        min_sj = std::min(min_sj, sj);
        sum += sj;
    }
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%-8s %8zu quads %8zu nodes  %7.2f s  %8.0f quads/s  peak RSS %6.0f MB  scaled Jacobian min %.3f "
                "mean %.3f\n",
                name, mesh.elements.size(), mesh.nodes.size(), seconds, mesh.elements.size() / seconds,
                ru.ru_maxrss / 1024.0, min_sj, sum / static_cast<double>(mesh.elements.size()));
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv)
{
    void* library = dlopen((std::string(TRELVO_BIN_DIR) + "/libTessaline.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto set_parameters = reinterpret_cast<SetMeshParametersFn>(dlsym(library, "SetMeshParameters"));
    auto set_callback = reinterpret_cast<SetMessageCallbackFn>(dlsym(library, "SetMessageCallback"));
    auto generate = reinterpret_cast<GenerateQuadsFn>(dlsym(library, "GenerateQuads"));
    set_parameters(0, 200, 150, 150, 1000000);
    set_callback(&quiet);
    // A scale below 1 makes smaller meshes (quick checks); 1 is the published size.
    double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    run("disk", disk(std::sqrt(M_PI / 250000.0) / std::sqrt(scale)), generate);
    run("square", square(1.0 / (500.0 * std::sqrt(scale))), generate);
    return 0;
}
