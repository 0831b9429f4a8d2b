#include "BenchList.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "builder/ListFileBuild.h"
#include "data/ListFileFormat.h"

namespace vexo::bench {
namespace {

// Letters weighted roughly as Belgian municipality names start.
constexpr const char* kFirstLetters =
    "SSSSSSBBBBBHHHHMMMMWWWWLLLLGGGGRRRVVVOOOKKKEEAAAPPPTTTNNCCDDFFIJJQUYZX";
const char* const kSyllables[] = {"AN",  "BER", "CHA", "DE",   "EL",  "GEM",  "HOU",  "KER",
                                  "LAN", "MEL", "NE",  "OOST", "PEL", "RO",   "SINT", "TER",
                                  "VEL", "WAT", "ZEL", "GEN",  "HEM", "BEEK", "MONT", "VILLE"};

std::string Name(std::mt19937& random) {
  std::uniform_int_distribution<size_t> syllable(0, std::size(kSyllables) - 1);
  std::uniform_int_distribution<int> count(2, 5);
  std::uniform_int_distribution<size_t> letter(0,
                                               std::char_traits<char>::length(kFirstLetters) - 1);
  std::string name(1, kFirstLetters[letter(random)]);
  for (int n = count(random); n > 0; --n) name += kSyllables[syllable(random)];
  if (random() % 3 == 0) name += " " + std::string(kSyllables[syllable(random)]) + "lez";
  return name;
}

void AppendSection(std::string& out, const std::vector<std::string>& records) {
  for (const auto& record : records) {
    out.push_back(static_cast<char>(record.size()));
    out += record;
  }
  out.push_back('\0');
}

}  // namespace

std::string SyntheticListFile() {
  std::mt19937 random(1234);
  std::map<int, std::vector<std::string>> letterSections;
  std::map<int, std::vector<std::string>> postcodeSections;
  std::string keys(format::kKeyTableSize, static_cast<char>(format::kNoSuchPostcode));
  for (int postcode = 1000; postcode <= 9999; postcode += 1 + static_cast<int>(random() % 6)) {
    // Postcodes of one hundred share a section, keys 91 upwards.
    const int key = 91 + (postcode / 100 - 10);
    keys[static_cast<size_t>(format::KeyTablePos(postcode) - 1)] = static_cast<char>(key);
    for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
      const std::string name = Name(random);
      const std::string record = std::to_string(postcode) + " " + name;
      postcodeSections[key].push_back(record);
      letterSections[name[0]].push_back(record);
    }
  }
  const int highestKey = postcodeSections.rbegin()->first;
  std::string out = keys;
  const size_t table = out.size();
  out.resize(table + 4 * static_cast<size_t>(highestKey - 64), '\0');
  auto setOffset = [&](int key, size_t offset) {
    for (size_t i = 0; i < 4; ++i)
      out[table + 4 * static_cast<size_t>(key - 65) + i] =
          static_cast<char>((offset >> (8 * i)) & 0xFF);
  };
  for (int key = 65; key <= highestKey; ++key) {
    setOffset(key, out.size());
    if (letterSections.count(key))
      AppendSection(out, letterSections[key]);
    else if (postcodeSections.count(key))
      AppendSection(out, postcodeSections[key]);
    else
      AppendSection(out, {});
  }
  return out;
}

BenchList MakeBenchList() {
  const char* shared = std::getenv("VEXO_SHARED_DATA");
  if (shared == nullptr) shared = VEXO_DEFAULT_SHARED_DATA;
  {
    const auto csv = std::filesystem::path(shared) / "zipcodes_num_fr.csv";
    if (std::filesystem::is_regular_file(csv))
      return {builder::BuildListFileFromPaths({csv.string()}).bytes, csv.string()};
  }
  return {SyntheticListFile(), "synthetic"};
}

}  // namespace vexo::bench
