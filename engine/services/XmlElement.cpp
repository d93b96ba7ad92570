/*
 * Builds and searches an element tree by linear scans over vectors, which keep written order and
 * allow repeated child names.
 */
#include "engine/services/XmlElement.h"

#include "engine/services/XmlText.h"

namespace engine::services {

// Growing `children` may move the siblings, so references and pointers to earlier children can
// dangle.
XmlElement& XmlElement::AddChild(std::string childName, std::string childText) {
    return children.emplace_back(std::move(childName), std::move(childText));
}

XmlElement& XmlElement::AddFloat(std::string childName, float value) {
    return AddChild(std::move(childName), FormatFloat(value));
}

XmlElement& XmlElement::AddBool(std::string childName, bool value) {
    return AddChild(std::move(childName), FormatBool(value));
}

void XmlElement::SetAttribute(std::string attributeName, std::string value) {
    // A known name keeps its place: setting a=1, b=2, then a=3 leaves a=3, b=2.
    for (auto& [n, v] : attributes)
        if (n == attributeName) {
            v = std::move(value);
            return;
        }
    attributes.emplace_back(std::move(attributeName), std::move(value));
}

const XmlElement* XmlElement::Child(std::string_view childName) const {
    for (auto& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

// An attribute with an empty value still gives a non-null pointer.
const std::string* XmlElement::Attribute(std::string_view attributeName) const {
    for (auto& [n, v] : attributes)
        if (n == attributeName) return &v;
    return nullptr;
}

}  // namespace engine::services
