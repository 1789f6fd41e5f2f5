#pragma once
// A folder with copies of the example frame (and variants of it) for batch runs, its own
// settings store, and a reader of the static text results.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "tests/support/Sandbox.h"

namespace fs = std::filesystem;

inline fs::path ExampleModel()
{
    return fs::path(TRELVO_SOURCE_DIR) / "examples" / "frame3d.trv";
}

class BatchFolder : public trelvo::test::Sandbox {
public:
    BatchFolder() : Sandbox("batch", SettingsOnly), Dir(Root()) { fs::create_directories(Dir / "m"); }
    const fs::path Dir;
    // A copy of the example at `relative` under the folder.
    fs::path CopyExample(const std::string& relative) const
    {
        const fs::path to = Dir / relative;
        fs::create_directories(to.parent_path());
        fs::copy_file(ExampleModel(), to, fs::copy_options::overwrite_existing);
        return to;
    }
    // The example without supports: a mechanism the solver must refuse.
    fs::path UnsupportedExample(const std::string& relative) const
    {
        CpqStruct model;
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        std::ifstream in(ExampleModel());
        ReadModelFile(in, model, extras, hooks);
        model.Supports.clear();
        const fs::path to = Dir / relative;
        SaveModelFile(to.string(), model, extras, hooks);
        return to;
    }
};

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Id and six values per node, per combination, of one block kind of the static text results.
using BlockValues = std::vector<std::map<int, std::vector<double>>>;

inline BlockValues ReadTextBlocks(const fs::path& path, const std::string& literal)
{
    BlockValues blocks;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t at = line.find(literal);
        if (at == std::string::npos)
            continue;
        const int count = std::stoi(line.substr(0, line.find(',')));
        auto& block = blocks.emplace_back();
        for (int i = 0; i < count && std::getline(in, line); ++i) {
            std::stringstream fields(line);
            std::string field;
            std::getline(fields, field, ',');
            const int id = std::stoi(field);
            auto& values = block[id];
            while (std::getline(fields, field, ','))
                values.push_back(std::stod(field));
        }
    }
    return blocks;
}

inline const char* const DisplacementBlock = "[number of nodes for nodal displacements under load combination ";
inline const char* const ReactionBlock = "[number of nodes for support reactions under load combination ";
