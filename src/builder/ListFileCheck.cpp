#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "builder/Collation.h"
#include "builder/ListFileBuild.h"
#include "data/Cp1252.h"
#include "data/ListFileFormat.h"
#include "data/Utf8.h"

namespace vexo::builder {
namespace {

struct RecordAt {
  int64_t pos = 0;         // position of the length byte
  std::string text;        // Windows-1252
  int postcode = -1;       // -1 when the text does not start with "NNNN "
  std::string searchForm;  // "NNNN " and the name from its first letter on
  char32_t letter = 0;     // the A to Z under which the name files, or 0
};

struct Section {
  int64_t start = 0;
  bool walked = false;  // false when the section table entry is unusable
  std::vector<RecordAt> records;
  std::unordered_set<std::string> searchForms;
};

std::string Shown(const std::string& text) {
  return "\"" + ToUtf8(DecodeCp1252(text.substr(0, 60))) + (text.size() > 60 ? "..." : "") + "\"";
}

class Checker {
 public:
  explicit Checker(const std::string& bytes)
      : bytes_(bytes), size_(static_cast<int64_t>(bytes.size())) {}

  CheckReport Run() {
    const int64_t minimum = format::SectionTablePos(format::kLastLetterKey) + 3;
    if (size_ < minimum) {
      Problem("het bestand is " + std::to_string(size_) + " bytes lang; de sleuteltabel en de " +
              "lettersectietabel alleen nemen er al " + std::to_string(minimum));
      return Finish();
    }
    ReadKeyTable();
    for (int key : keys_) WalkSection(key);
    CheckRecords();
    return Finish();
  }

 private:
  uint8_t Byte(int64_t pos) const {
    return static_cast<uint8_t>(bytes_[static_cast<size_t>(pos - 1)]);
  }

  void Problem(std::string text) { report_.problems.push_back(std::move(text)); }

  void ReadKeyTable() {
    for (int key = format::kFirstSectionKey; key <= format::kLastLetterKey; ++key)
      keys_.insert(key);
    for (int postcode = format::kFirstPostcode; postcode <= format::kLastPostcode; ++postcode) {
      const int32_t pos = format::KeyTablePos(postcode);
      const uint8_t key = Byte(pos);
      if (key == format::kNoSuchPostcode) continue;
      ++report_.postcodes;
      keyOf_[postcode] = key;
      if (key < format::kFirstSectionKey) {
        Problem("positie " + std::to_string(pos) + ": postnummer " + std::to_string(postcode) +
                " heeft sleutelbyte " + std::to_string(key) +
                ", onder 65: de ingang in de sectietabel zou in de sleuteltabel liggen");
        continue;
      }
      keys_.insert(key);
      postcodeKeys_.insert(key);
    }
    tableEnd_ = format::SectionTablePos(*keys_.rbegin()) + 3;
    report_.sample = tableEnd_ < size_ &&
                     bytes_.compare(static_cast<size_t>(tableEnd_), format::kSampleMark.size(),
                                    format::kSampleMark) == 0;
  }

  void WalkSection(int key) {
    Section& section = sections_[key];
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
    section.start = start;
    section.walked = true;
    int64_t pos = start;
    while (true) {
      if (pos > size_) {
        Problem("sectie " + SectionKeyName(key) + " (vanaf positie " + std::to_string(start) +
                ") heeft geen afsluitende 0-byte voor het einde van het bestand");
        return;
      }
      const uint8_t length = Byte(pos);
      if (length == 0) return;
      if (pos + length > size_) {
        Problem("positie " + std::to_string(pos) + ": een record van " + std::to_string(length) +
                " bytes in sectie " + SectionKeyName(key) +
                " loopt voorbij het einde van het bestand");
        return;
      }
      section.records.push_back(MakeRecord(pos, bytes_.substr(static_cast<size_t>(pos), length)));
      section.searchForms.insert(section.records.back().searchForm);
      pos += length + 1;
    }
  }

