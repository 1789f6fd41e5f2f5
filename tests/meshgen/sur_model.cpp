#include "tests/meshgen/sur_model.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "meshgen/input_checks.h"
#include "meshgen/input_reader.h"

namespace tessaline_test {

using namespace tessaline;

const char* const SQUARE_POINTS_AND_CURVES =
    "POINTS\n"
    "P1 0 0 0\n"
    "P2 1 0 0\n"
    "P3 1 1 0\n"
    "P4 0 1 0\n"
    "CURVES\n"
    "QL1 P1 P2 STEP 0.5\n"
    "QL2 P2 P3 STEP 0.5\n"
    "QL3 P3 P4 STEP 0.5\n"
    "QL4 P4 P1 STEP 0.5\n";

std::string scratch_folder()
{
    static const std::string folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("tessaline_tests_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        static struct Remover {
            std::filesystem::path p;
            ~Remover()
            {
                std::error_code ec;
                std::filesystem::remove_all(p, ec);
            }
        } remover{path};
        return path.string();
    }();
    return folder;
}

std::string write_file(const std::string& name, const std::string& text)
{
    std::string path = scratch_folder() + "/" + name;
    // A new file each time: truncating one just written makes the file system flush it first.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

SurModel::SurModel()
{
    points = allocate_point_array(POINTS_SLOTS);
    int capacity = 0;
    init_curves(&num_curves, &capacity, &curves);
    auto saved = message_callback;
    message_callback = [](const char*) {};  // the allocation's estimate is not under test here
    allocate_patches(&num_patches, &capacity, &patches);
    message_callback = saved;
}

SurModel::~SurModel()
{
    free_point_array(points);
    free_curves(curves);
    free_patches(patches);
}

int SurModel::read(const std::string& text)
{
    std::string path = write_file("model.sur", text);
    std::strncpy(infile, path.c_str(), PATH_CAPACITY - 1);
    return read_input_data(title, &num_points, points, &num_curves, curves, &num_patches, patches);
}

int SurModel::read_and_prepare(const std::string& text)
{
    if (!read(text))
        return 0;
    for (int i = 1; i <= num_points; ++i)
        points[i].is_PINT = std::strncmp(points[i].name, "PINT", 4) == 0 ? 1 : 0;
    return check_input_data(num_points, points, num_curves, curves, num_patches, patches) &&
           restore_curves(num_points, points, num_curves, curves, num_patches, patches) &&
           input_data_preprocessor(num_points, points, num_patches, patches, num_curves, curves);
}

int SurModel::curve(const char* name) const
{
    for (int i = 1; i <= num_curves; ++i)
        if (std::strcmp(curves[i].name, name) == 0)
            return i;
    return 0;
}

}  // namespace tessaline_test
