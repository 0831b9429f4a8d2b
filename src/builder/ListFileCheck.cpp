#include "builder/ListFileCheck.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "builder/Collation.h"
#include "data/Cp1252.h"
#include "data/ListFileFormat.h"
#include "data/Utf8.h"

namespace vexo::builder {
namespace {

// One bit per section key (65 to 255 in use).
using KeySet = std::bitset<256>;

struct RecordAt {
  int64_t pos = 0;         // position of the length byte
  std::string_view text;   // Windows-1252, in the file's bytes: records may
                           // overlap, and a copy each would cost the file's
                           // size many times over
  int postcode = -1;       // -1 when the text does not start with "NNNN "
  std::string searchForm;  // "NNNN " and the name from its first letter on
  char32_t letter = 0;     // the A to Z under which the name files, or 0
  int32_t next = -1;       // the record after it in its section, or -1
  KeySet keys;             // the keys whose section holds it
};

constexpr int kLastKey = 255;
// What a walk from a section start meets at a position.
constexpr int32_t kNoRecord = -1;  // the closing 0 byte, or the place where the walk broke off
constexpr int16_t kNoKey = -1;     // the key of a postcode whose key byte is 32

std::string Shown(std::string_view text) {
  return "\"" + ToUtf8(DecodeCp1252(text.substr(0, 60))) + (text.size() > 60 ? "..." : "") + "\"";
}

// "sectie 'A'" or "secties 'A', 'C' en 'D'"
std::string SectionNames(const KeySet& keys) {
  const size_t count = keys.count();
  if (count == 0) return "geen sectie";
  std::string text = count == 1 ? "sectie " : "secties ";
  size_t named = 0;
  for (int key = 0; named < count; ++key) {
    if (!keys.test(static_cast<size_t>(key))) continue;
    if (named > 0) text += named + 1 == count ? " en " : ", ";
    text += SectionKeyName(key);
    ++named;
  }
  return text;
}

// Reads every record once, however many keys name sections that hold it: keys
// may share a section, or start inside one another's, and a check per key
// would read such a file once per key. Each walk stops where an earlier one
// went on, and each record carries the set of keys whose section holds it.
class Checker {
 public:
  explicit Checker(const std::string& bytes)
      : bytes_(bytes), size_(static_cast<int64_t>(bytes.size())) {
    keyOf_.fill(kNoKey);
    firstRecordOf_.fill(kNoRecord);
  }

  CheckReport Run() {
    const int64_t minimum = format::SectionTablePos(format::kLastLetterKey) + 3;
    if (size_ < minimum) {
      Problem("het bestand is " + std::to_string(size_) + " bytes lang; de sleuteltabel en de " +
              "lettersectietabel alleen nemen er al " + std::to_string(minimum));
      return Finish();
    }
    ReadKeyTable();
    for (int key = format::kFirstSectionKey; key <= kLastKey; ++key)
      if (keysInUse_.test(static_cast<size_t>(key))) WalkSection(key);
    SpreadKeys();
    CheckRecords();
    CheckPostcodesListed();
    return Finish();
  }

 private:
  uint8_t Byte(int64_t pos) const {
    return static_cast<uint8_t>(bytes_[static_cast<size_t>(pos - 1)]);
  }

  void Problem(std::string text) { report_.problems.push_back(std::move(text)); }

  void ReadKeyTable() {
    for (int key = format::kFirstSectionKey; key <= format::kLastLetterKey; ++key)
      keysInUse_.set(static_cast<size_t>(key));
    int highestKey = format::kLastLetterKey;
    for (int postcode = format::kFirstPostcode; postcode <= format::kLastPostcode; ++postcode) {
      const int32_t pos = format::KeyTablePos(postcode);
      const uint8_t key = Byte(pos);
      if (key == format::kNoSuchPostcode) continue;
      ++report_.postcodes;
      keyOf_[static_cast<size_t>(postcode)] = key;
      if (key < format::kFirstSectionKey) {
        Problem("positie " + std::to_string(pos) + ": postnummer " + std::to_string(postcode) +
                " heeft sleutelbyte " + std::to_string(key) +
                ", onder 65: de ingang in de sectietabel zou in de sleuteltabel liggen");
        continue;
      }
      keysInUse_.set(key);
      postcodeKeys_.set(key);
      highestKey = std::max<int>(highestKey, key);
    }
    for (int key = format::kFirstSectionKey; key <= format::kLastLetterKey; ++key)
      if (!postcodeKeys_.test(static_cast<size_t>(key))) letterOnlyKeys_.set(static_cast<size_t>(key));
    tableEnd_ = format::SectionTablePos(highestKey) + 3;
    report_.sample = tableEnd_ < size_ &&
                     bytes_.compare(static_cast<size_t>(tableEnd_), format::kSampleMark.size(),
                                    format::kSampleMark) == 0;
  }

