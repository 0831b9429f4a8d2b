#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BuiltList.h"
#include "builder/ListFileBuild.h"
#include "builder/ListFileCheck.h"
#include "data/InputLimits.h"
#include "data/ListFileFormat.h"

namespace vexo::builder {
namespace {

using test::BuiltList;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

BuildResult Build(const std::vector<InputFile>& inputs) {
  return BuildListFile(inputs);
}
BuildResult Build(const std::string& name, const std::string& bytes) {
  return BuildListFile({{name, bytes}});
}

// bpost's French edition as it is published: comma-separated, no header,
// main municipalities in capitals.
const std::string kFrench =
    "1000,BRUXELLES,Non,Bruxelles (19 communes)\n"
    "1020,Laeken,Oui,Bruxelles (19 communes)\n"
    "2970,'S Gravenwezel,Oui,Anvers\n"
    "2970,SCHILDE,Non,Anvers\n"
    "4000,Rocourt,Oui,Li\xC3\xA8ge\n"
    "4000,LI\xC3\x88GE,Non,Li\xC3\xA8ge\n"
    "4000,Glain,Oui,Li\xC3\xA8ge\n"
    "7190,\xC3\x89"
    "CAUSSINNES,Non,Hainaut\n"
    "7190,Marche-lez-Ecaussinnes,Oui,Hainaut\n";

TEST(BuilderBuild, FilesEveryLocalityByPostcodeAndByName) {
  BuiltList list(Build("fr.csv", kFrench).bytes);
  // By postcode: that postcode's localities, in name order ignoring case.
  EXPECT_THAT(list.Search("4000"), ElementsAre("4000 Glain", "4000 LIÈGE", "4000 Rocourt"));
  EXPECT_THAT(list.Search("2970"), ElementsAre("2970 'S Gravenwezel", "2970 SCHILDE"));
  EXPECT_THAT(list.Search("1020"), ElementsAre("1020 Laeken"));
  EXPECT_THAT(list.Search("1001"), ElementsAre());  // rejected: no such postcode
  EXPECT_THAT(list.Search("9999"), ElementsAre());
  // By name: an accented capital files under its plain letter.
  EXPECT_THAT(list.Search("E"), ElementsAre("7190 ÉCAUSSINNES"));
  EXPECT_THAT(list.Search("eca"), ElementsAre("7190 ÉCAUSSINNES"));
  EXPECT_THAT(list.Search("Li"), ElementsAre("4000 LIÈGE"));
  EXPECT_THAT(list.Search("M"), ElementsAre("7190 Marche-lez-Ecaussinnes"));
  // A name that starts with an apostrophe files from its first letter on.
  EXPECT_THAT(list.Search("S"), ElementsAre("2970 S Gravenwezel", "2970 SCHILDE"));
  EXPECT_THAT(list.Search("'S"), ElementsAre());
}

TEST(BuilderBuild, KeyTableMarksMissingPostcodesAndUsesKeysFrom91) {
  const std::string bytes = Build("fr.csv", kFrench).bytes;
  for (int postcode = format::kFirstPostcode; postcode <= format::kLastPostcode; ++postcode) {
    const auto key = static_cast<uint8_t>(bytes[static_cast<size_t>(postcode - 1000)]);
    const bool exists = postcode == 1000 || postcode == 1020 || postcode == 2970 ||
                        postcode == 4000 || postcode == 7190;
    if (exists)
      EXPECT_GE(key, 91) << postcode;
    else
      ASSERT_EQ(key, format::kNoSuchPostcode) << postcode;
  }
}

TEST(BuilderBuild, SortsNamesIgnoringCaseAndAccentsThenByPostcode) {
  BuiltList list(Build("in.csv",
                       "postcode;locality;municipality\n"
                       "5000;Émines;\n"
                       "4000;Ecluse;x\n"
                       "3000;ELSENE;\n"
                       "2000;Ecluse;y\n"
                       "6000;Eben-Emael;\n"
                       "6001;Eben Emael;z\n")
                     .bytes);
  EXPECT_THAT(list.Search("e"), ElementsAre("6001 Eben Emael", "6000 EBEN-EMAEL", "2000 Ecluse",
                                            "4000 Ecluse", "3000 ELSENE", "5000 ÉMINES"));
}

TEST(BuilderBuild, MergesEditionsWithoutDuplicatesWhateverTheirOrder) {
  const InputFile french{"fr.csv", "1000,BRUXELLES,Non,Bruxelles\n1020,LAEKEN,Non,Bruxelles\n"};
  // The Dutch edition: semicolons, a header row, Windows-1252.
  const InputFile dutch{"nl.csv",
                        "Postcode;Plaatsnaam;Deelgemeente;Hoofdgemeente;Provincie\n"
                        "1000;BRUSSEL;Nee;Brussel;Brussel\n"
                        "1020;Laeken;Ja;Brussel;Brussel\n"
                        "1020;Laken;Ja;Brussel;Brussel\n"
                        "1000;  Bruxelles ;Ja;Brussel;Brussel\n"
                        ";;;;\n"
                        " ; ;\n"
                        "4000;Li\xE8ge;Ja;Li\xE8ge;Li\xE8ge\n"};
  const std::string bytes = Build({french, dutch}).bytes;
  EXPECT_EQ(bytes, Build({dutch, french}).bytes);
  BuiltList list(bytes);
  EXPECT_THAT(list.Search("1000"), ElementsAre("1000 BRUSSEL", "1000 BRUXELLES"));
  EXPECT_THAT(list.Search("1020"), ElementsAre("1020 LAEKEN", "1020 Laken"));
  EXPECT_THAT(list.Search("Lae"), ElementsAre("1020 LAEKEN"));
  EXPECT_THAT(list.Search("4000"), ElementsAre("4000 Liège"));
}

TEST(BuilderBuild, RecognisesTheHeaderRowInEachLanguage) {
  struct HeaderCase {
    const char* what;
    std::string head;  // the rows before "1000,BRUXELLES"
  };
  const std::vector<HeaderCase> cases = {
      {"none", ""},
      {"Dutch", "Postcode,Plaatsnaam,Deelgemeente,Hoofdgemeente,Provincie\n"},
      {"French, accents and case aside", "CODE POSTAL,Localit\xC3\xA9,Sous-commune\n"},
      {"German", "PLZ,Ortschaft,Teilgemeinde\n"},
      {"words we do not know", "Nummer,Stad\n"},
      {"title rows above a known header",
       "Liste des codes postaux\n(bpost, 2025)\n,,\nCode postal,Localit\xC3\xA9\n"},
  };
  for (const auto& c : cases) {
    BuiltList list(Build("in.csv", c.head + "1000,BRUXELLES\n1020,Laeken\n").bytes);
    EXPECT_THAT(list.Search("1000"), ElementsAre("1000 BRUXELLES")) << c.what;
    EXPECT_THAT(list.Search("1020"), ElementsAre("1020 Laeken")) << c.what;
  }
  // A header only counts before the data: once a postcode line came, the
  // rest is data, and a title row above an unknown header is reported.
  for (const auto& [input, message] : std::vector<std::pair<std::string, std::string>>{
           {"1000,BRUXELLES\nCode postal,Localit\xC3\xA9\n",
            "in.csv:2: postnummer \"Code postal\" is geen vier cijfers"},
           {"Liste\nNummer,Stad\n1000,BRUXELLES\n",
            "in.csv:2: postnummer \"Nummer\" is geen vier cijfers"}}) {
    try {
      Build("in.csv", input);
      ADD_FAILURE() << "no error for: " << input;
    } catch (const BuildError& error) {
      EXPECT_THAT(error.what(), HasSubstr(message)) << input;
    }
  }
}

TEST(BuilderBuild, ReadsTheProjectListWithMainMunicipalitiesInCapitals) {
  const std::string csv =
      "\xEF\xBB\xBF# A sample, written by hand\r\n"
      "postcode;locality;municipality\r\n"
      "1000;Brussel;\r\n"
      "1020;Laken;Brussel\r\n"
      "4000;Li\xC3\xA8ge;Li\xC3\xA8ge\r\n"
      "3700;'s Herenelderen;Tongeren\r\n"
      "\"3000\";\"Leuven\"\r\n";
  BuiltList list(Build("sample.csv", csv).bytes);
  EXPECT_THAT(list.Search("1000"), ElementsAre("1000 BRUSSEL"));
  EXPECT_THAT(list.Search("1020"), ElementsAre("1020 Laken"));
  EXPECT_THAT(list.Search("4000"), ElementsAre("4000 LIÈGE"));
  EXPECT_THAT(list.Search("3000"), ElementsAre("3000 LEUVEN"));
  EXPECT_THAT(list.Search("3700"), ElementsAre("3700 's Herenelderen"));
  EXPECT_THAT(list.Search("s h"), ElementsAre("3700 s Herenelderen"));
}

TEST(BuilderBuild, KeepsNotableLinesWithAWarning) {
  const std::string longName =
      "Assembl\xC3\xA9"
      "e R\xC3\xA9unie de la Commission Communautaire";
  const auto result = Build("fr.csv", "1005," + longName +
                                          ",,\n"
                                          "0612,Saint-Nicolas,,\n"
                                          "1100,123,,\n");
  ASSERT_EQ(result.warnings.size(), 3u);
  EXPECT_THAT(result.warnings[0], HasSubstr("fr.csv:1: "));
  EXPECT_THAT(result.warnings[0], HasSubstr("alleen de eerste 48"));
  EXPECT_THAT(result.warnings[1], HasSubstr("fr.csv:2: postnummer 0612 ligt onder 1000"));
  EXPECT_THAT(result.warnings[2], HasSubstr("fr.csv:3: \"123\" bevat geen letter"));

  BuiltList list(result.bytes);
  const std::string shown = "1005 Assemblée Réunie de la Commission Communaut";
  EXPECT_THAT(list.Search("1005"), ElementsAre(shown));
  EXPECT_THAT(list.Search("Assemblée Réunie"), ElementsAre(shown));
  EXPECT_THAT(list.Search("Saint"), ElementsAre("0612 Saint-Nicolas"));
  EXPECT_THAT(list.Search("1100"), ElementsAre("1100 123"));
  EXPECT_TRUE(CheckListFile(result.bytes).sound);
}

TEST(BuilderBuild, RefusesBadLinesNamingFileAndLine) {
  const std::string name250(250, 'x');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1000,BRUXELLES\n12345,Somewhere\n", "in.csv:2: postnummer \"12345\" is geen vier cijfers"},
      {"1000,BRUXELLES\nABCD,Somewhere\n", "in.csv:2: postnummer \"ABCD\" is geen vier cijfers"},
      {"1000,BRUXELLES\n,Somewhere\n", "in.csv:2: postnummer \"\" is geen vier cijfers"},
      {"1OOO,BRUXELLES\n", "in.csv:1: postnummer \"1OOO\" is geen vier cijfers"},  // not a header
      {"612,Saint-Nicolas\n", "in.csv:1: postnummer \"612\" is geen vier cijfers"},
      {"1000,BRUXELLES\n1\xD9\xA0"
       "00,Somewhere\n",
       "in.csv:2: postnummer"},  // Arabic digit
      {"1000,  \n", "in.csv:1: de plaats is leeg"},
      {"1000\n", "in.csv:1: een postnummer en een plaats verwacht"},
      {"1000,Wroc\xC5\x82"
       "aw\n",
       "in.csv:1: de plaats \"Wrocław\" bevat \"ł\" (U+0142), "
       "dat Windows-1252 niet kan opslaan"},
      {"1000,Bru\x01xelles\n",
       "in.csv:1: de plaats \"Bru\x01xelles\" bevat een "
       "stuurteken (U+0001)"},
      {"1000,Bru\xC2\x81xelles\n", "stuurteken (U+0081)"},
      {"1000,x\n1000," + name250 + "y\n",
       "in.csv:2: het record van \"" + name250 +
           "y\" is 256 bytes lang; een record bevat hoogstens 255"},
      {"1000,x\n1000,\"BRUXELLES\n",
       "in.csv:2: een veld tussen aanhalingstekens wordt nooit gesloten"},
      {"postcode;locality;municipality\n1000;A;B;C\n",
       "in.csv:2: postcode;locality;municipality verwacht (postnummer, plaats, gemeente), "
       "maar 4 kolommen gevonden"},
      {"postcode;locality;municipality\n", "in.csv: geen postnummerregels gevonden"},
      {"", "in.csv: geen postnummerregels gevonden"},
      {"0999,'-\n", "in.csv:1: \"'-\" bevat geen letter en het postnummer 0999 ligt onder 1000"},
      {"1000,x\n1000," + std::string(2000, ' ') + "Gent\n",
       "in.csv:2: het veld in kolom 2 heeft meer dan 1024 tekens"},
      {"1000,x\n" + std::string(5000, '1') + ",Gent\n",
       "in.csv:2: het veld in kolom 1 heeft meer dan 1024 tekens"},
  };
  for (const auto& [input, message] : cases) {
    try {
      Build("in.csv", input);
      ADD_FAILURE() << "no error for: " << input;
    } catch (const BuildError& error) {
      EXPECT_THAT(error.what(), HasSubstr(message)) << input;
    }
  }
  // The longest record that fits.
  EXPECT_NO_THROW(Build("in.csv", "1000," + name250 + "\n"));
}

