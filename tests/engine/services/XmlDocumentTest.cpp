#include "engine/services/XmlDocument.h"

#include <gtest/gtest.h>

using engine::services::XmlDocument;
using engine::services::XmlElement;

namespace {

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
    for (const char* text : {"", "   ", "plain text", "<a>", "<a></b>", "<a/><b/>", "<?xml version=\"1.0\"?>",
                             "<a x=\"1\"", "<a><b></a>"}) {
        std::string error;
        EXPECT_FALSE(XmlDocument::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(XmlDocument, WritesNoEncodingWhenNoneIsDeclared) {
    XmlDocument doc(XmlElement("a", "x"));
    doc.encoding.clear();
    EXPECT_EQ(doc.Write(), "<?xml version=\"1.0\"?>\n<a>x</a>");
    EXPECT_EQ(XmlDocument::Parse(doc.Write())->encoding, "");
}
