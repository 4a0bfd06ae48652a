// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Loads the toolkit's own Chinese texts (standard buttons such as 确定, and
// its dialogs) for the whole program, whatever the desktop's language, since
// the program's own texts are Chinese. False when they are not installed.
bool InstallToolkitTexts();
