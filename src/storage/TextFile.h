#pragma once
#include <filesystem>
#include <string_view>

#include "base/Result.h"

// Writes text whole or not at all (a temporary file beside path renamed over
// it); the reason names the file as shown ("cannot write X (...)", "X is
// being saved by another ClassPlan; try again").
Result<> WriteTextFile(const std::filesystem::path& path, std::string_view shown, std::string_view text);
