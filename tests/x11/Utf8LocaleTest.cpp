// The UTF-8 character type that libxdo needs, whatever the environment says.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "x11/Utf8Locale.h"

namespace vexo::x11 {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  ScopedEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    setlocale(LC_ALL, "");
  }
  static std::string Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
  }

 private:
  static constexpr const char* kNames[] = {
      "LC_ALL",         "LC_CTYPE",   "LANG",     "LC_COLLATE",  "LC_MESSAGES",
      "LC_MONETARY",    "LC_NUMERIC", "LC_TIME",  "LC_ADDRESS",  "LC_IDENTIFICATION",
      "LC_MEASUREMENT", "LC_NAME",    "LC_PAPER", "LC_TELEPHONE"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(Utf8LocaleTest, RecognisesUtf8Locales) {
  EXPECT_TRUE(IsUtf8Locale("C.UTF-8"));
  EXPECT_FALSE(IsUtf8Locale("C"));
  EXPECT_FALSE(IsUtf8Locale("xx_NOWHERE.UTF-8"));  // not installed
}

TEST(Utf8LocaleTest, ANonUtf8LcAllGivesWayForTheCharacterTypeOnly) {
  ScopedEnvironment environment;
  setenv("LC_ALL", "C", 1);
  EnsureUtf8Ctype();
  EXPECT_EQ(ScopedEnvironment::Get("LC_ALL"), "<unset>");
  EXPECT_EQ(ScopedEnvironment::Get("LC_CTYPE"), "C.UTF-8");
  EXPECT_EQ(ScopedEnvironment::Get("LC_NUMERIC"), "C");
  EXPECT_TRUE(IsUtf8Locale(setlocale(LC_CTYPE, nullptr)));
}

TEST(Utf8LocaleTest, AUtf8EnvironmentIsLeftAlone) {
  ScopedEnvironment environment;
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_NUMERIC", "C", 1);
  EnsureUtf8Ctype();
  EXPECT_EQ(ScopedEnvironment::Get("LC_CTYPE"), "<unset>");
  EXPECT_EQ(ScopedEnvironment::Get("LANG"), "C.UTF-8");
  EXPECT_TRUE(IsUtf8Locale(setlocale(LC_CTYPE, nullptr)));

  unsetenv("LANG");  // nothing set at all means the C locale
  EnsureUtf8Ctype();
  EXPECT_EQ(ScopedEnvironment::Get("LC_CTYPE"), "C.UTF-8");
}

}  // namespace
}  // namespace vexo::x11
