// Text from files and arguments is shown, never obeyed: the escaping rule, and
// vexo-query's rows written as they are found.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "PrintedRows.h"
#include "TerminalText.h"
#include "data/VexoError.h"

namespace vexo::tools {
namespace {

TEST(TerminalText, ShowsEveryControlCharacterAsAnEscape) {
  struct Case {
    const char* what;
    std::string in;
    std::string shown;
  };
  const Case cases[] = {
      {"plain ASCII", "1000 BRUSSEL", "1000 BRUSSEL"},
      {"accents, UTF-8", "4000 Li\xC3\xA8ge \xE2\x82\xAC", "4000 Li\xC3\xA8ge \xE2\x82\xAC"},
      {"no-break space just above C1", "A\xC2\xA0" "B", "A\xC2\xA0" "B"},
      {"backslash stays", "C:\\Vexo\\x1b", "C:\\Vexo\\x1b"},
      {"ESC, a clear-screen sequence", "A\x1b[2JB", "A\\x1b[2JB"},
      {"ESC, a window title", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"BEL", "A\aB", "A\\x07B"},
      {"CR", "A\rB", "A\\x0dB"},
      {"LF", "A\nB", "A\\x0aB"},
      {"TAB", "A\tB", "A\\x09B"},
      {"NUL", std::string("A\0B", 3), "A\\x00B"},
      {"DEL", "A\x7f" "B", "A\\x7fB"},
      {"C1 CSI U+009B", "A\xC2\x9B" "2J", "A\\u009b2J"},
      {"C1 U+0080 and U+009F", "\xC2\x80\xC2\x9F", "\\u0080\\u009f"},
      {"a lone CSI byte, not UTF-8", "A\x9B" "2J", "A\\x9b2J"},
      {"Windows-1252 bytes, not UTF-8", "Li\xE8ge", "Li\\xe8ge"},
      {"overlong ESC", "\xC0\x9B", "\\xc0\\x9b"},
      {"a sequence cut short at the end", "A\xE2\x82", "A\\xe2\\x82"},
      {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"four bytes, valid", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleControls(c.in), c.shown) << c.what;
}

TEST(TerminalText, AMessageIsOneLine) {
  EXPECT_EQ(MessageLine("vexo-mklst: in.csv:2: de plaats \"A\nB\""),
            "vexo-mklst: in.csv:2: de plaats \"A\\x0aB\"\n");
}

TEST(PrintedRows, WritesEachRowTheMomentItIsAppended) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    std::ostringstream out;
    PrintedRows rows(out, terminal);
    rows.Clear();
    EXPECT_THROW(rows.Select(0), VexoError);
    rows.Append(U"1000 A\x1b[2J");
    EXPECT_EQ(out.str(), terminal ? "1000 A\\x1b[2J\n" : "1000 A\x1b[2J\n");
    rows.Append(U"1000 \u0081\u00E8");
    EXPECT_EQ(out.str(), terminal ? "1000 A\\x1b[2J\n1000 \\u0081\xC3\xA8\n"
                                  : "1000 A\x1b[2J\n1000 \xC2\x81\xC3\xA8\n");
    EXPECT_EQ(rows.Count(), 2);
    rows.Select(1);
    EXPECT_THROW(rows.Select(2), VexoError);
  }
}

TEST(PrintedRows, CountsLikeTheWindowsListWithoutKeepingRows) {
  std::ostringstream out;
  PrintedRows rows(out, false);
  for (int i = 0; i < 40000; ++i) rows.Append(U"1000 A");
  EXPECT_EQ(rows.Count(), 32767);
  rows.Clear();  // a new search: the count starts again, the written rows stay
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_EQ(out.str().size(), 40000u * 7);
}

}  // namespace
}  // namespace vexo::tools
