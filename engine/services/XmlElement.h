#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::services {

// One element of a small XML tree: its name, attributes in written order, its text and
// its child elements in order. Meant for records (an element holds text or children);
// mixed content keeps only the element's first run of text.
struct XmlElement {
    XmlElement() = default;
    explicit XmlElement(std::string elementName, std::string elementText = {})
        : name(std::move(elementName)), text(std::move(elementText)) {}

    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<XmlElement> children;

    // Appends a child and returns it (the reference lives until the next append).
    XmlElement& AddChild(std::string childName, std::string childText = {});
    // Children holding a value in its XML Schema text form (see XmlText.h).
    XmlElement& AddFloat(std::string childName, float value);
    XmlElement& AddBool(std::string childName, bool value);
    void SetAttribute(std::string attributeName, std::string value);

    // The first child with this name, or null.
    const XmlElement* Child(std::string_view childName) const;
    // The value of an attribute, or null.
    const std::string* Attribute(std::string_view attributeName) const;

    bool operator==(const XmlElement&) const = default;
};

}  // namespace engine::services
