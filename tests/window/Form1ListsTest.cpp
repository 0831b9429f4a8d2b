// Loading bpost's lists from the window, and going back to the program's list:
// what the user sees, what is asked, what lands on disk, and that a refused or
// failed load changes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "WindowSession.h"
#include "builder/ListFileBuild.h"
#include "data/DataFilePlaces.h"
#include "data/Utf8.h"
#include "support/TempDir.h"
#include "window/Form1.h"
#include "window/Form1Design.h"
#include "window/KeyCodes.h"
#include "window/UserList.h"

namespace vexo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The sample that ships, bpost's French and Dutch editions, and a file that
// is no list at all.
const std::string kSampleCsv = "postcode;locality;municipality\n1000;Brussel;\n9000;Gent;\n";
const std::string kFrench =
    "Code postal,Localit\xC3\xA9,Sous-commune,Commune principale,Province\n"
    "1000,BRUXELLES,Non,BRUXELLES,Bruxelles\n"
    "4000,LI\xC3\x88GE,Non,LI\xC3\x88GE,Li\xC3\xA8ge\n"
    "4000,Glain,Oui,LI\xC3\x88GE,Li\xC3\xA8ge\n"
    "8000,BRUGES,Non,BRUGES,Flandre-Occidentale\n";
const std::string kDutch =
    "Postcode;Plaatsnaam;Deelgemeente;Hoofdgemeente;Provincie\n"
    "1000;BRUSSEL;Nee;BRUSSEL;Brussel\n"
    "4000;LUIK;Nee;LUIK;Luik\n"
    "8000;BRUGGE;Nee;BRUGGE;West-Vlaanderen\n";

std::string Built(const std::string& csv, bool sample = false) {
  return builder::BuildListFile({{"in.csv", csv}}, {.sample = sample}).bytes;
}

std::vector<std::u32string> StartRows(design::DataList list) {
  const auto& rows = design::InitialRows(list);
  return {rows.begin(), rows.end()};
}

// The rows after a load: what was loaded, a blank row, then the start rows.
std::vector<std::u32string> After(std::vector<std::u32string> above, design::DataList list) {
  above.push_back(U"");
  for (const auto& row : StartRows(list)) above.push_back(row);
  return above;
}

// A program folder with its list, and the user's data folder (not made yet).
class Form1Lists : public ::testing::Test {
 protected:
  void Start(const std::string& programList, bool userFolder = true) {
    const std::string program = dir_.Write("Vexo.lst", programList);
    places_ = DataFilePlacesFor(program, userFolder ? UserFolder() : std::string());
    form_ = std::make_unique<Form1>(ops_, places_, NumberFormat{});
    ASSERT_TRUE(form_->Form_Initialize());
    ops_.Show();
  }
  std::string UserFolder() const { return (dir_.Path() / "data" / "vexo").string(); }
  std::string Input(const std::string& name, const std::string& bytes) {
    return inputs_.Write(name, bytes);
  }
  // The window's thread takes up what the loads report, until none runs.
  static void FinishLoads(FakeWindowOps& ops, const Form1& form) {
    while (form.Loading()) ASSERT_TRUE(ops.RunPosted(std::chrono::seconds(30)));
  }
  void FinishLoads() { FinishLoads(ops_, *form_); }
  void Drop(const std::vector<std::string>& files) {
    ops_.DropFiles(files);
    FinishLoads();
  }
  // The rows of an entry, as the list shows them.
  std::vector<std::u32string> Search(const std::u32string& entry) {
    ops_.SetText1Text(U"");
    ops_.Type(entry);
    return ops_.Rows();
  }

  TempDir dir_;
  TempDir inputs_;
  DataFilePlaces places_;
  FakeWindowOps ops_;
  std::unique_ptr<Form1> form_;
};

