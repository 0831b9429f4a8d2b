#include "workbook/PackageRelationships.h"

#include <algorithm>

#include "workbook/XmlReader.h"

namespace vexo::workbook {

std::string RelationshipsPartOf(std::string_view partName) {
  const size_t slash = partName.rfind('/');
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(partName.substr(0, nameStart)) + "_rels/" +
         std::string(partName.substr(nameStart)) + ".rels";
}

std::vector<Relationship> ReadRelationships(std::string_view document, std::string_view partName) {
  std::vector<Relationship> relationships;
  XmlReader reader(document, partName);
  for (XmlReader::Token token = reader.Next(); token != XmlReader::Token::End;
       token = reader.Next()) {
    if (token != XmlReader::Token::StartElement) continue;
    if (reader.Depth() == 1 && reader.Name() != "Relationships")
      reader.Fail("is geen lijst van relaties (<Relationships>)");
    if (reader.Depth() != 2 || reader.Name() != "Relationship") continue;
    if (reader.Attribute("TargetMode").value_or("Internal") != "Internal") continue;
    const std::optional<std::string_view> id = reader.Attribute("Id");
    const std::optional<std::string_view> type = reader.Attribute("Type");
    const std::optional<std::string_view> target = reader.Attribute("Target");
    if (!id || !type || !target) reader.Fail("heeft een relatie zonder Id, Type of Target");
    relationships.push_back({std::string(*id), std::string(*type), std::string(*target)});
  }
  return relationships;
}

std::optional<Relationship> FindByKind(const std::vector<Relationship>& relationships,
                                       std::string_view kind) {
  for (const Relationship& relationship : relationships) {
    const std::string_view type = relationship.type;
    const size_t slash = type.rfind('/');
    if (slash != std::string_view::npos && type.substr(slash + 1) == kind) return relationship;
  }
  return std::nullopt;
}

std::string ResolveTarget(std::string_view sourcePart, std::string_view target) {
  std::vector<std::string_view> segments;
  if (!target.starts_with('/')) {
    // The source part's folder: every segment of its name but the last.
    size_t start = 0;
    for (size_t slash = sourcePart.find('/'); slash != std::string_view::npos;
         slash = sourcePart.find('/', start)) {
      segments.push_back(sourcePart.substr(start, slash - start));
      start = slash + 1;
    }
  }
  size_t start = 0;
  while (start <= target.size()) {
    const size_t slash = std::min(target.find('/', start), target.size());
    const std::string_view segment = target.substr(start, slash - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = slash + 1;
  }
  std::string part;
  for (const std::string_view segment : segments) {
    if (!part.empty()) part += '/';
    part += segment;
  }
  return part;
}

}  // namespace vexo::workbook