  static RecordAt MakeRecord(int64_t pos, std::string text) {
    RecordAt record;
    record.pos = pos;
    record.text = std::move(text);
    const std::string& t = record.text;
    if (t.size() < 6 || t[4] != ' ' ||
        !std::all_of(t.begin(), t.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
      return record;
    record.postcode = std::stoi(t.substr(0, 4));
    for (size_t i = 5; i < t.size(); ++i) {
      if (const auto letter = SectionLetter(DecodeCp1252(static_cast<uint8_t>(t[i])))) {
        record.letter = *letter;
        record.searchForm = t.substr(0, 5) + t.substr(i);
        break;
      }
    }
    return record;
  }

  bool IsLetterSection(int key) const {
    return key >= format::kFirstSectionKey && key <= format::kLastLetterKey;
  }

  const Section* Usable(int key) const {
    const auto it = sections_.find(key);
    return it != sections_.end() && it->second.walked ? &it->second : nullptr;
  }

  void CheckRecords() {
    for (const auto& [key, section] : sections_) {
      const bool forPostcodes = postcodeKeys_.count(key) > 0;
      for (const auto& record : section.records) {
        const std::string at = "positie " + std::to_string(record.pos) + ": " + Shown(record.text);
        if (record.postcode < 0) {
          Problem(at + " in sectie " + SectionKeyName(key) +
                  " begint niet met vier cijfers, een spatie en een naam");
          continue;
        }
        if (IsLetterSection(key) && !forPostcodes && record.letter != static_cast<char32_t>(key))
          Problem(at + " staat in sectie " + SectionKeyName(key) + ", maar de naam " +
                  (record.letter
                       ? "hoort onder '" + std::string(1, static_cast<char>(record.letter)) + "'"
                       : std::string("bevat geen letter")));
        CheckFoundByPostcode(key, record, at);
        if (forPostcodes && record.letter) CheckFoundByName(record, at);
      }
    }
    for (const auto& entry : keyOf_) {
      const int postcode = entry.first;
      const int key = entry.second;
      const Section* section = Usable(key);
      if (!section) continue;
      const bool listed = std::any_of(section->records.begin(), section->records.end(),
                                      [&](const RecordAt& r) { return r.postcode == postcode; });
      if (!listed)
        Problem("positie " + std::to_string(format::KeyTablePos(postcode)) + ": postnummer " +
                std::to_string(postcode) + " verwijst naar sectie " + SectionKeyName(key) +
                ", die er geen record van bevat");
    }
  }

  void CheckFoundByPostcode(int key, const RecordAt& record, const std::string& at) {
    if (record.postcode < format::kFirstPostcode) return;  // below the key table: by name only
    const auto it = keyOf_.find(record.postcode);
    if (it == keyOf_.end()) {
      Problem(at + " in sectie " + SectionKeyName(key) + ": postnummer " +
              std::to_string(record.postcode) +
              " heeft sleutelbyte 32, dus een zoekopdracht op postnummer vindt het nooit");
      return;
    }
    if (it->second == key) return;
    const Section* named = Usable(it->second);
    if (named && record.letter && !named->searchForms.count(record.searchForm))
      Problem(at + " in sectie " + SectionKeyName(key) + " ontbreekt in sectie " +
              SectionKeyName(it->second) + ", waarnaar de sleutelbyte van postnummer " +
              std::to_string(record.postcode) + " verwijst");
  }

  void CheckFoundByName(const RecordAt& record, const std::string& at) {
    const Section* letterSection = Usable(static_cast<int>(record.letter));
    if (letterSection && !letterSection->searchForms.count(record.searchForm))
      Problem(at + " ontbreekt in sectie '" + std::string(1, static_cast<char>(record.letter)) +
              "', dus een zoekopdracht op naam vindt het nooit");
  }

  CheckReport Finish() {
    std::set<int64_t> counted;
    for (const auto& [key, section] : sections_) {
      if (!section.walked) continue;
      ++report_.sections;
      const int records = static_cast<int>(section.records.size());
      if (counted.insert(section.start).second) report_.records += records;
      if (records > report_.largestSectionRecords) {
        report_.largestSectionRecords = records;
        report_.largestSectionKey = key;
      }
      if (postcodeKeys_.count(key) && records > report_.largestPostcodeSectionRecords) {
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
  std::set<int> keys_;
  std::set<int> postcodeKeys_;
  std::map<int, int> keyOf_;  // postcode -> key byte, for postcodes that exist
  std::map<int, Section> sections_;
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