  void WalkSection(int key) {
    const int64_t entry = format::SectionTablePos(key);
    if (entry + 3 > size_) {
      Problem("positie " + std::to_string(entry) + ": de ingang in de sectietabel van sleutel " +
              SectionKeyName(key) + " ligt voorbij het einde van het bestand (" +
              std::to_string(size_) + " bytes)");
      return;
    }
    const uint32_t bits = uint32_t{Byte(entry)} | uint32_t{Byte(entry + 1)} << 8 |
                          uint32_t{Byte(entry + 2)} << 16 | uint32_t{Byte(entry + 3)} << 24;
    const int64_t start = int64_t{static_cast<int32_t>(bits)} + 1;
    if (start < 1 || start > size_) {
      Problem("positie " + std::to_string(entry) + ": sectie " + SectionKeyName(key) +
              " begint op positie " + std::to_string(start) + ", buiten het bestand (" +
              std::to_string(size_) + " bytes)");
      return;
    }
    if (start <= tableEnd_) {
      Problem("positie " + std::to_string(entry) + ": sectie " + SectionKeyName(key) +
              " begint op positie " + std::to_string(start) +
              ", binnen de sleutel- en sectietabellen");
      return;
    }
    const int32_t first = Walk(key, start);
    firstRecordOf_[static_cast<size_t>(key)] = first;
    usable_.set(static_cast<size_t>(key));
    if (first != kNoRecord) records_[static_cast<size_t>(first)].keys.set(static_cast<size_t>(key));
  }

  // Reads the records from `start` up to the closing 0 byte, or up to a
  // position that an earlier walk met: from there on the section is the same.
  // Returns the first record, or kNoRecord for an empty or broken section.
  int32_t Walk(int key, int64_t start) {
    int32_t first = kNoRecord;
    int32_t previous = kNoRecord;
    auto link = [&](int32_t record) {
      if (previous == kNoRecord)
        first = record;
      else
        records_[static_cast<size_t>(previous)].next = record;
      previous = record;
    };
    int64_t pos = start;
    while (true) {
      if (const auto met = recordAtPos_.find(pos); met != recordAtPos_.end()) {
        if (met->second != kNoRecord) link(met->second);
        return first;
      }
      recordAtPos_[pos] = kNoRecord;  // until a record is read there
      if (pos > size_) {
        Problem("sectie " + SectionKeyName(key) + " (vanaf positie " + std::to_string(start) +
                ") heeft geen afsluitende 0-byte voor het einde van het bestand");
        return first;
      }
      const uint8_t length = Byte(pos);
      if (length == 0) return first;
      if (pos + length > size_) {
        Problem("positie " + std::to_string(pos) + ": een record van " + std::to_string(length) +
                " bytes in sectie " + SectionKeyName(key) +
                " loopt voorbij het einde van het bestand");
        return first;
      }
      const auto record = static_cast<int32_t>(records_.size());
      records_.push_back(MakeRecord(pos, std::string_view(bytes_).substr(static_cast<size_t>(pos), length)));
      ++report_.recordVisits;
      recordAtPos_[pos] = record;
      link(record);
      pos += length + 1;
    }
  }

