#pragma once
#include <string>

#include "console/TextScreen.h"

// Screen row, 1-based as on the screen, trailing blanks removed.
inline std::string ScreenRow(const TextScreen& screen, int row) {
  std::string s = screen.RowText(row - 1);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
