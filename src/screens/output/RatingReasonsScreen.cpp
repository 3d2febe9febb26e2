/*
 * Shows lines a page at a time, with the title repeated on each page, until the last page is
 * acknowledged or Esc ends it early.
 */
#include "screens/output/RatingReasonsScreen.h"

#include <algorithm>

#include "console/Helpers.h"
#include "console/Keys.h"

void ShowRatingReasons(Console& con, const std::string& title, const std::vector<std::string>& lines) {
  const int rows = con.Screen().Rows();
  // The title, the blank line and the status line take three rows, so a 25-row screen shows 22
  // lines.
  const std::size_t perPage = static_cast<std::size_t>(std::max(1, rows - 3));
  // Testing start == 0 gives an empty list one page too.
  for (std::size_t start = 0; start < lines.size() || start == 0; start += perPage) {
    con.ClearWindow();
    con.WriteLine(title);
    con.WriteLine();
    for (std::size_t i = start; i < lines.size() && i < start + perPage; ++i) con.WriteLine(lines[i]);
    const bool more = start + perPage < lines.size();
    ShowStatusLine(con, more ? "Press any key for more reasons. [ESC] to end." : "PRESS A KEY TO CONTINUE");
    const BiosKey key = ReadBiosKey(con);
    ClearStatusLine(con);
    if (!more || key.Char == Key::Esc.Char) return;
  }
}
