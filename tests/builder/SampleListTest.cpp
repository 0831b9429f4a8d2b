// The shipped sample agrees with bpost's list: every postcode exists there and
// every locality stands there under that postcode, but for the names listed
// below as the other language's name of a bilingual locality.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "builder/Collation.h"
#include "builder/ListFileBuild.h"
#include "builder/ListFileCheck.h"
#include "data/ListFileFormat.h"
#include "data/ListFileReader.h"
#include "data/MemoryFile.h"
#include "data/SampleList.h"
#include "search/QueryRun.h"
#include "data/Utf8.h"

namespace vexo::builder {
namespace {

// Names in the sample that bpost's French edition writes in the other language.
const std::set<std::pair<std::string, std::string>> kTranslations = {
    {"1000", "Brussel"},
    {"1020", "Laken"},
    {"1030", "Schaarbeek"},
    {"1050", "Elsene"},
    {"1060", "Sint-Gillis"},
    {"1080", "Sint-Jans-Molenbeek"},
    {"1082", "Sint-Agatha-Berchem"},
    {"1150", "Sint-Pieters-Woluwe"},
    {"1160", "Oudergem"},
    {"1170", "Watermaal-Bosvoorde"},
    {"1180", "Ukkel"},
    {"1190", "Vorst"},
    {"1200", "Sint-Lambrechts-Woluwe"},
    {"1210", "Sint-Joost-ten-Node"},
    {"1300", "Waver"},
    {"1400", "Nijvel"},
    {"1420", "Eigenbrakel"},
    {"1500", "Hal"},
    {"1800", "Vilvorde"},
    {"2000", "Anvers"},
    {"2800", "Malines"},
    {"3000", "Louvain"},
    {"3700", "Tongres"},
    {"3800", "Saint-Trond"},
    {"4000", "Luik"},
    {"4500", "Hoei"},
    {"5000", "Namen"},
    {"6600", "Bastenaken"},
    {"6700", "Aarlen"},
    {"7000", "Bergen"},
    {"7500", "Doornik"},
    {"7700", "Moeskroen"},
    {"8000", "Bruges"},
    {"8400", "Ostende"},
    {"8500", "Courtrai"},
    {"8800", "Roulers"},
    {"8900", "Ypres"},
    {"9000", "Gand"},
    {"9100", "Saint-Nicolas"},
    {"9300", "Alost"},
};

std::vector<std::string> Split(const std::string& line, char delimiter) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, delimiter)) fields.push_back(field);
  if (!line.empty() && line.back() == delimiter) fields.emplace_back();
  return fields;
}

// Compared as the list's users see them: case and accents aside.
std::string Plain(const std::string& name) {
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  return ToUtf8(CollationKey(FromUtf8(trimmed).value()));
}

TEST(BuilderSampleList, AgreesWithBpostsList) {
  const char* folder = std::getenv("VEXO_SHARED_DATA");
  const auto realPath = std::filesystem::path(folder ? folder : "") / "zipcodes_num_fr.csv";
  if (folder == nullptr || !std::filesystem::is_regular_file(realPath))
    GTEST_SKIP() << "VEXO_SHARED_DATA holds no zipcodes_num_fr.csv";

  // bpost: postcode -> plain name -> whether it is a sub-municipality.
  std::map<std::string, std::map<std::string, bool>> real;
  std::istringstream realLines(ReadInputFile(realPath.string()));
  for (std::string line; std::getline(realLines, line);) {
    const auto fields = Split(line, ',');
    real[fields.at(0)][Plain(fields.at(1))] = fields.size() > 2 && fields[2] == "Oui";
  }

  std::istringstream sampleLines(ReadInputFile(VEXO_SAMPLE_CSV));
  std::set<std::pair<std::string, std::string>> translationsSeen;
  int localities = 0;
  for (std::string line; std::getline(sampleLines, line);) {
    if (line.empty() || line[0] == '#' || line.rfind("postcode;", 0) == 0) continue;
    const auto fields = Split(line, ';');
    ASSERT_EQ(fields.size(), 3u) << line;
    const std::string& postcode = fields[0];
    const std::string& name = fields[1];
    ++localities;
    ASSERT_TRUE(real.count(postcode)) << "no postcode " << postcode << " at bpost: " << line;
    if (kTranslations.count({postcode, name})) {
      translationsSeen.insert({postcode, name});
      EXPECT_FALSE(real[postcode].count(Plain(name))) << "not a translation: " << line;
      continue;
    }
    const auto it = real[postcode].find(Plain(name));
    ASSERT_NE(it, real[postcode].end()) << name << " does not stand under " << postcode;
    EXPECT_EQ(it->second, !fields[2].empty()) << "sub-municipality or not: " << line;
  }
  EXPECT_EQ(translationsSeen, kTranslations);
  EXPECT_GT(localities, 200);
}

