// The four result file readers, against the example frame's model. The first byte picks the
// reader; the rest is the file.
#include "document/ResultFiles.h"
#include "fuzz/FuzzScratch.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

struct Base {
    CpqStruct model;
    double version = 0;
    Base()
    {
        std::ifstream in(TRELVO_SOURCE_DIR "/examples/frame3d.trv");
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        version = ReadModelFile(in, model, extras, hooks).Version;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Base base;
    if (size < 1)
        return 0;
    using Reader = bool (*)(CpqStruct&, const std::string&, double, std::string*);
    static const Reader readers[] = {ReadStaticResults, ReadFrequencyResults, ReadConcreteResults, ReadSteelResults};
    const std::string path = fuzz::WriteInput("model.result", data + 1, size - 1);
    CpqStruct model;
    model.copy_input(base.model);
    std::string error;
    readers[data[0] % 4](model, path, base.version, &error);
    return 0;
}
