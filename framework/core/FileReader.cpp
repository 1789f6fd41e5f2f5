#include "framework/core/FileReader.h"

#include <fstream>
#include <iterator>

namespace {

FileReader& Installed() {
  static FileReader reader;
  return reader;
}

bool ReadPlainly(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  if (!bytes) return true;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

void SetFileReader(FileReader reader) { Installed() = std::move(reader); }

bool ReadShownFile(const std::string& path, std::string* bytes) {
  const FileReader& reader = Installed();
  return reader ? reader(path, bytes) : ReadPlainly(path, bytes);
}
