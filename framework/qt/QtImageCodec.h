#pragma once
// Picture files for CImage read with Qt's image readers (PNG, JPEG, BMP and what else the
// installed plug-ins know).

namespace fwqt {

// Installs the codec once for the process; the Qt window and print backends call it.
void InstallQtImageCodec();

}  // namespace fwqt
