#pragma once
// The maker's web and mail addresses, from one build setting (TRELVO_MAKER_SITE, a web
// address). Without it the commands that would open them say so.

#include "framework/core/CString.h"

enum class MakerAddress { UpdatePage, SupportPage, SupportMail };

// The address, or empty when the build set none.
CString MakerAddressOf(MakerAddress which);
// Opens the address through the desktop (a message box when there is none or it cannot be
// opened).
void OpenMakerAddress(MakerAddress which);
