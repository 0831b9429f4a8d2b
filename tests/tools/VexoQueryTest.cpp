// Runs the built vexo-query as scripts do and checks its contract: rows on
// stdout, a reason on stderr, and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ListFileBuilder.h"
#include "support/TempDir.h"

namespace vexo {
namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `program` with `args`, `input` on stdin, under LC_ALL=C unless told otherwise.
Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input = "", const char* lcAll = "C") {
  test::TempDir io;
  const std::string in = io.Write("in", input);
  const auto out = io.Path() / "out";
  const auto err = io.Path() / "err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int inFd = ::open(in.c_str(), O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(inFd, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    ::setenv("LC_ALL", lcAll, 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

size_t Lines(const std::string& text) {
  size_t count = 0;
  for (char ch : text) count += ch == '\n';
  return count;
}

class VexoQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ListFileBuilder builder;
    builder.Key(1000, 91).Key(8000, 91);
    builder.Section(91, {"1000 BRUSSEL", "8000 BRUGGE", "1000 BRUXELLES"});
    builder.Section('B', {"1000 BRUSSEL", "8000 BRUGGE", "3060 BERTEM", "1000 BRUXELLES"});
    builder.Section('E', {"7190 ÉCAUSSINNES"});
    data_ = dir_.Write("Test.lst", builder.Bytes());
  }
  Result Query(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--data", data_});
    return RunProgram(VEXO_QUERY_PATH, args, input);
  }
  test::TempDir dir_;
  std::string data_;
};

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out;
  size_t errLines;
  std::string errHas = "";
};

TEST_F(VexoQuery, Contract) {
  const Case cases[] = {
      {{"bru"}, 0, "1000 BRUSSEL\n8000 BRUGGE\n1000 BRUXELLES\n", 0},
      {{"1000"}, 0, "1000 BRUSSEL\n1000 BRUXELLES\n", 0},
      {{"eca"},
       0,
       "7190 \xC3\x89"
       "CAUSSINNES\n",
       0},  // UTF-8
      {{"--rows", "2", "b"}, 0, "1000 BRUSSEL\n8000 BRUGGE\n", 0},
      {{"--rows=1", "--more", "1", "b"},
       0,
       "1000 BRUSSEL\n8000 BRUGGE\n3060 BERTEM\n1000 BRUXELLES\n",
       0},
      {{"--rows", "1", "--more", "0", "b"}, 0, "1000 BRUSSEL\n", 0},
      {{"100"}, 0, "", 1},
      {{""}, 0, "", 1},
      {{"-100"}, 1, "", 1, "geen postnummer -100"},  // an entry, not an option
      {{"--", "-100"}, 1, "", 1, "geen postnummer -100"},
      {{"--", "bru"}, 0, "1000 BRUSSEL\n8000 BRUGGE\n1000 BRUXELLES\n", 0},
      {{"-h"}, 1, "", 1, "letter A tot Z"},
      {{"1.00"}, 1, "", 1, "geen postnummer 1.00"},  // a number under LC_ALL=C
      {{"1,00"}, 1, "", 1, "letter A tot Z"},        // not one
      {{"9999"}, 1, "", 1, "geen postnummer 9999"},
      {{"xyz"}, 1, "", 1, "geen gemeente begint met \"xyz\""},
      {{"b["}, 1, "", 1, "ongeldig zoekpatroon"},
      {{"--rows", "0", "b"}, 1, "", 1},
      {{"--more", "1", "b"}, 2, "", 2},
      {{"--rows", "x", "b"}, 2, "", 2},
      {{"--rows", "-1", "b"}, 2, "", 2},
      {{"--rows", "32768", "b"}, 2, "", 2},
      {{"--rows"}, 2, "", 2},
      {{"--bogus", "b"}, 2, "", 2},
      {{"b", "c"}, 2, "", 2},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& arg : c.args) shown += "[" + arg + "]";
    SCOPED_TRACE(shown);
    const Result result = Query(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(Lines(result.err), c.errLines) << result.err;
    EXPECT_NE(result.err.find(c.errHas), std::string::npos) << result.err;
  }
}

TEST_F(VexoQuery, EachInputLineIsANewEntry) {
  const Result result = Query({}, "bru\n1000\nxyz\n\n100\neca\r\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "1000 BRUSSEL\n8000 BRUGGE\n1000 BRUXELLES\n"
            "1000 BRUSSEL\n1000 BRUXELLES\n"
            "7190 \xC3\x89"
            "CAUSSINNES\n");
  EXPECT_EQ(Lines(result.err), 3u) << result.err;  // xyz rejected, empty, incomplete

  const Result limited = Query({"--rows", "1"}, "b\n1000\n");
  EXPECT_EQ(limited.out, "1000 BRUSSEL\n1000 BRUSSEL\n");
}

TEST_F(VexoQuery, MissingOrUnreadableDataFile) {
  const std::string missing = (dir_.Path() / "Missing.lst").string();
  const std::string hidden = dir_.Write(".Hidden.lst", "");
  for (const std::string& path : {missing, hidden, dir_.Path().string()}) {
    const Result result = RunProgram(VEXO_QUERY_PATH, {"--data", path, "bru"});
    EXPECT_EQ(result.status, 2) << path;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
  }
}

TEST_F(VexoQuery, DefaultsToVexoLstBesideItself) {
  const auto copy = dir_.Path() / "vexo-query";
  std::filesystem::copy_file(VEXO_QUERY_PATH, copy);
  EXPECT_EQ(RunProgram(copy.string(), {"bru"}).status, 2);
  std::filesystem::copy_file(data_, dir_.Path() / "Vexo.lst");
  const Result result = RunProgram(copy.string(), {"1000"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "1000 BRUSSEL\n1000 BRUXELLES\n");
}

}  // namespace
}  // namespace vexo
