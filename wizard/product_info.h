#pragma once
// The product's name, version and maker, and where users reach the maker. The addresses
// are placeholders under the reserved .example domain until the real ones are settled.
#include "morvane_version.h"

inline constexpr char kProductName[] = "Morvane";
// the root CMakeLists.txt's project(VERSION), the only place the number is written
inline constexpr char kProductVersion[] = MORVANE_VERSION;
inline constexpr char kMakerName[] = "Zembrin";
inline constexpr char kCopyrightNotice[] = "Copyright (C) 2026";
inline constexpr char kMakerWebAddress[] = "https://www.zembrin.example/morvane/";
inline constexpr char kSupportEmail[] = "support@zembrin.example";