TEST_F(Form1Lists, CtrlOLoadsTheChosenFilesAndSwitchesAtOnce) {
  Start(Built(kSampleCsv, true));
  EXPECT_EQ(Search(U"4000"), Rows({}));  // the sample lacks it
  ops_.ChooseFiles({Input("zipcodes_num_fr.csv", kFrench), Input("zipcodes_num_nl.csv", kDutch)});
  ops_.SetText1Text(U"");
  ops_.Type(static_cast<char32_t>(keys::kCtrlO));
  FinishLoads();

  EXPECT_EQ(ops_.FileDialogs(), 1);
  EXPECT_THAT(ops_.Messages(), IsEmpty());
  EXPECT_THAT(ops_.Questions(), IsEmpty());  // the sample gives way without a question
  EXPECT_EQ(ops_.Text1Text(), U"");          // Ctrl+O types nothing
  // The window says what it loaded, and the sample's notice is gone.
  EXPECT_EQ(ops_.Rows(), After({U"Geladen: 3 postnummers, 14 records",
                                U"uit zipcodes_num_fr.csv,", U"zipcodes_num_nl.csv"},
                               design::DataList::Complete));
  EXPECT_EQ(Search(U"4000"), Rows({U"4000 Glain", U"4000 LIÈGE", U"4000 LUIK"}));
  EXPECT_EQ(Search(U"Brug"), Rows({U"8000 BRUGES", U"8000 BRUGGE"}));
  // Written beside the program (the test's folder is the user's own), over
  // the sample.
  EXPECT_EQ(form_->DataFilePath(), places_.program);
  EXPECT_EQ(builder::ReadInputFile(places_.program),
            builder::BuildListFile({{"a", kFrench}, {"b", kDutch}}).bytes);
  EXPECT_FALSE(std::filesystem::exists(places_.user));
}

TEST_F(Form1Lists, DroppedFilesLoadTheSameWayAndACancelChangesNothing) {
  Start(Built(kSampleCsv, true));
  const auto before = ops_.Rows();
  ops_.ChooseMenu(&WindowEvents::mnuLoadList_Click);  // cancelled: no files
  EXPECT_EQ(ops_.FileDialogs(), 1);
  EXPECT_EQ(ops_.Rows(), before);
  Drop({});
  EXPECT_EQ(ops_.Rows(), before);

  Drop({Input("fr.csv", kFrench)});
  EXPECT_EQ(ops_.Rows()[0], U"Geladen: 3 postnummers, 8 records");
  EXPECT_EQ(ops_.Rows()[1], U"uit fr.csv");
  EXPECT_EQ(Search(U"4000"), Rows({U"4000 Glain", U"4000 LIÈGE"}));
}

// A file that cannot become a list: one line that names the file, the row and
// what is wrong; the list in use stays, on disk and in the window.
TEST_F(Form1Lists, ABadFileChangesNothingAndSaysWhy) {
  Start(Built(kSampleCsv, true));
  ops_.Type(U"Gen");
  const std::string program = builder::ReadInputFile(places_.program);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bad.csv", "1000,BRUXELLES\n12345,Nergens\n"},
      {"empty.csv", ""},
      {"text.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 truncated"},
  };
  for (const auto& [name, bytes] : cases) {
    Drop({Input(name, bytes)});
    ASSERT_FALSE(ops_.Messages().empty()) << name;
    const std::string message = ToUtf8(ops_.Messages().back());
    EXPECT_EQ(message.rfind("Niet geladen: " + name, 0), 0u) << message;
    EXPECT_THAT(message, HasSubstr("De lijst in gebruik blijft.")) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  EXPECT_THAT(ToUtf8(ops_.Messages()[0]),
              HasSubstr("bad.csv:2: postnummer \"12345\" is geen vier cijfers"));
  Drop({inputs_.Path().string() + "/missing.csv"});
  EXPECT_THAT(ToUtf8(ops_.Messages().back()), HasSubstr("missing.csv: kan niet lezen"));
  Drop({inputs_.WriteLarge("film.xls", uint64_t{300} << 20)});
  EXPECT_THAT(ToUtf8(ops_.Messages().back()),
              HasSubstr("film.xls: 300 MB is te groot voor een postnummerlijst (hoogstens 64 MB). "
                        "De lijst in gebruik blijft."));
  // The start rows again, in place of what the load said it was loading.
  EXPECT_EQ(ops_.Rows(), StartRows(design::DataList::Sample));
  EXPECT_EQ(builder::ReadInputFile(places_.program), program);
  EXPECT_EQ(Search(U"Gen"), Rows({U"9000 GENT"}));
}

