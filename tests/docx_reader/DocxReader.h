#pragma once
// Reads a .docx back for tests, independently of the writer: libzip for the package and
// libxml2 XPath for the parts (prefixes w, r, wp, a, pic, rel, ct registered).

#include <memory>
#include <string>
#include <vector>

namespace docx_test {

class XmlPart {
public:
    explicit XmlPart(const std::string& xml);  // throws std::runtime_error when not well-formed
    ~XmlPart();
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    int Count(const std::string& xpath) const;
    std::vector<std::string> Strings(const std::string& xpath) const;  // string values of the nodes
    std::string String(const std::string& xpath) const;  // first node's value, "" when none
    double Number(const std::string& xpath) const;  // XPath number() of the expression

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class DocxReader {
public:
    explicit DocxReader(const std::string& path);  // throws std::runtime_error
    std::vector<std::string> Names() const;
    bool Has(const std::string& name) const;
    std::string Raw(const std::string& name) const;
    std::unique_ptr<XmlPart> Xml(const std::string& name) const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace docx_test