  static RecordAt MakeRecord(int64_t pos, std::string_view text) {
    RecordAt record;
    record.pos = pos;
    record.text = text;
    const std::string_view t = text;
    if (t.size() < 6 || t[4] != ' ' ||
        !std::all_of(t.begin(), t.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
      return record;
    record.postcode = 0;
    for (size_t i = 0; i < 4; ++i) record.postcode = record.postcode * 10 + (t[i] - '0');
    for (size_t i = 5; i < t.size(); ++i) {
      if (const auto letter = SectionLetter(DecodeCp1252(static_cast<uint8_t>(t[i])))) {
        record.letter = *letter;
        record.searchForm.reserve(5 + t.size() - i);
        record.searchForm.append(t.substr(0, 5)).append(t.substr(i));
        break;
      }
    }
    return record;
  }

  // Hands each key on from a record to the next one, in the order of the file
  // (a record always lies before the next one of its section); then notes
  // which keys' sections hold each postcode and each search form.
  void SpreadKeys() {
    byPosition_.resize(records_.size());
    std::iota(byPosition_.begin(), byPosition_.end(), 0);
    std::sort(byPosition_.begin(), byPosition_.end(),
              [&](int32_t a, int32_t b) { return At(a).pos < At(b).pos; });
    for (const int32_t index : byPosition_) {
      const RecordAt& record = Visit(index);
      if (record.next != kNoRecord) records_[static_cast<size_t>(record.next)].keys |= record.keys;
      if (record.postcode >= format::kFirstPostcode) {
        const auto postcode = static_cast<size_t>(record.postcode);
        const int key = keyOf_[postcode];
        if (key != kNoKey && record.keys.test(static_cast<size_t>(key)))
          postcodeListed_.set(postcode);
      }
      if (record.letter) formKeys_[record.searchForm] |= record.keys;
    }
  }

  const RecordAt& At(int32_t index) const { return records_[static_cast<size_t>(index)]; }

  // Every pass over the records reads them through here, so that the report
  // can tell how much reading the check did.
  const RecordAt& Visit(int32_t index) {
    ++report_.recordVisits;
    return At(index);
  }

  bool Usable(int key) const { return usable_.test(static_cast<size_t>(key)); }

  void CheckRecords() {
    for (size_t index = 0; index < records_.size(); ++index) {
      const RecordAt& record = Visit(static_cast<int32_t>(index));
      if (record.postcode < 0) {
        Problem(Where(record) + In(record) +
                " begint niet met vier cijfers, een spatie en een naam");
        continue;
      }
      KeySet wrongLetter = record.keys & letterOnlyKeys_;
      if (record.letter) wrongLetter.reset(record.letter);
      if (wrongLetter.any())
        Problem(Where(record) + " staat in " + SectionNames(wrongLetter) + ", maar de naam " +
                (record.letter
                     ? "hoort onder '" + std::string(1, static_cast<char>(record.letter)) + "'"
                     : std::string("bevat geen letter")));
      CheckFoundByPostcode(record);
      if ((record.keys & postcodeKeys_).any() && record.letter) CheckFoundByName(record);
    }
  }

  // How problems name a record, and the section that holds it (the lowest
  // key where several sections hold it).
  static std::string Where(const RecordAt& record) {
    return "positie " + std::to_string(record.pos) + ": " + Shown(record.text);
  }
  static std::string In(const RecordAt& record) {
    return " in " + SectionNames(Lowest(record.keys));
  }

  static KeySet Lowest(const KeySet& keys) {
    KeySet lowest;
    for (size_t key = 0; key < keys.size(); ++key)
      if (keys.test(key)) return lowest.set(key);
    return lowest;
  }

  bool SectionHoldsForm(int key, const std::string& searchForm) const {
    const auto it = formKeys_.find(searchForm);
    return it != formKeys_.end() && it->second.test(static_cast<size_t>(key));
  }

  void CheckFoundByPostcode(const RecordAt& record) {
    if (record.postcode < format::kFirstPostcode) return;  // below the key table: by name only
    const int named = keyOf_[static_cast<size_t>(record.postcode)];
    if (named == kNoKey) {
      Problem(Where(record) + In(record) + ": postnummer " + std::to_string(record.postcode) +
              " heeft sleutelbyte 32, dus een zoekopdracht op postnummer vindt het nooit");
      return;
    }
    if (record.keys.test(static_cast<size_t>(named))) return;
    if (Usable(named) && record.letter && !SectionHoldsForm(named, record.searchForm))
      Problem(Where(record) + In(record) + " ontbreekt in sectie " + SectionKeyName(named) +
              ", waarnaar de sleutelbyte van postnummer " + std::to_string(record.postcode) +
              " verwijst");
  }

  void CheckFoundByName(const RecordAt& record) {
    const int letter = static_cast<int>(record.letter);
    if (Usable(letter) && !SectionHoldsForm(letter, record.searchForm))
      Problem(Where(record) + " ontbreekt in sectie '" + std::string(1, static_cast<char>(record.letter)) +
              "', dus een zoekopdracht op naam vindt het nooit");
  }

  void CheckPostcodesListed() {
    for (int postcode = format::kFirstPostcode; postcode <= format::kLastPostcode; ++postcode) {
      const int key = keyOf_[static_cast<size_t>(postcode)];
      if (key == kNoKey || !Usable(key)) continue;
      if (!postcodeListed_.test(static_cast<size_t>(postcode)))
        Problem("positie " + std::to_string(format::KeyTablePos(postcode)) + ": postnummer " +
                std::to_string(postcode) + " verwijst naar sectie " + SectionKeyName(key) +
                ", die er geen record van bevat");
    }
  }

  CheckReport Finish() {
    // Records from each one to the end of its section, counted back from the
    // end of the file.
    std::vector<int> toEnd(records_.size(), 0);
    for (auto index = byPosition_.rbegin(); index != byPosition_.rend(); ++index) {
      const int32_t next = At(*index).next;
      toEnd[static_cast<size_t>(*index)] =
          1 + (next == kNoRecord ? 0 : toEnd[static_cast<size_t>(next)]);
    }
    report_.records = static_cast<int>(records_.size());
    for (int key = format::kFirstSectionKey; key <= kLastKey; ++key) {
      if (!Usable(key)) continue;
      ++report_.sections;
      const int32_t first = firstRecordOf_[static_cast<size_t>(key)];
      const int records = first == kNoRecord ? 0 : toEnd[static_cast<size_t>(first)];
      if (records > report_.largestSectionRecords) {
        report_.largestSectionRecords = records;
        report_.largestSectionKey = key;
      }
      if (postcodeKeys_.test(static_cast<size_t>(key)) &&
          records > report_.largestPostcodeSectionRecords) {
        report_.largestPostcodeSectionRecords = records;
        report_.largestPostcodeSectionKey = key;
      }
    }
    report_.sound = report_.problems.empty();
    return report_;
  }

  const std::string& bytes_;
  int64_t size_;
  int64_t tableEnd_ = 0;
  KeySet keysInUse_;       // the letters and every key that the key table names
  KeySet postcodeKeys_;    // keys that the key table names
  KeySet letterOnlyKeys_;  // 'A' to 'Z' that no postcode names: names only
  // Postcode -> its key byte, or kNoKey for a postcode that does not exist.
  std::array<int16_t, format::kLastPostcode + 1> keyOf_;
  KeySet usable_;  // keys whose section table entry points where a section may start
  std::array<int32_t, kLastKey + 1> firstRecordOf_;  // of a usable key's section, or kNoRecord
  std::vector<RecordAt> records_;  // in the order the walks read them
  std::vector<int32_t> byPosition_;  // records_ ordered by position
  std::unordered_map<int64_t, int32_t> recordAtPos_;  // every position a walk met
  // Postcodes with a record in the section of their own key.
  std::bitset<format::kLastPostcode + 1> postcodeListed_;
  std::unordered_map<std::string, KeySet> formKeys_;  // search form -> keys whose section holds it
  CheckReport report_;
};

}  // namespace

std::string SectionKeyName(int key) {
  if (key >= format::kFirstSectionKey && key <= format::kLastLetterKey)
    return std::string("'") + static_cast<char>(key) + "'";
  return std::to_string(key);
}

CheckReport CheckListFile(const std::string& bytes) {
  return Checker(bytes).Run();
}

}  // namespace vexo::builder
