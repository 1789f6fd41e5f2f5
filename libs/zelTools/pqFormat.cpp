#include "libs/zelTools/pqFormat.h"

#include "libs/zelFEM/solver/FeFormat.h"

std::string pqFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = pqFormatV(format, args);
    va_end(args);
    return text;
}

std::string pqFormatV(const char* format, va_list args)
{
    // The finite-element core's formatter: the same numbers, with the dot, in every locale.
    return FeFormatV(format, args);
}