TEST(BuilderSampleList, BuildsSoundWithoutWarnings) {
  const auto result = BuildListFileFromPaths({VEXO_SAMPLE_CSV});
  EXPECT_THAT(result.warnings, ::testing::IsEmpty());
  EXPECT_TRUE(CheckListFile(result.bytes).sound);
}

bool ReaderSaysSample(std::string bytes) {
  ListFileReader reader;
  reader.Open(std::make_unique<MemoryFile>(std::move(bytes)));
  return IsSampleList(reader);
}

std::vector<std::u32string> Rows(const std::string& bytes, std::u32string_view text) {
  ListFileReader reader;
  reader.Open(std::make_unique<MemoryFile>(bytes));
  return RunQuery(text, reader, NumberFormat{}, QueryBatches{}).rows;
}

// The mark tells the shipped sample from every other list, and changes no
// search: the same records are found, in the same order.
TEST(BuilderSampleList, TheMarkSaysSampleAndChangesNoSearch) {
  const std::string plain = BuildListFileFromPaths({VEXO_SAMPLE_CSV}).bytes;
  const std::string marked = BuildListFileFromPaths({VEXO_SAMPLE_CSV}, {.sample = true}).bytes;
  ASSERT_NE(plain, marked);

  const CheckReport plainReport = CheckListFile(plain);
  const CheckReport markedReport = CheckListFile(marked);
  EXPECT_FALSE(plainReport.sample);
  EXPECT_TRUE(markedReport.sample);
  EXPECT_TRUE(markedReport.sound) << (markedReport.problems.empty() ? "" : markedReport.problems[0]);
  EXPECT_EQ(markedReport.records, plainReport.records);
  EXPECT_EQ(markedReport.postcodes, plainReport.postcodes);

  EXPECT_FALSE(ReaderSaysSample(plain));
  EXPECT_TRUE(ReaderSaysSample(marked));
  for (std::u32string_view text : {U"1000", U"4000", U"9000", U"Bru", U"Gent", U"Liege", U"Z"}) {
    const auto rows = Rows(marked, text);
    EXPECT_FALSE(rows.empty()) << ToUtf8(std::u32string(text));
    EXPECT_EQ(rows, Rows(plain, text)) << ToUtf8(std::u32string(text));
  }
}

// Whatever the file holds, the test reads inside its bounds and only a marked
// list counts as the sample.
TEST(BuilderSampleList, NoOtherFileCountsAsTheSample) {
  const std::string marked = BuildListFileFromPaths({VEXO_SAMPLE_CSV}, {.sample = true}).bytes;
  std::string highKey = marked;
  highKey[0] = static_cast<char>(255);  // the section table now reaches past the mark
  const std::string cases[] = {
      "",
      std::string(100, 'A'),
      marked.substr(0, marked.find(format::kSampleMark) + 5),  // cut inside the mark
      highKey,
  };
  for (const std::string& bytes : cases) {
    EXPECT_FALSE(ReaderSaysSample(bytes)) << bytes.size() << " bytes";
    EXPECT_FALSE(CheckListFile(bytes).sample) << bytes.size() << " bytes";
  }
}

}  // namespace
}  // namespace vexo::builder