// What a build holds grows with the list's own localities, never with the
// rows a file repeats; a list with more localities than any postcode list has
// is refused, and a flood of warnings is counted rather than kept.
TEST(BuilderBuild, HoldsAtMostTheLocalitiesOfAPostcodeList) {
  const auto rows = [](size_t count) {
    std::string csv;
    for (size_t i = 0; i < count; ++i)
      csv += std::to_string(1000 + i % 9000) + ",Plaats" + std::to_string(i) + "\n";
    return csv;
  };
  EXPECT_EQ(CheckListFile(Build("full.csv", rows(limits::kMaxLocalities)).bytes).records,
            static_cast<int>(2 * limits::kMaxLocalities));
  try {
    Build("more.csv", rows(limits::kMaxLocalities + 1));
    ADD_FAILURE() << "no error";
  } catch (const BuildError& error) {
    EXPECT_STREQ(error.what(),
                 "more.csv: meer dan 30.000 verschillende plaatsen; zoveel heeft geen "
                 "postnummerlijst (die van bpost ongeveer 2.800)");
  }
  // The same localities again and again are one each.
  std::string repeated;
  for (size_t i = 0; i < 2 * limits::kMaxLocalities; ++i)
    repeated += i % 2 == 0 ? "1000,BRUSSEL\n" : "1000,Brussel\n";
  EXPECT_EQ(CheckListFile(Build("repeated.csv", repeated).bytes).records, 2);

  std::string unshown;
  for (int i = 0; i < 150; ++i) unshown += "1" + std::to_string(100 + i) + ",123\n";
  const auto result = Build("numbers.csv", unshown);
  ASSERT_EQ(result.warnings.size(), limits::kMaxWarnings + 1);
  EXPECT_THAT(result.warnings[limits::kMaxWarnings - 1], HasSubstr("numbers.csv:100: "));
  EXPECT_EQ(result.warnings.back(), "nog 50 waarschuwingen zoals deze, niet getoond");
}

