#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>

#include "data/Win32Text.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "WindowSession.h"
#include "builder/ListFileBuild.h"
#include "data/Utf8.h"
#include "window/Form1Design.h"

namespace vexo::test {
namespace {

TEST(Form1StartTest, OpensTheFileSelectsThePromptAndShowsTheHelpRows) {
  WindowSession session(Form1TestList().Bytes());
  ASSERT_TRUE(session.Start());
  const auto& ops = session.ops;

  EXPECT_EQ(ops.Text1Text(), design::Prompt());
  EXPECT_EQ(ops.SelectedText(), design::Prompt());
  const auto initial = design::InitialRows();
  EXPECT_EQ(ops.Rows(), std::vector<std::u32string>(initial.begin(), initial.end()));
  EXPECT_EQ(ops.List1ListIndex(), -1);
  EXPECT_EQ(ops.List1Height(), 2010);
  EXPECT_EQ(session.form.State().RowCapacity, 19);  // 2010 / 105 = 19.14
  EXPECT_EQ(session.form.State().PendingLen, 0);
  EXPECT_TRUE(ops.Messages().empty());
  EXPECT_EQ(ops.Beeps(), 0);
  EXPECT_FALSE(ops.Ended());

  // The first key replaces the prompt and searches at once.
  session.ops.Type(U'e');
  EXPECT_EQ(ops.Text1Text(), U"e");
  EXPECT_EQ(ops.Rows(), Rows({U"6997 Érezée", U"4130 Esneux"}));
}

// On the list that ships with the program the notice says that it is a sample
// and how to install the complete list; searches work as on any list.
TEST(Form1StartTest, OnTheShippedSampleTheNoticeSaysSo) {
  const std::vector<builder::InputFile> csv = {
      {"sample.csv", "postcode;locality;municipality\n4000;Liège;\n9000;Gent;\n"}};
  for (const bool sample : {true, false}) {
    WindowSession session(builder::BuildListFile(csv, {.sample = sample}).bytes);
    ASSERT_TRUE(session.Start());
    const auto& ops = session.ops;
    const auto& expected =
        design::InitialRows(sample ? design::DataList::Sample : design::DataList::Complete);
    EXPECT_EQ(ops.Rows(), std::vector<std::u32string>(expected.begin(), expected.end())) << sample;
    EXPECT_EQ(ops.SelectedText(), design::Prompt());
    EXPECT_EQ(ops.List1ListIndex(), -1);
    EXPECT_EQ(session.form.State().PendingLen, 0);
    session.ops.Type(U"9000");
    EXPECT_EQ(ops.Rows(), Rows({U"9000 GENT"})) << sample;
  }
}

TEST(Form1StartTest, WithoutTheDataFileOnlyTheMessageShowsAndTheProgramEnds) {
  // The message names Vexo.lst whatever the file looked for is called.
  for (const char* name : {"Vexo.lst", "Other.lst"}) {
    TempDir dir;
    FakeWindowOps ops;
    Form1 form(ops, (dir.Path() / name).string(), NumberFormat{});
    EXPECT_FALSE(form.Form_Initialize());
    ops.Show();
    ops.Type(U'a');
    EXPECT_EQ(ops.Messages(), std::vector<std::u32string>{U"'Vexo.lst' not found"}) << name;
    EXPECT_TRUE(ops.Ended());
    EXPECT_EQ(ops.Beeps(), 0);
    EXPECT_TRUE(ops.Sent().empty());
    EXPECT_EQ(ops.Rows().size(), design::InitialRows().size()) << "no event ran after the end";
  }
}

#ifdef _WIN32
TEST(Form1StartTest, AFileThatCannotBeOpenedIsNamedWithTheReasonAndTheProgramEnds) {
  // Another program holds the file open without sharing it.
  TempDir dir;
  const std::string path = dir.Write("Vexo.lst", Form1TestList().Bytes());
  const HANDLE held = CreateFileW(std::filesystem::path(path).wstring().c_str(), GENERIC_READ, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  FakeWindowOps ops;
  Form1 form(ops, path, NumberFormat{});
  EXPECT_FALSE(form.Form_Initialize());
  CloseHandle(held);
  ASSERT_EQ(ops.Messages().size(), 1u);
  const std::string message = ToUtf8(ops.Messages()[0]);
  EXPECT_NE(message.find("'" + path + "'"), std::string::npos) << message;
  EXPECT_NE(message.find("kan niet worden geopend"), std::string::npos) << message;
  EXPECT_NE(message.find(SystemErrorText(ERROR_SHARING_VIOLATION)), std::string::npos) << message;
  EXPECT_TRUE(ops.Ended());
}

#else
TEST(Form1StartTest, AFileThatCannotBeOpenedIsNamedWithTheReasonAndTheProgramEnds) {
  // A file with no read permission; root reads any file of a temporary folder,
  // but not a write-only sysctl, which is an ordinary file too.
  TempDir dir;
  std::string path = dir.Write("Vexo.lst", Form1TestList().Bytes());
  std::filesystem::permissions(path, std::filesystem::perms::none);
  if (const int fd = ::open(path.c_str(), O_RDONLY); fd >= 0) {
    ::close(fd);
    path = "/proc/sys/vm/drop_caches";
    if (const int fd2 = ::open(path.c_str(), O_RDONLY); fd2 >= 0 || errno == ENOENT) {
      if (fd2 >= 0) ::close(fd2);
      GTEST_SKIP() << "no file here that this user cannot read";
    }
  }
  FakeWindowOps ops;
  Form1 form(ops, path, NumberFormat{});
  EXPECT_FALSE(form.Form_Initialize());
  ASSERT_EQ(ops.Messages().size(), 1u);
  const std::string message = ToUtf8(ops.Messages()[0]);
  EXPECT_NE(message.find("'" + path + "'"), std::string::npos) << message;
  EXPECT_NE(message.find("kan niet worden geopend"), std::string::npos) << message;
  EXPECT_NE(message.find(std::strerror(EACCES)), std::string::npos) << message;
  EXPECT_TRUE(ops.Ended());
}

#endif

}  // namespace
}  // namespace vexo::test