// Nothing replaces a complete list with one that has far fewer postcodes
// without asking; the question says why.
TEST_F(Form1Lists, AFarSmallerListThanTheCompleteOneInUseIsLoadedOnlyIfTheUserSaysSo) {
  std::string complete = "Postcode;Plaatsnaam\n";
  for (int postcode = 1000; postcode < 1100; ++postcode)
    complete += std::to_string(postcode) + ";Plaats" + std::to_string(postcode) + "\n";
  Start(Built(complete));
  const std::string small = Input("klein.csv", kFrench);

  ops_.AnswerYesNo(false);
  Drop({small});
  ASSERT_EQ(ops_.Questions().size(), 1u);
  EXPECT_EQ(ToUtf8(ops_.Questions()[0]),
            "klein.csv heeft maar 3 postnummers, de lijst in gebruik 100: dit lijkt niet de "
            "volledige lijst van bpost. Toch deze lijst gebruiken?");
  EXPECT_EQ(builder::ReadInputFile(places_.program), Built(complete));
  EXPECT_EQ(Search(U"1050"), Rows({U"1050 Plaats1050"}));

  ops_.AnswerYesNo(true);
  Drop({small});
  EXPECT_EQ(ops_.Questions().size(), 2u);
  EXPECT_EQ(Search(U"4000"), Rows({U"4000 Glain", U"4000 LIÈGE"}));

  // A list about as large as the one in use is no question.
  Drop({Input("nl.csv", kDutch)});
  EXPECT_EQ(ops_.Questions().size(), 2u);
}

// Where the program's folder is not the user's (installed for everyone), the
// list goes to the user's data folder, is used before the program's from then
// on, and the menu offers to go back.
TEST_F(Form1Lists, AListInTheUsersFolderComesFirstAndTheMenuGoesBack) {
  Start(Built(kSampleCsv, true));
  EXPECT_FALSE(ops_.ProgramListOffered());
  // The user's list as a load in an installed Vexo leaves it.
  std::filesystem::create_directories(UserFolder());
  dir_.Write("data/vexo/Vexo.lst", Built(kFrench));
  places_ = DataFilePlacesFor(places_.program, UserFolder());
  FakeWindowOps ops;
  Form1 form(ops, places_, NumberFormat{});
  ASSERT_TRUE(form.Form_Initialize());
  ops.Show();
  EXPECT_EQ(form.DataFilePath(), places_.user);
  EXPECT_TRUE(ops.ProgramListOffered());
  EXPECT_EQ(ops.Rows(), StartRows(design::DataList::Complete));

  // A new load replaces the user's list, not the program's.
  ops.DropFiles({Input("nl.csv", kDutch)});
  FinishLoads(ops, form);
  EXPECT_EQ(builder::ReadInputFile(places_.user), Built(kDutch));
  EXPECT_EQ(builder::ReadInputFile(places_.program), Built(kSampleCsv, true));

  ops.AnswerYesNo(false);
  ops.ChooseMenu(&WindowEvents::mnuProgramList_Click);
  ASSERT_EQ(ops.Questions().size(), 1u);
  EXPECT_THAT(ToUtf8(ops.Questions()[0]), HasSubstr("(2 postnummers, een voorbeeldlijst)?"));
  EXPECT_TRUE(std::filesystem::exists(places_.user));

  ops.AnswerYesNo(true);
  ops.ChooseMenu(&WindowEvents::mnuProgramList_Click);
  EXPECT_FALSE(std::filesystem::exists(places_.user));
  EXPECT_EQ(form.DataFilePath(), places_.program);
  EXPECT_FALSE(ops.ProgramListOffered());
  EXPECT_EQ(ops.Rows(), After({U"Weer de lijst van het programma in gebruik."},
                              design::DataList::Sample));
}

TEST_F(Form1Lists, ASwitchEndsTheScanOfTheListBefore) {
  std::string many = "Postcode;Plaatsnaam\n";
  for (int i = 0; i < 60; ++i) many += "9000;Gent" + std::to_string(100 + i) + "\n";
  Start(Built(many));
  ops_.Type(U"Gent");
  ASSERT_NE(form_->State().PendingLen, 0);
  Drop({Input("more.csv", many + "9100;Sint-Niklaas\n")});
  EXPECT_EQ(form_->State().PendingLen, 0);
  const auto rows = ops_.Rows();
  ops_.Scroll();
  EXPECT_EQ(ops_.Rows(), rows);  // nothing of the old scan is appended
}

