#pragma once
// Captured images of a model view: JPEG files named "<model base path>_<n>.jpg", n = 0 to 99.
#include <string>

// The smallest n in 0 to 99 for which "<base>_<n>.jpg" does not exist, or -1 when all do.
// A name that exists but cannot be read still counts as taken, so no file is overwritten.
int FirstFreeImageNumber(const std::string& basePath);

// The suffix that follows the base path in a capture's name: "_<n>.jpg".
std::string ImageSuffix(int number);