TEST(BuilderBuild, KeepsPostcodeSectionsSmallForAnySizeOfList) {
  // Three localities for every postcode: far too many records for 40 per
  // section in the keys up to 255, so sections grow, yet all stay findable.
  std::string csv;
  for (int postcode = 1000; postcode <= 9999; ++postcode)
    for (const char* name : {"Alpha", "Beta", "Gamma"})
      csv += std::to_string(postcode) + "," + name + std::to_string(postcode) + ",Oui,x\n";
  const auto result = Build("big.csv", csv);
  const auto report = CheckListFile(result.bytes);
  EXPECT_TRUE(report.sound);
  EXPECT_EQ(report.postcodes, 9000);
  EXPECT_LE(report.largestPostcodeSectionRecords, 27000 / 165 + 3 * 20);

  BuiltList list(result.bytes);
  for (int postcode = 1000; postcode <= 9999; postcode += 7) {
    const std::string p = std::to_string(postcode);
    ASSERT_THAT(list.Search(p), ElementsAre(p + " Alpha" + p, p + " Beta" + p, p + " Gamma" + p));
  }

  // A list of ordinary size keeps to a few dozen records per postcode section.
  std::string small;
  for (int postcode = 1000; postcode < 2000; ++postcode)
    for (int i = 0; i < postcode % 5; ++i)
      small += std::to_string(postcode) + ",Name" + std::to_string(i) + "\n";
  EXPECT_LE(CheckListFile(Build("small.csv", small).bytes).largestPostcodeSectionRecords, 40);
}

}  // namespace
}  // namespace vexo::builder