// A load runs away from the window's thread: the window says what it loads,
// looks up in the list in use meanwhile, and switches only once the new list
// is complete, looking the user's entry up again in it.
TEST_F(Form1Lists, TheWindowLooksUpWhileAListLoadsAndSwitchesWhenItIsComplete) {
  Start(Built(kSampleCsv, true));
  ops_.DropFiles({Input("zipcodes_num_fr.csv", kFrench)});
  EXPECT_TRUE(form_->Loading());
  EXPECT_EQ(ops_.Rows(), After({U"Bezig met laden...", U"uit zipcodes_num_fr.csv"},
                               design::DataList::Sample));
  // Until the window's thread takes the outcome up, the list in use answers.
  EXPECT_EQ(Search(U"Bru"), Rows({U"1000 BRUSSEL"}));
  FinishLoads();
  EXPECT_EQ(ops_.Rows(), Rows({U"8000 BRUGES", U"1000 BRUXELLES"}));
  EXPECT_EQ(ops_.Text1Text(), U"Bru");
  EXPECT_THAT(ops_.Messages(), IsEmpty());
}

// Files asked for during a load wait for it; of several such requests the
// latest goes next, and the list is the one built last.
TEST_F(Form1Lists, LoadsRunOneAtATimeAndTheLatestRequestGoesNext) {
  Start(Built(kSampleCsv, true));
  ops_.DropFiles({Input("fr.csv", kFrench)});
  ops_.DropFiles({Input("sample.csv", kSampleCsv)});
  ops_.DropFiles({Input("nl.csv", kDutch)});
  FinishLoads();
  EXPECT_THAT(ops_.Messages(), IsEmpty());
  EXPECT_THAT(ops_.Questions(), IsEmpty());
  EXPECT_EQ(ops_.Rows()[1], U"uit nl.csv");
  EXPECT_EQ(builder::ReadInputFile(places_.program), Built(kDutch));
  EXPECT_EQ(Search(U"Luik"), Rows({U"4000 LUIK"}));
}

// Vexo closed while a large list loads: the load stops, and the list in use
// is whole on disk, the one before or the new one, never a part.
TEST_F(Form1Lists, ClosingDuringALoadLeavesAWholeList) {
  Start(Built(kSampleCsv, true));
  std::string large = "Postcode;Plaatsnaam\n";
  for (int row = 0; row < 400000; ++row)
    large += std::to_string(1000 + row % 9000) + ";Plaats" + std::to_string(row % 20000) + "\n";
  const std::string before = builder::ReadInputFile(places_.program);
  ops_.DropFiles({Input("groot.csv", large)});
  form_.reset();
  const std::string after = builder::ReadInputFile(places_.program);
  if (after != before) {
    const auto figures = FiguresOf(places_.program);
    ASSERT_TRUE(figures.has_value());
    EXPECT_EQ(figures->postcodes, 9000);
  }
  EXPECT_THAT(ops_.Messages(), IsEmpty());
}

// A list that cannot be written where it goes leaves everything as it was.
TEST_F(Form1Lists, AListThatCannotBeWrittenChangesNothing) {
  Start(Built(kSampleCsv, true), /*userFolder=*/false);
  // A folder where the new list should go: it can never be replaced by a file.
  const std::filesystem::path program = places_.program;
  std::filesystem::rename(program, dir_.Path() / "old.lst");
  std::filesystem::create_directory(program);
  Drop({Input("fr.csv", kFrench)});
  ASSERT_EQ(ops_.Messages().size(), 1u);
  EXPECT_THAT(ToUtf8(ops_.Messages()[0]), HasSubstr("Niet geladen: "));
  EXPECT_THAT(ToUtf8(ops_.Messages()[0]), HasSubstr("De lijst in gebruik blijft."));
  EXPECT_EQ(Search(U"Gent"), Rows({U"9000 GENT"}));
}

}  // namespace
}  // namespace vexo::test
