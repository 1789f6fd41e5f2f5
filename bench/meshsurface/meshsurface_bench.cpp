// A SPHERE zone meshed through the loaded library as the program uses it: about 250,000
// quadrilaterals, with unequal point counts on opposite edges so that the generator's general
// path runs. Reports quads per second, peak memory, quality on the sphere, and how often a
// node's lookup on the transfinite surface had to scan the whole grid.

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "meshgen/surface/SURFACE.h"
#include "meshgen/tessaline_api.h"
#include "tests/m3dcheck/m3d_check.h"

namespace {

void quiet(const char*) {}

std::string zone(double step)
{
    const double c45 = std::sqrt(0.5), c22 = std::cos(M_PI / 8), s22 = std::sin(M_PI / 8);
    char buf[2048];
    std::snprintf(buf, sizeof buf,
                  "Sphere zone\nPOINTS\nP1 1 0 0\nP5 %.17g %.17g 0\nP2 0 1 0\nP6 0 %.17g %.17g\nP3 0 %.17g %.17g\n"
                  "P7 0.5 0.5 %.17g\nP4 %.17g 0 %.17g\nP8 %.17g 0 %.17g\n"
                  "CURVES\nC1 P1 P5 P2 STEP %.17g\nC2 P2 P6 P3 STEP %.17g\nC3 P3 P7 P4 STEP %.17g\n"
                  "C4 P4 P8 P1 STEP %.17g\nSUBREGIONS\nR1 SPHERE XC 0 YC 0 ZC 0 EDGE C1 EDGE C2 EDGE C3 EDGE C4 "
                  "REF 0.2\nEND\n",
                  c45, c45, c22, s22, c45, c45, c45, c45, c45, c22, s22, step, step, step, step);
    return buf;
}

// A quarter cylinder of radius 1 and height 2 about the z axis; the top arc is stepped 1.3
// times coarser than the bottom one.
std::string quarter_cylinder(double step)
{
    const double c45 = std::sqrt(0.5);
    char buf[2048];
    std::snprintf(
        buf, sizeof buf,
        "Quarter cylinder\nPOINTS\nP1 1 0 0\nP5 %.17g %.17g 0\nP2 0 1 0\nP3 0 1 2\nP6 %.17g %.17g 2\n"
        "P4 1 0 2\nCURVES\nC1 P1 P5 P2 STEP %.17g\nQL2 P2 P3 STEP %.17g\nC3 P3 P6 P4 STEP %.17g\n"
        "QL4 P4 P1 STEP %.17g\nSUBREGIONS\nR1 CYLINDER ANGLEX 90 ANGLEY 90 ANGLEZ 0 C1 QL2 C3 QL4 REF 0.2\nEND\n",
        c45, c45, c45, c45, step, step, 1.3 * step, step);
    return buf;
}

// The unit sphere's first octant as one three-edged SPHERE subregion.
std::string sphere_octant(double step)
{
    const double c45 = std::sqrt(0.5);
    char buf[2048];
    std::snprintf(buf, sizeof buf,
                  "Sphere octant\nPOINTS\nP1 1 0 0\nP4 %.17g %.17g 0\nP2 0 1 0\nP5 0 %.17g %.17g\nP3 0 0 1\n"
                  "P6 %.17g 0 %.17g\nCURVES\nC1 P1 P4 P2 STEP %.17g\nC2 P2 P5 P3 STEP %.17g\nC3 P3 P6 P1 STEP %.17g\n"
                  "SUBREGIONS\nR1 SPHERE XC 0 YC 0 ZC 0 EDGE C1 EDGE C2 EDGE C3 REF 0.2\nEND\n",
                  c45, c45, c45, c45, c45, c45, step, step, step);
    return buf;
}

// A quarter of the cone frustum hypot(x, y) = 2 - z between z = 0 and z = 1 as one REV2 patch.
std::string frustum(double step)
{
    const double c45 = std::sqrt(0.5);
    char buf[2048];
    std::snprintf(buf, sizeof buf,
                  "Cone frustum\nPOINTS\nP1 2 0 0\nP5 %.17g %.17g 0\nP2 0 2 0\nP3 0 1 1\nP6 %.17g %.17g 1\nP4 1 0 1\n"
                  "CURVES\nC1 P1 P5 P2 STEP %.17g\nQL2 P2 P3 STEP %.17g\nC3 P3 P6 P4 STEP %.17g\nQL4 P4 P1 STEP %.17g\n"
                  "SUBREGIONS\nR1 REV2 EDGE C1 EDGE QL2 EDGE C3 EDGE QL4 REF 0.2\nEND\n",
                  2 * c45, 2 * c45, c45, c45, step, step, step, step);
    return buf;
}

// One patch meshed in a child process of its own, so that the peak memory is the run's own.
void bench_case(const char* label, const std::string& folder, const std::string& sur, const m3dcheck::Surface& surface,
                double area, void* library)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        return;
    }
    auto generate = reinterpret_cast<GenerateQuadsFn>(dlsym(library, "GenerateQuads"));
    std::string path = folder + "/" + label + ".sur";
    std::ofstream(path) << sur;
    char* args[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
    auto t0 = std::chrono::steady_clock::now();
    const int result = generate(2, args);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    struct rusage ru { };
    getrusage(RUSAGE_SELF, &ru);
    m3dcheck::Mesh mesh;
    std::string err = result == 0 ? m3dcheck::read_m3d(path.substr(0, path.size() - 3) + "m3d", &mesh) : "run failed";
    if (!err.empty()) {
        std::printf("%s: %s\n", label, err.c_str());
        std::fflush(stdout);
        _exit(1);
    }
    m3dcheck::SurfaceRegion region;
    region.surface = surface;
    region.below = region.above = 1e-9;
    m3dcheck::Report report = m3dcheck::check_surface(mesh, region);
    std::printf("%-16s %8zu quads %8zu nodes  %7.2f s  %8.0f quads/s  peak RSS %6.0f MB  %s  area %.6f (%.6f)%s\n",
                label, mesh.elements.size(), mesh.nodes.size(), seconds, mesh.elements.size() / seconds,
                ru.ru_maxrss / 1024.0, report.quality().c_str(), report.area, area,
                report.ok() ? "" : ("\n" + report.text()).c_str());
    std::fflush(stdout);
    _exit(0);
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
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const double area = M_PI / 2 * std::sqrt(0.5);
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("meshsurface_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    std::string path = folder + "/zone.sur";
    std::ofstream(path) << zone(std::sqrt(area / (250000.0 * scale)));
    char* args[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
    auto t0 = std::chrono::steady_clock::now();
    const int result = generate(2, args);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    m3dcheck::Mesh mesh;
    std::string err = result == 0 ? m3dcheck::read_m3d(path.substr(0, path.size() - 3) + "m3d", &mesh) : "run failed";
    if (!err.empty()) {
        std::printf("sphere zone: %s\n", err.c_str());
        return 1;
    }
    m3dcheck::SurfaceRegion region;
    region.surface.kind = m3dcheck::Surface::Kind::Sphere;
    region.below = region.above = 1e-9;
    m3dcheck::Report report = m3dcheck::check_surface(mesh, region);
    std::printf("sphere zone %8zu quads %8zu nodes  %7.2f s  %8.0f quads/s  peak RSS %6.0f MB  %s  area %.6f (%.6f)%s\n",
                mesh.elements.size(), mesh.nodes.size(), seconds, mesh.elements.size() / seconds, ru.ru_maxrss / 1024.0,
                report.quality().c_str(), report.area, area, report.ok() ? "" : ("\n" + report.text()).c_str());

    // The same run in this process, to read the lookup counts of the surface mesher.
    tessaline::surface::SurfaceState& st = tessaline::surface::surface_state();
    st.lookups = st.full_scans = 0;
    SetMessageCallback(&quiet);
    SetMeshParameters(0, 200, 150, 150, 1000000);
    GenerateQuads(2, args);
    std::printf("surface lookups %lld, whole-grid scans %lld (%.4f %%)\n", st.lookups, st.full_scans,
                st.lookups ? 100.0 * static_cast<double>(st.full_scans) / static_cast<double>(st.lookups) : 0.0);

    // CYLINDER, three-edged SPHERE and REV2 patches of about the same size.
    m3dcheck::Surface cylinder;
    cylinder.kind = m3dcheck::Surface::Kind::Cylinder;
    bench_case("cylinder", folder, quarter_cylinder(0.98 * std::sqrt(M_PI / (250000.0 * scale))), cylinder, M_PI,
               library);
    m3dcheck::Surface sphere;
    sphere.kind = m3dcheck::Surface::Kind::Sphere;
    bench_case("sphere_octant", folder, sphere_octant(0.83 * std::sqrt(M_PI / 2 / (250000.0 * scale))), sphere,
               M_PI / 2, library);
    m3dcheck::Surface cone;
    cone.kind = m3dcheck::Surface::Kind::Cone;
    cone.centre = {0, 0, 2};
    cone.half_angle = M_PI / 4;
    const double frustum_area = 3 * M_PI * std::sqrt(2.0) / 4;
    bench_case("REV2_frustum", folder, frustum(std::sqrt(frustum_area / (250000.0 * scale))), cone, frustum_area,
               library);
    std::filesystem::remove_all(folder);
    return 0;
}
