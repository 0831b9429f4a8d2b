#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the parts of an Office Open XML package find each other: a part's
// relationships part (_rels/<name>.rels) lists the parts it refers to, each
// with an id, a type and a target relative to the referring part's folder.
namespace vexo::workbook {

struct Relationship {
  std::string id;
  std::string type;    // a URI; its last segment says what it is ("worksheet")
  std::string target;  // as written: relative, or absolute from the package root
};

// The relationships part of `partName` ("" for the package itself):
// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels", "" -> "_rels/.rels".
std::string RelationshipsPartOf(std::string_view partName);

// The internal relationships in `document`; external ones (to a URL or another
// file) are left out. Throws WorkbookError.
std::vector<Relationship> ReadRelationships(std::string_view document, std::string_view partName);

// The first relationship whose type's last segment is `kind`.
std::optional<Relationship> FindByKind(const std::vector<Relationship>& relationships,
                                       std::string_view kind);

// The part a target names, seen from the part `sourcePart` ("" for the
// package): "worksheets/sheet1.xml" from "xl/workbook.xml" is
// "xl/worksheets/sheet1.xml", "/xl/x.xml" is "xl/x.xml" from anywhere, and "."
// and ".." segments are resolved as in a URI.
std::string ResolveTarget(std::string_view sourcePart, std::string_view target);

}  // namespace vexo::workbook
