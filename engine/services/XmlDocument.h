#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/XmlElement.h"

namespace engine::services {

// An XML document of one root element, written and read as UTF-8 text.
//
// Written form: the declaration, then one element per line, indented by two spaces per
// level, lines ending in "\n", no line end after the root's closing tag. Reading accepts
// "\r\n" line ends as well, so a document written elsewhere reads the same. Text made only
// of white space reads back empty; comments and processing instructions are skipped.
class XmlDocument {
public:
    // The namespaces an object serializer declares on its root (prefixes xsi and xsd).
    static constexpr std::string_view kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
    static constexpr std::string_view kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

    XmlDocument() = default;
    explicit XmlDocument(XmlElement rootElement) : root(std::move(rootElement)) {}

    XmlElement root;
    // Only what the declaration says (empty: not said; a parsed document has the value it
    // declared): the text is always UTF-8. Records that object serializers make in memory
    // declare "utf-16", the form their in-memory strings take.
    std::string encoding = "utf-16";

    std::string Write() const;
    // Null when the text is not well-formed XML with exactly one root element; `error`
    // then says what is wrong and where.
    static std::optional<XmlDocument> Parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace engine::services
