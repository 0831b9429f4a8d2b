#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "text/Catalogue.h"
#include "window/Form1Design.h"
#include "window/UserList.h"

namespace vexo::design {
namespace {

class InitialRowsTest : public ::testing::TestWithParam<DataList> {};

TEST_P(InitialRowsTest, HelpRowsThenANoticeThatFitsTheList) {
  const auto& rows = InitialRows(GetParam());
  const std::u32string help[] = {U"Postnr GEMEENTE Deelgemeente",
                                 U"",
                                 U"[Insert]=minimize, paste postnummer, tab, paste gemeente",
                                 U"",
                                 U"Dbl click = idem",
                                 U""};
  EXPECT_TRUE(std::equal(std::begin(help), std::end(help), rows.begin()));

  const std::u32string version = U"Vexo " + [] {
    std::u32string v;
    for (const char* p = VEXO_VERSION; *p != '\0'; ++p) v.push_back(static_cast<unsigned char>(*p));
    return v;
  }();
  // The notice opens with the name and version, or on the sample with the
  // warning, which then shows in the window's first size.
  const std::u32string opening = GetParam() == DataList::Sample ? U"LET OP:" : version;
  EXPECT_EQ(rows[6].rfind(opening, 0), 0u);
  EXPECT_FALSE(rows.back().empty()) << "the notice ends with text, not a blank row";
  for (size_t i = 6; i < rows.size(); ++i) {
    EXPECT_LE(rows[i].size(), kNoticeRowWidth) << "row " << i + 1 << " is wider than the list";
    if (i > 6 && rows[i].empty()) {
      EXPECT_FALSE(rows[i - 1].empty()) << "two blank rows at " << i;
    }
  }
  const auto mentions = [&](std::u32string_view word) {
    return std::any_of(rows.begin() + 6, rows.end(),
                       [&](const std::u32string& row) { return row.find(word) != row.npos; });
  };
  EXPECT_TRUE(mentions(version + U" - Belgische postnummers"));
  EXPECT_TRUE(mentions(U"MIT-licentie"));
  EXPECT_TRUE(mentions(U"GARANTIE"));
  EXPECT_TRUE(mentions(U"issuetracker"));
  // Only the sample's notice says it is one, and how to load the complete list:
  // where to get it, and both ways into the window.
  EXPECT_EQ(mentions(U"VOORBEELDLIJST"), GetParam() == DataList::Sample);
  EXPECT_EQ(mentions(U"bpost.be"), GetParam() == DataList::Sample);
  EXPECT_EQ(mentions(U"sleep het bestand"), GetParam() == DataList::Sample);
  EXPECT_EQ(mentions(U"Ctrl+O"), GetParam() == DataList::Sample);
}

INSTANTIATE_TEST_SUITE_P(BothLists, InitialRowsTest,
                         ::testing::Values(DataList::Complete, DataList::Sample));

size_t RowsIn(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

size_t WidestRow(const std::vector<std::u32string>& rows) {
  size_t widest = 0;
  for (const std::u32string& row : rows) widest = std::max(widest, row.size());
  return widest;
}

// In every language the rows fill their places exactly, the notice keeps
// within the list's width, the help rows are no wider than the Dutch ones,
// the load's rows keep beside the scroll bar as the Dutch do, and the sample's
// notice sends the reader to bpost's list in the reader's language.
TEST(TranslatedRowsTest, EveryLanguageFitsTheWindow) {
  const auto dutchHelp = InitialRows();
  const size_t helpWidth =
      WidestRow(std::vector<std::u32string>(dutchHelp.begin(), dutchHelp.begin() + kHelpRowCount));
  BuiltUserList loaded;
  loaded.postcodes = 1190;
  loaded.records = 2823;
  loaded.sources = "zipcodes_num_fr.xls";
  const size_t statusWidth =
      std::max(kStatusRowWidth, WidestRow(LoadedRows(loaded, kStatusRowWidth)));
  struct Language {
    text::Language language;
    std::u32string bpostEdition;
  };
  for (const auto& [language, bpostEdition] :
       {Language{text::Language::Dutch, U"zoek \"postcodes\""},
        Language{text::Language::French, U"bpost en français"},
        Language{text::Language::German, U"deutsche Liste von bpost"}}) {
    const text::ScopedLanguage inUse(language);
    SCOPED_TRACE(static_cast<int>(language));
    EXPECT_EQ(RowsIn(text::Text(text::Key::HelpRows)), size_t{kHelpRowCount});
    EXPECT_EQ(RowsIn(text::Text(text::Key::NoticeRows)), kInitialRowCount - kHelpRowCount);
    EXPECT_EQ(RowsIn(text::Text(text::Key::SampleNoticeRows)), kInitialRowCount - kHelpRowCount);
    for (const DataList list : {DataList::Complete, DataList::Sample}) {
      const auto rows = InitialRows(list);
      const std::vector<std::u32string> help(rows.begin(), rows.begin() + kHelpRowCount);
      const std::vector<std::u32string> notice(rows.begin() + kHelpRowCount, rows.end());
      EXPECT_LE(WidestRow(help), helpWidth);
      EXPECT_LE(WidestRow(notice), kNoticeRowWidth);
      EXPECT_FALSE(notice.back().empty());
      const bool pointsToBpost = std::any_of(notice.begin(), notice.end(), [&](const auto& row) {
        return row.find(bpostEdition) != std::u32string::npos;
      });
      EXPECT_EQ(pointsToBpost, list == DataList::Sample);
    }
    EXPECT_LE(WidestRow(LoadedRows(loaded, kStatusRowWidth)), statusWidth);
    EXPECT_LE(WidestRow(LoadingRows({"/tmp/zipcodes_num_fr.xls"}, kStatusRowWidth)), statusWidth);
  }
}

TEST(Twips, PixelsAtTheScreensDensity) {
  EXPECT_DOUBLE_EQ(TwipsPerPixel(96), 15.0);
  EXPECT_DOUBLE_EQ(TwipsPerPixel(144), 10.0);
  EXPECT_DOUBLE_EQ(TwipsPerPixel(0), 15.0) << "no density told: 96 dpi";
  EXPECT_EQ(PixelsForTwips(kMaxOuterWidth, 15.0), 321);  // 4815 / 15
  EXPECT_EQ(PixelsForTwips(22.4, 15.0), 1);
  EXPECT_EQ(PixelsForTwips(22.6, 15.0), 2);
  EXPECT_EQ(PixelsForTwips(-30, 15.0), -2);
  // Whatever arrives, the result is a number a window accepts.
  EXPECT_EQ(PixelsForTwips(1e300, 15.0), 1 << 24);
  EXPECT_EQ(PixelsForTwips(std::numeric_limits<double>::quiet_NaN(), 15.0), 0);
}

// The frame a user drags keeps within the limits in whole pixels, and a limit
// that is a whole number of pixels is that number.
TEST(Twips, SizeLimitsInWholePixelsWithinTheLimits) {
  struct Case {
    double twipsPerPixel;
    int maxWidth;
    int minHeight;
  };
  const Case cases[] = {{15.0, 321, 134}, {10.0, 481, 200}, {12.0, 401, 167}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twipsPerPixel);
    EXPECT_EQ(MaxOuterWidthPixels(c.twipsPerPixel), c.maxWidth);
    EXPECT_EQ(MinOuterHeightPixels(c.twipsPerPixel), c.minHeight);
  }
}

// The file dialog shows each filter with its patterns; bpost's lists come
// first, so the dialog opens with them. Qt takes the patterns from the label's
// parentheses, split at spaces, so a comma there would break the filter.
TEST(ListFileDialog, FiltersAsTheDialogShowsThem) {
  std::vector<std::u32string> labels;
  for (const FileFilter& filter : ListFileFilters()) {
    labels.push_back(FilterLabel(filter));
    EXPECT_EQ(std::u32string_view(filter.patterns).find(U','), std::u32string_view::npos);
  }
  EXPECT_EQ(labels, (std::vector<std::u32string>{U"Postcodelijsten van bpost (*.xls *.xlsx *.csv)",
                                                 U"Alle bestanden (*)"}));
}

}  // namespace
}  // namespace vexo::design
