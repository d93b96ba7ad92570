#include "engine/services/XmlDocument.h"

#include <pugixml.hpp>

namespace engine::services {

namespace {

// A value as the document writes it. Besides the markup characters, whatever a reader
// would fold or drop is written as a character reference, so that reading, writing and
// reading again gives the same record: a carriage return in text (line ends fold to
// "\n"), text of whitespace only (dropped between elements), and in attributes every
// character below 32 (whitespace there reads as a space).
std::string Escaped(std::string_view s, bool attribute) {
    const bool allSpace = s.find_first_not_of(" \t\r\n") == std::string_view::npos;
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"' && attribute) out += "&quot;";
        else if (u < 32 && (attribute || allSpace || (c != '\t' && c != '\n'))) out += "&#" + std::to_string(u) + ";";
        else if (c == ' ' && allSpace && !attribute) out += "&#32;";
        else out += c;
    }
    return out;
}

void Build(pugi::xml_node parent, const XmlElement& e) {
    pugi::xml_node node = parent.append_child(e.name.c_str());
    for (auto& [name, value] : e.attributes) node.append_attribute(name.c_str()).set_value(Escaped(value, true).c_str());
    if (!e.text.empty()) node.append_child(pugi::node_pcdata).set_value(Escaped(e.text, false).c_str());
    for (auto& c : e.children) Build(node, c);
}

XmlElement Read(pugi::xml_node node) {
    XmlElement e(node.name(), node.text().get());
    for (pugi::xml_attribute a : node.attributes()) e.attributes.emplace_back(a.name(), a.value());
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element) e.children.push_back(Read(c));
    return e;
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

std::string XmlDocument::Write() const {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    if (!encoding.empty()) decl.append_attribute("encoding").set_value(Escaped(encoding, true).c_str());
    Build(doc, root);

    StringWriter w;
    // Values arrive escaped (Escaped above): the writer must not escape them again.
    doc.save(w, "  ", pugi::format_indent | pugi::format_no_escapes, pugi::encoding_utf8);
    if (!w.out.empty() && w.out.back() == '\n') w.out.pop_back();
    return std::move(w.out);
}

std::optional<XmlDocument> XmlDocument::Parse(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<XmlDocument> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    pugi::xml_document doc;
    // The declaration may name another encoding (utf-16): the text handed to us is UTF-8
    // whatever it says. The default flags fold "\r\n" into "\n".
    const pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    if (!r) return fail(std::string(r.description()) + " at offset " + std::to_string(r.offset));

    pugi::xml_node rootNode;
    std::string encoding;
    for (pugi::xml_node n : doc.children()) {
        if (n.type() == pugi::node_declaration) encoding = n.attribute("encoding").value();
        if (n.type() != pugi::node_element) continue;
        if (rootNode) return fail("more than one root element");
        rootNode = n;
    }
    if (!rootNode) return fail("no root element");

    XmlDocument out(Read(rootNode));
    out.encoding = std::move(encoding);
    return out;
}

}  // namespace engine::services
