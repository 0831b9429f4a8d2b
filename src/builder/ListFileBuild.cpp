#include "builder/ListFileBuild.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "builder/Collation.h"
#include "builder/InputRows.h"
#include "builder/PostcodeLists.h"
#include "data/CaseMapping.h"
#include "data/Cp1252.h"
#include "data/InputLimits.h"
#include "data/ListFileFormat.h"
#include "data/Utf8.h"

namespace vexo::builder {
namespace {

// Postcode sections are kept this small so a postcode search reads a few
// dozen records; a list too large for the keys 91 to 255 gets larger ones.
constexpr size_t kPostcodeSectionTarget = 40;
constexpr int kFirstPostcodeKey = format::kLastLetterKey + 1;
constexpr int kLastKey = 255;

char32_t CharOf(char byte) {
  return DecodeCp1252(static_cast<uint8_t>(byte));
}

bool IsCapitalised(std::string_view name) {
  bool hasLetter = false;
  for (const char byte : name) {
    const char32_t ch = CharOf(byte);
    if (ToUpper1252(ch) != ch) return false;
    if (ToLower1252(ch) != ch) hasLetter = true;
  }
  return hasLetter;
}

std::string PostcodeText(int postcode) {
  std::string text = std::to_string(postcode);
  return std::string(4 - std::min<size_t>(4, text.size()), '0') + text;
}

// Same postcode and same name but for case is one locality. The set of those
// read so far holds their indices only, and reads the names where they are.
struct SameLocality {
  const std::vector<Locality>* localities;
  bool operator()(size_t a, size_t b) const {
    const Locality& x = (*localities)[a];
    const Locality& y = (*localities)[b];
    if (x.postcode != y.postcode || x.name.size() != y.name.size()) return false;
    for (size_t i = 0; i < x.name.size(); ++i)
      if (ToLower1252(CharOf(x.name[i])) != ToLower1252(CharOf(y.name[i]))) return false;
    return true;
  }
};
struct LocalityHash {
  const std::vector<Locality>* localities;
  size_t operator()(size_t index) const {
    const Locality& locality = (*localities)[index];
    size_t hash = static_cast<size_t>(locality.postcode);
    for (const char byte : locality.name) hash = hash * 31 + ToLower1252(CharOf(byte));
    return hash;
  }
};

// Where the name under which a locality is filed for name searches starts:
// at the name itself when it starts with a letter, else at its first letter
// ("'S Gravenwezel" files as "S Gravenwezel"), since a name search always
// starts with a letter. Nothing when the name holds no letter at all.
std::optional<size_t> NameSearchStart(std::u32string_view name) {
  for (size_t i = 0; i < name.size(); ++i)
    if (SectionLetter(name[i])) return i;
  return std::nullopt;
}

std::string Quoted(const std::u32string& name) {
  return "\"" + ToUtf8(name) + "\"";
}

void PutInt32(std::string& out, size_t at, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
}

// "30000" as Dutch writes it: "30.000".
std::string Grouped(size_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back('.');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

// Says what is notable about each locality, in `order` (the first
// limits::kMaxWarnings of it, then how many more), and refuses one that no
// search could ever find.
std::vector<std::string> Warnings(const std::vector<Locality>& localities,
                                  const std::vector<size_t>& order,
                                  const std::vector<InputName>& inputs) {
  std::vector<std::string> warnings;
  size_t untold = 0;
  const auto warn = [&](std::string warning) {
    if (warnings.size() < limits::kMaxWarnings)
      warnings.push_back(std::move(warning));
    else
      ++untold;
  };
  for (const size_t index : order) {
    const Locality& locality = localities[index];
    const std::string where = inputs[locality.input].Row(locality.line) + ": ";
    const std::string postcode = PostcodeText(locality.postcode);
    const std::u32string name = DecodeCp1252(locality.name);
    const size_t recordBytes = postcode.size() + 1 + locality.name.size();
    if (recordBytes > static_cast<size_t>(format::kBlockSize))
      warn(where + "\"" + postcode + " " + ToUtf8(name) + "\" is " + std::to_string(recordBytes) +
           " tekens lang; de lijst toont alleen de eerste " + std::to_string(format::kBlockSize));
    const bool hasLetter = NameSearchStart(name).has_value();
    if (locality.postcode < format::kFirstPostcode) {
      if (!hasLetter)
        throw BuildError(where + Quoted(name) + " bevat geen letter en het postnummer " + postcode +
                         " ligt onder 1000: geen zoekopdracht kan het ooit vinden");
      warn(where + "postnummer " + postcode + " ligt onder 1000: " + Quoted(name) +
           " wordt alleen op naam gevonden");
    }
    if (!hasLetter)
      warn(where + Quoted(name) + " bevat geen letter: het wordt alleen op postnummer gevonden");
  }
  if (untold > 0)
    warnings.push_back("nog " + Grouped(untold) + " waarschuwingen zoals deze, niet getoond");
  return warnings;
}

// Every locality in its sections, as indices into the localities: under its
// postcode, and under the first letter of its name. A record is the postcode,
// a space and the name (for a letter section, the name from its first letter
// on); within a section records sort by the collation of that name, then by
// postcode, then by their bytes.
class FiledLocalities {
 public:
  explicit FiledLocalities(const std::vector<Locality>& localities) : localities_(localities) {
    filings_.reserve(localities.size());
    for (size_t index = 0; index < localities.size(); ++index) {
      filings_.push_back(FilingOf(localities[index].name));
      if (localities[index].postcode >= format::kFirstPostcode) byPostcode_.push_back(index);
      if (filings_[index].letter != 0) byLetter_.push_back(index);
    }
    std::sort(byPostcode_.begin(), byPostcode_.end(), [&](size_t a, size_t b) {
      if (localities[a].postcode != localities[b].postcode)
        return localities[a].postcode < localities[b].postcode;
      return Before(Name(a, 0), Name(b, 0));
    });
    std::sort(byLetter_.begin(), byLetter_.end(), [&](size_t a, size_t b) {
      if (filings_[a].letter != filings_[b].letter) return filings_[a].letter < filings_[b].letter;
      const int collation = CompareCollation(LetterName(a), LetterName(b));
      if (collation != 0) return collation < 0;
      if (localities[a].postcode != localities[b].postcode)
        return localities[a].postcode < localities[b].postcode;
      return LetterName(a) < LetterName(b);
    });
    // Two names can have the same form ("'S Gravenwezel" and "S Gravenwezel"):
    // a letter section holds such a record once.
    byLetter_.erase(std::unique(byLetter_.begin(), byLetter_.end(),
                                [&](size_t a, size_t b) {
                                  return localities[a].postcode == localities[b].postcode &&
                                         LetterName(a) == LetterName(b);
                                }),
                    byLetter_.end());
  }

  // Sorted by postcode, then as the postcode's section has them.
  const std::vector<size_t>& ByPostcode() const { return byPostcode_; }
  // Sorted by section letter, then as the letter's section has them.
  const std::vector<size_t>& ByLetter() const { return byLetter_; }
  char Letter(size_t index) const { return filings_[index].letter; }
  std::string_view LetterName(size_t index) const { return Name(index, filings_[index].formStart); }

 private:
  // Where a name is filed for name searches (NameSearchStart).
  struct Filing {
    uint8_t formStart = 0;  // where its name-search form starts (names are short)
    char letter = 0;        // its section, 'A' to 'Z'; 0 for a name without a letter
  };

  static Filing FilingOf(std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i)
      if (const std::optional<char32_t> letter = SectionLetter(CharOf(name[i])))
        return {static_cast<uint8_t>(i), static_cast<char>(*letter)};
    return {};
  }

  // Of two names of the same postcode: by collation, then by their bytes.
  static bool Before(std::string_view a, std::string_view b) {
    const int collation = CompareCollation(a, b);
    return collation != 0 ? collation < 0 : a < b;
  }
  std::string_view Name(size_t index, size_t from) const {
    return std::string_view(localities_[index].name).substr(from);
  }

  const std::vector<Locality>& localities_;
  std::vector<Filing> filings_;
  std::vector<size_t> byPostcode_;
  std::vector<size_t> byLetter_;
};

// Consecutive postcodes share a section until it holds about `target` records;
// a postcode's records never straddle two sections. The records (sorted by
// postcode) that each section takes, counted.
std::vector<size_t> GroupPostcodes(const std::vector<Locality>& localities,
                                   const std::vector<size_t>& byPostcode, size_t target) {
  std::vector<size_t> groups;
  size_t inGroup = 0;
  for (size_t first = 0, end = 0; first < byPostcode.size(); first = end) {
    const int postcode = localities[byPostcode[first]].postcode;
    end = first;
    while (end < byPostcode.size() && localities[byPostcode[end]].postcode == postcode) ++end;
    const size_t records = end - first;
    if (groups.empty() || (inGroup > 0 && inGroup + records > target)) {
      groups.push_back(0);
      inGroup = 0;
    }
    groups.back() += records;
    inGroup += records;
  }
  return groups;
}

// The key table, the section table and the sections, in key order.
std::string WriteListFile(const std::vector<Locality>& localities, const FiledLocalities& filed,
                          bool sample) {
  const std::vector<size_t>& byPostcode = filed.ByPostcode();
  const std::vector<size_t>& byLetter = filed.ByLetter();
  constexpr size_t kAvailableKeys = kLastKey - kFirstPostcodeKey + 1;
  size_t target = kPostcodeSectionTarget;
  std::vector<size_t> groups = GroupPostcodes(localities, byPostcode, target);
  while (groups.size() > kAvailableKeys) {
    target += target / 2;
    groups = GroupPostcodes(localities, byPostcode, target);
  }

  const int highestKey = format::kLastLetterKey + static_cast<int>(groups.size());
  const size_t keys = static_cast<size_t>(highestKey - format::kFirstSectionKey + 1);
  // Each record: its length byte, the postcode and a space, the name.
  size_t size = static_cast<size_t>(format::kKeyTableSize) + 4 * keys +
                (sample ? format::kSampleMark.size() : 0) + keys;
  for (const size_t index : byPostcode) size += 6 + localities[index].name.size();
  for (const size_t index : byLetter) size += 6 + filed.LetterName(index).size();
  if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw BuildError("de lijsten zijn te groot voor één gegevensbestand");

  std::string out;
  out.reserve(size);
  out.assign(static_cast<size_t>(format::kKeyTableSize),
             static_cast<char>(format::kNoSuchPostcode));
  for (size_t g = 0, next = 0; g < groups.size(); ++g)
    for (const size_t end = next + groups[g]; next < end; ++next)
      out[static_cast<size_t>(format::KeyTablePos(localities[byPostcode[next]].postcode) - 1)] =
          static_cast<char>(kFirstPostcodeKey + static_cast<int>(g));

  const size_t tableStart = out.size();
  out.resize(tableStart + 4 * keys, '\0');
  if (sample) out += format::kSampleMark;
  const auto put = [&](int postcode, std::string_view name) {
    out.push_back(static_cast<char>(5 + name.size()));
    out += PostcodeText(postcode);
    out.push_back(' ');
    out += name;
  };
  size_t nextLetter = 0;
  size_t nextPostcode = 0;
  for (int key = format::kFirstSectionKey; key <= highestKey; ++key) {
    PutInt32(out, tableStart + 4 * static_cast<size_t>(key - format::kFirstSectionKey),
             static_cast<int32_t>(out.size()));
    if (key <= format::kLastLetterKey) {
      for (; nextLetter < byLetter.size() && filed.Letter(byLetter[nextLetter]) == key;
           ++nextLetter)
        put(localities[byLetter[nextLetter]].postcode, filed.LetterName(byLetter[nextLetter]));
    } else {
      const size_t end = nextPostcode + groups[static_cast<size_t>(key - kFirstPostcodeKey)];
      for (; nextPostcode < end; ++nextPostcode)
        put(localities[byPostcode[nextPostcode]].postcode,
            localities[byPostcode[nextPostcode]].name);
    }
    out.push_back('\0');
  }
  return out;
}

}  // namespace

struct ListBuilder::Lists {
  std::vector<InputName> inputs;
  // Each locality once, in the order first read.
  std::vector<Locality> localities;
  std::unordered_set<size_t, LocalityHash, SameLocality> merged{0, LocalityHash{&localities},
                                                                SameLocality{&localities}};
};

ListBuilder::ListBuilder() : lists_(std::make_unique<Lists>()) {}
ListBuilder::~ListBuilder() = default;

void ListBuilder::Add(const InputFile& input, std::stop_token stop) {
  Lists& lists = *lists_;
  const size_t index = lists.inputs.size();
  lists.inputs.push_back(NameOf(input));
  ReadPostcodeList(input, index, [&](Locality locality) {
    if (stop.stop_requested()) throw BuildStopped();
    lists.localities.push_back(std::move(locality));
    const auto [kept, inserted] = lists.merged.insert(lists.localities.size() - 1);
    if (inserted) {
      if (lists.localities.size() > limits::kMaxLocalities)
        throw BuildError(input.name + ": meer dan " + Grouped(limits::kMaxLocalities) +
                         " verschillende plaatsen; zoveel heeft geen postnummerlijst (die van "
                         "bpost ongeveer 2.800)");
      return;
    }
    // The capitalised form (bpost's main municipality) wins, otherwise the
    // first one read.
    Locality& first = lists.localities[*kept];
    if (!IsCapitalised(first.name) && IsCapitalised(lists.localities.back().name))
      first = std::move(lists.localities.back());
    lists.localities.pop_back();
  });
}

BuildResult ListBuilder::Build(const BuildOptions& options) const {
  if (lists_->inputs.empty()) throw BuildError("geen invoerlijsten gegeven");
  const std::vector<Locality>& localities = lists_->localities;
  // Warnings in the order of the inputs, whichever line a merge kept.
  std::vector<size_t> order(localities.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::tie(localities[a].input, localities[a].line) <
           std::tie(localities[b].input, localities[b].line);
  });

  BuildResult result;
  result.warnings = Warnings(localities, order, lists_->inputs);
  result.bytes = WriteListFile(localities, FiledLocalities(localities), options.sample);
  return result;
}

BuildResult BuildListFile(const std::vector<InputFile>& inputs, const BuildOptions& options) {
  ListBuilder builder;
  for (const InputFile& input : inputs) builder.Add(input);
  return builder.Build(options);
}

BuildResult BuildListFileFromPaths(const std::vector<std::string>& paths,
                                   const BuildOptions& options) {
  ListBuilder builder;
  for (const auto& path : paths) builder.Add({path, ReadInputFile(path)});
  return builder.Build(options);
}

}  // namespace vexo::builder
