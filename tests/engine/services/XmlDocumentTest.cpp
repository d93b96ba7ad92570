/*
 * Builds a small XML record, writes it, reads it back and compares both the text and the element
 * trees. Sample supplies the record for the writing, round-trip and line-end cases; the others use
 * their own input for refused text, an absent encoding and whitespace that has to survive as
 * character references.
 */
#include "engine/services/XmlDocument.h"

#include <gtest/gtest.h>

using engine::services::XmlDocument;
using engine::services::XmlElement;

namespace {

// Holds the shapes the writer must handle: attributes, nested floats, a bool, text that needs
// escaping and an element with no content.
XmlDocument Sample() {
    XmlDocument doc(XmlElement("Record"));
    doc.root.SetAttribute("xmlns:xsi", std::string(XmlDocument::kSchemaInstanceNamespace));
    doc.root.SetAttribute("xmlns:xsd", std::string(XmlDocument::kSchemaNamespace));
    XmlElement& list = doc.root.AddChild("values");
    list.AddFloat("float", 0.25f);
    list.AddFloat("float", 80.0f);
    doc.root.AddBool("on", true);
    doc.root.AddChild("note", "a < b & \"c\"");
    doc.root.AddChild("empty");
    return doc;
}

}  // namespace

TEST(XmlDocument, WritesOneElementPerLineIndentedByTwoSpaces) {
    // 80.0 is written without a fraction, quotes inside text stay as they are, and no line break
    // follows the closing tag.
    EXPECT_EQ(Sample().Write(),
              "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
              "<Record xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
              "  <values>\n"
              "    <float>0.25</float>\n"
              "    <float>80</float>\n"
              "  </values>\n"
              "  <on>true</on>\n"
              "  <note>a &lt; b &amp; \"c\"</note>\n"
              "  <empty />\n"
              "</Record>");
}

TEST(XmlDocument, ReadsBackExactlyWhatItWrote) {
    const XmlDocument doc = Sample();
    std::string error;
    const auto back = XmlDocument::Parse(doc.Write(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->root, doc.root);
    // utf-16 is only the declared name here; the text being parsed is an ordinary std::string.
    EXPECT_EQ(back->encoding, "utf-16");
    EXPECT_EQ(back->Write(), doc.Write());
}

TEST(XmlDocument, ReadsWindowsLineEndsTheSame) {
    std::string crlf;
    for (char c : Sample().Write()) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const auto back = XmlDocument::Parse(crlf);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->root, Sample().root);
}

TEST(XmlDocument, RefusesTextThatIsNotOneWellFormedDocument) {
    // Blank input, text with no element, unclosed or crossed tags, two roots and a lone
    // declaration must each fail and also fill error.
    for (const char* text : {"", "   ", "plain text", "<a>", "<a></b>", "<a/><b/>", "<?xml version=\"1.0\"?>",
                             "<a x=\"1\"", "<a><b></a>"}) {
        std::string error;
        EXPECT_FALSE(XmlDocument::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(XmlDocument, WritesNoEncodingWhenNoneIsDeclared) {
    XmlDocument doc(XmlElement("a", "x"));
    // A new document already declares an encoding, as Sample's output shows, so it has to be
    // cleared to drop the attribute.
    doc.encoding.clear();
    EXPECT_EQ(doc.Write(), "<?xml version=\"1.0\"?>\n<a>x</a>");
    EXPECT_EQ(XmlDocument::Parse(doc.Write())->encoding, "");
}

// Whitespace a reader folds or drops travels as character references, so a record
// survives any number of reads and writes.
TEST(XmlDocument, WhitespaceWrittenAsCharacterReferencesSurvivesRepeatedReadsAndWrites) {
    const std::string stored =
        "<?xml version=\"1.0\"?>\n<r a=\"&#13;&#10;&#9;x\" b=\"&lt;&quot;&amp;\">\n"
        "  <cr>&#13;</cr>\n  <space>&#32;</space>\n  <crlf>a&#13;&#10;b</crlf>\n"
        "  <tab>&#9;&#10;</tab>\n  <edges>  x&#13;</edges>\n  <refs>&amp;#13;</refs>\n</r>";
    const auto first = XmlDocument::Parse(stored);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first->root.Attribute("a"), "\r\n\tx");
    EXPECT_EQ(first->root.Child("cr")->text, "\r");
    EXPECT_EQ(first->root.Child("space")->text, " ");
    EXPECT_EQ(first->root.Child("crlf")->text, "a\r\nb");
    // References are decoded once: the escaped ampersand becomes a plain one and the #13; after it
    // stays literal text, not a carriage return.
    EXPECT_EQ(first->root.Child("refs")->text, "&#13;");
    const auto second = XmlDocument::Parse(first->Write());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->root, first->root);
    const auto third = XmlDocument::Parse(second->Write());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->root, first->root);
    // The first written form is the yardstick rather than stored, whose layout the writer need not
    // copy.
    EXPECT_EQ(third->Write(), first->Write());
}
