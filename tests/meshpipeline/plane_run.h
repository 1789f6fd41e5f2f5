#pragma once
// A .SUR written by the test, meshed through the loaded library as the program loads it, and
// the .m3d read back for the independent checker.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "meshgen/tessaline_api.h"
#include "tests/m3dcheck/m3d_check.h"

namespace plane_run {

using m3dcheck::Vec;

inline std::string scratch()
{
    static const std::string folder = [] {
        std::string f = (std::filesystem::temp_directory_path() / ("plane_e2e_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}
inline std::string write_file(const std::string& name, const std::string& text)
{
    std::string path = scratch() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
inline std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string& collected()
{
    static std::string text;
    return text;
}
inline void collect(const char* text) { collected() += text; }

struct MeshRun {
    int result = -1;
    std::string messages, log, m3d;
    m3dcheck::Mesh mesh;
    bool has_m3d = false;
};

inline MeshRun mesh(const std::string& name, const std::string& sur, int max_nodes_and_elements = 1000000)
{
    static void* library = dlopen((std::string(TRELVO_BIN_DIR) + "/libTessaline.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    MeshRun r;
    if (!library) {
        r.messages = dlerror();
        return r;
    }
    auto set_parameters = reinterpret_cast<SetMeshParametersFn>(dlsym(library, "SetMeshParameters"));
    auto set_callback = reinterpret_cast<SetMessageCallbackFn>(dlsym(library, "SetMessageCallback"));
    auto generate = reinterpret_cast<GenerateQuadsFn>(dlsym(library, "GenerateQuads"));
    std::string path = write_file(name + ".sur", sur);
    std::string stem = path.substr(0, path.size() - 3);
    std::filesystem::remove(stem + "m3d");
    set_parameters(0, 200, 150, 150, max_nodes_and_elements);
    collected().clear();
    set_callback(&collect);
    char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
    std::fflush(stdout);
    // The library keeps its working file in the current folder: each test process runs in its
    // own, so that one run's file is never taken for another's leftover.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(scratch());
    r.result = generate(2, argv);
    std::filesystem::current_path(before);
    set_callback(nullptr);
    r.messages = collected();
    if (std::getenv("PLANE_RUN_DUMP"))  // the messages beside the input, to read a failing run
        std::ofstream(stem + "msgs") << r.messages;
    r.log = read_text(stem + "LOG");
    r.m3d = stem + "m3d";
    r.has_m3d = std::filesystem::exists(r.m3d);
    if (r.has_m3d) {
        EXPECT_EQ(m3dcheck::read_m3d(r.m3d, &r.mesh), "");
    }
    for (const auto& e : std::filesystem::directory_iterator(scratch()))
        EXPECT_NE(e.path().filename().string().rfind("PTCH", 0), 0u) << e.path();
    return r;
}

// Meshes, checks and prints the quality; the report for further expectations.
inline m3dcheck::Report mesh_and_check(const std::string& name, const std::string& sur, const m3dcheck::Region& region,
                                MeshRun* out = nullptr)
{
    MeshRun r = mesh(name, sur);
    EXPECT_EQ(r.result, 0) << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
    EXPECT_EQ(r.log, "Tessaline:  log file. \n");
    EXPECT_TRUE(r.has_m3d);
    m3dcheck::Report report = m3dcheck::check(r.mesh, region);
    EXPECT_TRUE(report.ok()) << name << "\n" << report.text();
    std::printf("%-28s %6zu elements  %s\n", name.c_str(), r.mesh.elements.size(), report.quality().c_str());
    if (out)
        *out = std::move(r);
    return report;
}

inline std::string points_text(const std::vector<std::pair<std::string, Vec>>& points)
{
    std::string t = "POINTS\n";
    for (const auto& [n, p] : points) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s %.17g %.17g %.17g\n", n.c_str(), p[0], p[1], p[2]);
        t += buf;
    }
    return t;
}

// Area of the polygon of the mesh's nodes that lie on a circle, in angle order: a round hole's
// area as the mesh cuts it.
inline double circle_polygon_area(const m3dcheck::Mesh& mesh, Vec centre, double radius)
{
    std::vector<std::pair<double, Vec>> on;
    for (const Vec& p : mesh.nodes)
        if (std::fabs(std::hypot(p[0] - centre[0], p[1] - centre[1]) - radius) < 1e-7 * (1 + radius))
            on.push_back({std::atan2(p[1] - centre[1], p[0] - centre[0]), p});
    std::sort(on.begin(), on.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double a = 0;
    for (size_t k = 0; k < on.size(); ++k) {
        const Vec& u = on[k].second;
        const Vec& v = on[(k + 1) % on.size()].second;
        a += (u[0] - centre[0]) * (v[1] - centre[1]) - (v[0] - centre[0]) * (u[1] - centre[1]);
    }
    return 0.5 * a;
}

}  // namespace plane_run
