// The XML reader under the workbook parts: the tokens it gives, and the
// documents it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/InputLimits.h"
#include "workbook/Excerpt.h"
#include "workbook/Sheet.h"
#include "workbook/XmlReader.h"

namespace vexo::workbook {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The document's tokens in a compact form: "<name a=value>", "</name>", "'text'".
// Text pieces that follow each other are joined, as a reader of text joins them.
std::vector<std::string> Tokens(std::string_view document,
                                std::vector<std::string_view> attributes = {}) {
  XmlReader reader(document, "test.xml");
  std::vector<std::string> tokens;
  bool lastWasText = false;
  for (XmlReader::Token token = reader.Next(); token != XmlReader::Token::End;
       token = reader.Next()) {
    if (token == XmlReader::Token::Text && lastWasText) {
      tokens.back().insert(tokens.back().size() - 1, reader.Text());
      continue;
    }
    lastWasText = token == XmlReader::Token::Text;
    if (token == XmlReader::Token::Text) {
      tokens.push_back("'" + std::string(reader.Text()) + "'");
    } else if (token == XmlReader::Token::EndElement) {
      tokens.push_back("</" + std::string(reader.Name()) + ">");
    } else {
      std::string start = "<" + std::string(reader.Name());
      for (const std::string_view name : attributes)
        if (const auto value = reader.Attribute(name))
          start += " " + std::string(name) + "=" + std::string(*value);
      tokens.push_back(start + ">");
    }
  }
  return tokens;
}

std::string ErrorReading(std::string_view document) {
  try {
    Tokens(document);
  } catch (const WorkbookError& error) {
    return error.what();
  }
  return "";
}

TEST(XmlReader, GivesElementsAttributesAndText) {
  EXPECT_THAT(Tokens("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!-- written by hand -->\n"
                     "<x:root xmlns:x=\"urn:x\" xmlns=\"urn:d\" id='1' x:r = \"B2\">"
                     "<c r=\"A1\"/><?pi inside?>text<!--c--> more</x:root>\n",
                     {"id", "r", "x"}),
              ElementsAre("<root id=1 r=B2>", "<c r=A1>", "</c>", "'text more'", "</root>"));
}

TEST(XmlReader, ReplacesReferencesAndLineEnds) {
  EXPECT_THAT(Tokens("<t a=\"x&amp;y&#10;z\tw\r\nv\">&lt;&gt;&amp;&quot;&apos; &#233;&#x20AC;"
                     "&#x1F600;<![CDATA[<b>&amp;</b>\r\n]]>\r\nline\rend</t>",
                     {"a"}),
              ElementsAre("<t a=x&y\nz w v>", "'<>&\"' é€😀<b>&amp;</b>\n\nline\nend'", "</t>"));
}

// A reader of a part walks the children of an element it knows and reads the
// text of the ones it wants; what lies inside the others is passed over.
TEST(XmlReader, WalksAnElementsChildrenAndReadsTheirText) {
  XmlReader reader(
      "<row r='1'>before<c>1<i>not this</i>2</c> <c/><d><c>deeper</c></d>"
      "<c>&lt;3<![CDATA[&]]></c><e><f/></e></row>",
      "test.xml");
  ASSERT_EQ(reader.Next(), XmlReader::Token::StartElement);
  const size_t row = reader.Depth();
  std::vector<std::string> children;
  while (reader.NextChildOf(row)) {
    const std::string name(reader.Name());
    children.push_back(name == "c" ? name + "=" + reader.ReadText() : name);
  }
  EXPECT_THAT(children, ElementsAre("c=12", "c=", "d", "c=<3&", "e"));
  EXPECT_EQ(reader.Next(), XmlReader::Token::End);

  // An element with nothing in it ends at once.
  XmlReader empty("<a><b/></a>", "test.xml");
  ASSERT_EQ(empty.Next(), XmlReader::Token::StartElement);
  ASSERT_TRUE(empty.NextChildOf(1));
  EXPECT_EQ(empty.Name(), "b");
  EXPECT_EQ(empty.ReadText(), "");
  EXPECT_FALSE(empty.NextChildOf(1));
  EXPECT_EQ(empty.Next(), XmlReader::Token::End);
}

TEST(XmlReader, AllowsSixtyFourLevels) {
  std::string document;
  for (size_t i = 0; i < limits::kMaxXmlDepth; ++i) document += "<a>";
  for (size_t i = 0; i < limits::kMaxXmlDepth; ++i) document += "</a>";
  EXPECT_EQ(Tokens(document).size(), 2 * limits::kMaxXmlDepth);
}

TEST(XmlReader, RefusesWhatIsNotWellFormed) {
  std::string deep;
  for (size_t i = 0; i <= limits::kMaxXmlDepth; ++i) deep += "<a>";
  std::string crowded = "<a";
  for (size_t i = 0; i <= limits::kMaxXmlAttributes; ++i)
    crowded += " a" + std::to_string(i) + "=''";
  crowded += "/>";
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]><a>&lol2;</a>";
  struct Case {
    std::string document;
    const char* reason;
  };
  const Case cases[] = {
      {"", "bevat geen element"},
      {"  \n", "bevat geen element"},
      {"text", "tekst buiten het hoofdelement"},
      {"<a/>text", "tekst buiten het hoofdelement"},
      {"<![CDATA[x]]><a/>", "tekst buiten het hoofdelement"},
      {"<a/><b/>", "meer dan één hoofdelement"},
      {"<a><b></a>", "sluit <b> af met </a>"},
      {"<a><b>", "houdt op terwijl <b> nog open is"},
      {"<a", "houdt op in de tag <a>"},
      {"<a b=\"1></a>", "onafgesloten attribuutwaarde"},
      {"<a b=1/>", "zonder aanhalingstekens"},
      {"<a b/>", "zonder waarde"},
      {"<a b=\"<\"/>", "'<' in een attribuutwaarde"},
      {"<a b=\"1\"c=\"2\"/>", "mist een spatie"},
      {"<a / >", "'/' in een tag"},
      {"<1a/>", "ongeldige naam"},
      {"<a:/>", "ongeldige naam"},
      {"< a/>", "ongeldige naam"},
      {"</a>", "zonder dat het open is"},
      {"<a></a >x", "tekst buiten het hoofdelement"},
      {"<a>&foo;</a>", "onbekende entiteit '&foo;'"},
      {"<a b='&lol;'/>", "onbekende entiteit '&lol;'"},
      {"<a>&amp</a>", "'&' zonder ';'"},
      {"<a>&#0;</a>", "ongeldige tekenverwijzing '&#0;'"},
      {"<a>&#xD800;</a>", "ongeldige tekenverwijzing"},
      {"<a>&#x110000;</a>", "ongeldige tekenverwijzing"},
      {"<a>&#99999999999999999999;</a>", "ongeldige tekenverwijzing"},
      {"<a>&#;</a>", "ongeldige tekenverwijzing"},
      {"<a>&#x;</a>", "ongeldige tekenverwijzing"},
      {"<a>&#12a;</a>", "ongeldige tekenverwijzing"},
      {"<a>&#X41;</a>", "ongeldige tekenverwijzing"},
      {laughs, "DOCTYPE"},
      {"<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", "DOCTYPE"},
      {"<a><!ENTITY x \"y\"></a>", "onbekende opmaak na '<!'"},
      {"<a><!-- x</a>", "onafgesloten commentaar"},
      {"<a><![CDATA[x</a>", "onafgesloten CDATA-sectie"},
      {"<?xml version=\"1.0\"", "onafgesloten verwerkingsinstructie"},
      {std::string("\xFF\xFE<\0a\0/\0>\0", 10), "niet in UTF-8"},
      {deep, "te diep genest (meer dan 64 niveaus)"},
      {crowded, "meer dan 256 attributen"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorReading(c.document);
    EXPECT_THAT(error, HasSubstr(c.reason)) << c.document;
    EXPECT_THAT(error, HasSubstr("de XML van 'test.xml' ")) << c.document;
  }
}

TEST(XmlReader, ShowsOnlyTheStartOfAHugeName) {
  const std::string name(1'000'000, 'n');
  const std::string error = ErrorReading("<a><" + name + "></a>");
  EXPECT_THAT(error, HasSubstr("sluit <" + std::string(32, 'n') + "...> af met </a>"));
  EXPECT_LT(error.size(), 200u);
  // Nor does it cut a character in two.
  EXPECT_EQ(Excerpt(std::string(31, 'x') + "é" + std::string(40, 'x')),
            std::string(31, 'x') + "...");
}

}  // namespace
}  // namespace vexo::workbook
