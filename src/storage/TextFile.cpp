/*
 * Passes the text to the atomic writer as raw bytes; what comes back is a failure, so an empty one
 * means success.
 */
#include "storage/TextFile.h"

#include <cstdint>
#include <span>

#include "storage/AtomicFile.h"

namespace fs = std::filesystem;

Result<> WriteTextFile(const fs::path& path, std::string_view shown, std::string_view text) {
  const auto failure =
      WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!failure) return {};
  return Failure{failure->Describe(shown)};
}
