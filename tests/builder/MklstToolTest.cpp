// vexo-mklst as users run it: exit status, messages, and what it leaves on disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "builder/ListFileBuild.h"
#include "support/TempDir.h"

namespace vexo::builder {
namespace {

using test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs vexo-mklst in `dir` with the given arguments (no shell quoting needed).
ToolRun Mklst(const std::filesystem::path& dir, const std::string& args) {
  TempDir capture;
  const auto out = capture.Path() / "out.txt";
  const auto err = capture.Path() / "err.txt";
  const std::string command = "cd '" + dir.string() + "' && '" VEXO_MKLST "' " + args + " >'" +
                              out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadInputFile(out.string());
  run.err = ReadInputFile(err.string());
  return run;
}

std::set<std::string> Entries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

struct BadBuild {
  const char* what;
  std::map<std::string, std::string> files;
  std::string args;
  int status;
  std::string message;
};

TEST(BuilderMklstTool, BadInputWritesNothingAndSaysWhy) {
  const std::vector<BadBuild> cases = {
      {"postcode of five digits",
       {{"in.csv", "1000,BRUXELLES\n12345,X\n"}},
       "-o out.lst in.csv",
       1,
       "in.csv:2: postcode \"12345\" is not four digits"},
      {"character outside Windows-1252",
       {{"in.csv",
         "1000,Wroc\xC5\x82"
         "aw\n"}},
       "in.csv",
       1,
       "in.csv:1: the locality \"Wrocław\" holds \"ł\""},
      {"record over 255 bytes",
       {{"in.csv", "1000," + std::string(251, 'x') + "\n"}},
       "in.csv",
       1,
       "in.csv:1: the record of"},
      {"bad second input",
       {{"a.csv", "1000,A\n"}, {"b.csv", "2000,B\n20x0,C\n"}},
       "-o out.lst a.csv b.csv",
       1,
       "b.csv:2: postcode \"20x0\""},
      {"missing input",
       {{"a.csv", "1000,A\n"}},
       "-o out.lst a.csv absent.csv",
       2,
       "absent.csv: cannot read: No such file or directory"},
      {"directory as input",
       {{"a.csv", "1000,A\n"}},
       "-o out.lst a.csv .",
       2,
       ".: cannot read: not an ordinary file"},
      {"output folder missing",
       {{"a.csv", "1000,A\n"}},
       "-o nowhere/out.lst a.csv",
       2,
       "nowhere/out.lst: kan geen tijdelijk bestand maken"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
    const auto before = Entries(dir.Path());
    const ToolRun run = Mklst(dir.Path(), c.args);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.what;
    EXPECT_EQ(Entries(dir.Path()), before) << c.what;  // no output, no temporary file
  }
}

TEST(BuilderMklstTool, AFailedBuildKeepsTheOldFile) {
  TempDir dir;
  dir.Write("old.lst", "the old data file");
  dir.Write("bad.csv", "1000,A\n1000,\"B\n");
  std::filesystem::create_directory(dir.Path() / "folder.lst");
  const auto before = Entries(dir.Path());

  EXPECT_EQ(Mklst(dir.Path(), "-o old.lst bad.csv").status, 1);
  EXPECT_EQ(ReadInputFile((dir.Path() / "old.lst").string()), "the old data file");
  // A target that cannot be replaced (a directory) leaves no temporary file.
  dir.Write("good.csv", "1000,A\n");
  const ToolRun run = Mklst(dir.Path(), "-o folder.lst good.csv");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("folder.lst: kan niet vervangen"));
  auto expected = before;
  expected.insert("good.csv");
  EXPECT_EQ(Entries(dir.Path()), expected);
}

TEST(BuilderMklstTool, BuildsReadableFilesAndChecksThem) {
  TempDir dir;
  const std::string fr = "1000,BRUXELLES,Non,Bruxelles\n0612,Saint-Nicolas,,\n";
  const std::string nl = "Postcode;Plaatsnaam\n1000;BRUSSEL\n";
  dir.Write("fr.csv", fr);
  dir.Write("nl.csv", nl);
  dir.Write("Vexo.lst", "an older file, replaced");

  const ToolRun build = Mklst(dir.Path(), "fr.csv nl.csv");  // -o Vexo.lst by default
  EXPECT_EQ(build.status, 0) << build.err;
  EXPECT_THAT(build.err, HasSubstr("waarschuwing: fr.csv:2: postcode 0612 is below 1000"));
  const auto path = dir.Path() / "Vexo.lst";
  EXPECT_EQ(ReadInputFile(path.string()), BuildListFile({{"fr.csv", fr}, {"nl.csv", nl}}).bytes);

  // As readable as any file the user creates, not private like a temporary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

  const ToolRun check = Mklst(dir.Path(), "--check Vexo.lst");
  EXPECT_EQ(check.status, 0);
  EXPECT_THAT(check.out, HasSubstr("Vexo.lst: 5 records in 27 secties; grootste sectie 'B' met "
                                   "2 records, grootste postnummersectie 91 met 2 records; "
                                   "1 postnummers"));
  EXPECT_THAT(check.out, HasSubstr("Vexo.lst: in orde"));
}

TEST(BuilderMklstTool, CheckReportsProblemsAndUsageErrors) {
  TempDir dir;
  dir.Write("in.csv", "1000,BRUXELLES\n");
  ASSERT_EQ(Mklst(dir.Path(), "-o good.lst in.csv").status, 0);
  std::string broken = ReadInputFile((dir.Path() / "good.lst").string());
  broken.pop_back();  // the last section loses its closing 0 byte
  dir.Write("broken.lst", broken);

  const ToolRun check = Mklst(dir.Path(), "--check broken.lst");
  EXPECT_EQ(check.status, 1);
  EXPECT_THAT(check.out, HasSubstr("broken.lst: section 91 (from position"));
  EXPECT_THAT(check.out, HasSubstr("broken.lst: 1 probleem"));

  // Any bytes at all: every key byte below 65 and every letter section outside
  // the file, far more problems than are shown.
  dir.Write("noise.lst", std::string(20000, '\x01'));
  const ToolRun noise = Mklst(dir.Path(), "--check noise.lst");
  EXPECT_EQ(noise.status, 1);
  EXPECT_THAT(noise.out, HasSubstr("noise.lst: ... en nog 8826 problemen"));
  EXPECT_THAT(
      noise.out,
      HasSubstr("noise.lst: 0 records in 0 secties; 9000 postnummers\nnoise.lst: 9026 problemen"));

  ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> usage = {
      {"-o x.lst pipe", "pipe: cannot read: not an ordinary file"},
      {"--check pipe", "pipe: cannot read: not an ordinary file"},
      {"--check absent.lst", "absent.lst: cannot read"}, {"", "geef de postnummerlijsten"},
      {"--check good.lst in.csv", "--check gaat niet samen met INVOER"},           {"--check good.lst -o x.lst", "gaat niet samen met"},
      {"--no-such-option in.csv", "onverwacht argument: --no-such-option"},
  };
  for (const auto& [args, message] : usage) {
    const ToolRun run = Mklst(dir.Path(), args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_THAT(run.err + run.out, HasSubstr(message)) << args;
  }
}

// --sample marks the list as the shipped sample; --check and --install say so.
TEST(BuilderMklstTool, MarksTheSampleList) {
  TempDir dir;
  dir.Write("in.csv", "1000,BRUXELLES\n");
  ASSERT_EQ(Mklst(dir.Path(), "--sample -o sample.lst in.csv").status, 0);
  ASSERT_EQ(Mklst(dir.Path(), "-o plain.lst in.csv").status, 0);
  const ToolRun plain = Mklst(dir.Path(), "--check plain.lst");
  EXPECT_EQ(plain.status, 0);
  EXPECT_THAT(plain.out, Not(HasSubstr("voorbeeldlijst")));
  const ToolRun both = Mklst(dir.Path(), "--install --sample in.csv");
  EXPECT_EQ(both.status, 2);
  EXPECT_THAT(both.err, HasSubstr("--sample gaat niet samen met --install"));
#ifdef VEXO_SAMPLE_MARKER_STAND_IN
  GTEST_SKIP() << "the builder does not mark the sample yet (tools/vexo-mklst/SampleMarker.h)";
#endif
  const ToolRun sample = Mklst(dir.Path(), "--check sample.lst");
  EXPECT_EQ(sample.status, 0);
  EXPECT_THAT(sample.out, HasSubstr("sample.lst: voorbeeldlijst\nsample.lst: in orde\n"));
}

TEST(BuilderMklstTool, ShipsTheSampleBesideTheExecutables) {
  const auto shipped = std::filesystem::path(VEXO_BIN_DIR) / "Vexo.lst";
  ASSERT_TRUE(std::filesystem::is_regular_file(shipped));
  EXPECT_EQ(ReadInputFile(shipped.string()), BuildListFileFromPaths({VEXO_SAMPLE_CSV}).bytes);
}

}  // namespace
}  // namespace vexo::builder
