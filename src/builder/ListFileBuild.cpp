#include "builder/ListFileBuild.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "builder/Collation.h"
#include "builder/InputRows.h"
#include "builder/PostcodeLists.h"
#include "data/Cp1252.h"
#include "data/ListFileFormat.h"
#include "data/Utf8.h"
#include "data/CaseMapping.h"

namespace vexo::builder {
namespace {

// Postcode sections are kept this small so a postcode search reads a few
// dozen records; a list too large for the keys 91 to 255 gets larger ones.
constexpr size_t kPostcodeSectionTarget = 40;
constexpr int kFirstPostcodeKey = format::kLastLetterKey + 1;
constexpr int kLastKey = 255;

struct Record {
  std::u32string collation;  // of the name
  int postcode = 0;
  std::string bytes;  // the record text in Windows-1252
  bool operator==(const Record& other) const { return bytes == other.bytes; }
};

bool ByName(const Record& a, const Record& b) {
  return std::tie(a.collation, a.postcode, a.bytes) < std::tie(b.collation, b.postcode, b.bytes);
}

bool IsCapitalised(std::u32string_view name) {
  bool hasLetter = false;
  for (char32_t ch : name) {
    if (ToUpper1252(ch) != ch) return false;
    if (ToLower1252(ch) != ch) hasLetter = true;
  }
  return hasLetter;
}

std::string PostcodeText(int postcode) {
  std::string text = std::to_string(postcode);
  return std::string(4 - std::min<size_t>(4, text.size()), '0') + text;
}

Record MakeRecord(int postcode, std::u32string_view name) {
  Record record;
  record.collation = CollationKey(name);
  record.postcode = postcode;
  record.bytes = PostcodeText(postcode) + ' ';
  for (char32_t ch : name) record.bytes.push_back(static_cast<char>(*EncodeCp1252(ch)));
  return record;
}

// Same postcode and same name but for case is one locality; the capitalised
// form (bpost's main municipality) wins, otherwise the first one read.
std::vector<Locality> MergeLocalities(std::vector<Locality> all) {
  std::vector<Locality> merged;
  std::map<std::pair<int, std::u32string>, size_t> seen;
  for (auto& locality : all) {
    const auto key = std::make_pair(locality.postcode, ToLower1252(locality.name));
    const auto [it, inserted] = seen.emplace(key, merged.size());
    if (inserted) {
      merged.push_back(std::move(locality));
    } else if (!IsCapitalised(merged[it->second].name) && IsCapitalised(locality.name)) {
      merged[it->second] = std::move(locality);
    }
  }
  return merged;
}

// The name under which a locality is filed for name searches: the name itself
// when it starts with a letter, else the name from its first letter on
// ("'S Gravenwezel" files as "S Gravenwezel"), since a name search always
// starts with a letter. Nothing when the name holds no letter at all.
std::optional<std::u32string> NameSearchForm(std::u32string_view name) {
  for (size_t i = 0; i < name.size(); ++i)
    if (SectionLetter(name[i])) return std::u32string(name.substr(i));
  return std::nullopt;
}

void PutInt32(std::string& out, size_t at, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
}

// Consecutive postcodes share a section until it holds about `target` records;
// a postcode's records never straddle two sections.
std::vector<std::vector<int>> GroupPostcodes(const std::map<int, std::vector<Record>>& byPostcode,
                                             size_t target) {
  std::vector<std::vector<int>> groups;
  size_t inGroup = 0;
  for (const auto& [postcode, records] : byPostcode) {
    if (groups.empty() || (inGroup > 0 && inGroup + records.size() > target)) {
      groups.emplace_back();
      inGroup = 0;
    }
    groups.back().push_back(postcode);
    inGroup += records.size();
  }
  return groups;
}

std::string Quoted(const std::u32string& name) {
  return "\"" + ToUtf8(name) + "\"";
}

// Every record in its sections, before the postcodes are grouped.
struct FiledRecords {
  std::map<int, std::vector<Record>> byLetter;    // key 65 to 90
  std::map<int, std::vector<Record>> byPostcode;  // 1000 to 9999
};

// Files each locality under its postcode and under the first letter of its
// name, and says what is notable about it.
FiledRecords FileLocalities(const std::vector<Locality>& localities,
                            const std::vector<InputFile>& inputs,
                            std::vector<std::string>& warnings) {
  FiledRecords filed;
  for (const auto& locality : localities) {
    const std::string where = InputLocation(inputs[locality.input], locality.line) + ": ";
    const std::string postcode = PostcodeText(locality.postcode);
    const Record record = MakeRecord(locality.postcode, locality.name);
    if (record.bytes.size() > static_cast<size_t>(format::kBlockSize))
      warnings.push_back(where + "\"" + postcode + " " + ToUtf8(locality.name) + "\" is " +
                         std::to_string(record.bytes.size()) +
                         " tekens lang; de lijst toont alleen de eerste " +
                         std::to_string(format::kBlockSize));

    const auto nameForm = NameSearchForm(locality.name);
    if (locality.postcode < format::kFirstPostcode) {
      if (!nameForm)
        throw BuildError(where + Quoted(locality.name) + " bevat geen letter en het postnummer " +
                         postcode + " ligt onder 1000: geen zoekopdracht kan het ooit vinden");
      warnings.push_back(where + "postnummer " + postcode + " ligt onder 1000: " +
                         Quoted(locality.name) + " wordt alleen op naam gevonden");
    } else {
      filed.byPostcode[locality.postcode].push_back(record);
    }
    if (!nameForm) {
      warnings.push_back(where + Quoted(locality.name) +
                         " bevat geen letter: het wordt alleen op postnummer gevonden");
      continue;
    }
    auto& section = filed.byLetter[static_cast<int>(*SectionLetter(nameForm->front()))];
    section.push_back(*nameForm == locality.name ? record
                                                 : MakeRecord(locality.postcode, *nameForm));
  }
  for (auto& [key, records] : filed.byLetter) {
    std::sort(records.begin(), records.end(), ByName);
    records.erase(std::unique(records.begin(), records.end()), records.end());
  }
  for (auto& [postcode, records] : filed.byPostcode)
    std::sort(records.begin(), records.end(), ByName);
  return filed;
}

// The key table, the section table and the sections, in key order.
std::string WriteListFile(FiledRecords filed, bool sample) {
  constexpr size_t kAvailableKeys = kLastKey - kFirstPostcodeKey + 1;
  size_t target = kPostcodeSectionTarget;
  std::vector<std::vector<int>> groups = GroupPostcodes(filed.byPostcode, target);
  while (groups.size() > kAvailableKeys) {
    target += target / 2;
    groups = GroupPostcodes(filed.byPostcode, target);
  }

  std::string out(static_cast<size_t>(format::kKeyTableSize),
                  static_cast<char>(format::kNoSuchPostcode));
  std::map<int, std::vector<Record>> sections = std::move(filed.byLetter);
  for (size_t g = 0; g < groups.size(); ++g) {
    const int key = kFirstPostcodeKey + static_cast<int>(g);
    auto& section = sections[key];
    for (int postcode : groups[g]) {
      out[static_cast<size_t>(format::KeyTablePos(postcode) - 1)] = static_cast<char>(key);
      const auto& records = filed.byPostcode[postcode];
      section.insert(section.end(), records.begin(), records.end());
    }
  }

  const int highestKey = format::kLastLetterKey + static_cast<int>(groups.size());
  const size_t tableStart = out.size();
  out.resize(tableStart + 4 * static_cast<size_t>(highestKey - format::kFirstSectionKey + 1), '\0');
  if (sample) out += format::kSampleMark;
  for (int key = format::kFirstSectionKey; key <= highestKey; ++key) {
    if (out.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw BuildError("de lijsten zijn te groot voor één gegevensbestand");
    PutInt32(out, tableStart + 4 * static_cast<size_t>(key - format::kFirstSectionKey),
             static_cast<int32_t>(out.size()));
    for (const auto& record : sections[key]) {
      out.push_back(static_cast<char>(record.bytes.size()));
      out += record.bytes;
    }
    out.push_back('\0');
  }
  if (out.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw BuildError("de lijsten zijn te groot voor één gegevensbestand");
  return out;
}

}  // namespace

BuildResult BuildListFile(const std::vector<InputFile>& inputs, const BuildOptions& options) {
  if (inputs.empty()) throw BuildError("geen invoerlijsten gegeven");
  std::vector<Locality> all;
  for (size_t i = 0; i < inputs.size(); ++i) {
    PostcodeList list = ReadPostcodeList(inputs[i], i);
    std::move(list.localities.begin(), list.localities.end(), std::back_inserter(all));
  }
  std::vector<Locality> localities = MergeLocalities(std::move(all));
  // Warnings in the order of the inputs, whichever line a merge kept.
  std::stable_sort(localities.begin(), localities.end(), [](const auto& a, const auto& b) {
    return std::tie(a.input, a.line) < std::tie(b.input, b.line);
  });

  BuildResult result;
  result.bytes =
      WriteListFile(FileLocalities(localities, inputs, result.warnings), options.sample);
  return result;
}

BuildResult BuildListFileFromPaths(const std::vector<std::string>& paths,
                                   const BuildOptions& options) {
  std::vector<InputFile> inputs;
  for (const auto& path : paths) inputs.push_back({path, ReadInputFile(path)});
  return BuildListFile(inputs, options);
}

}  // namespace vexo::builder
