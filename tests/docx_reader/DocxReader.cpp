/*
 * Unpacks a whole ZIP package into memory when the reader is constructed, so later lookups never
 * go back to the file. A part is parsed only when asked for as XML, into a tree with its own XPath
 * context. Queries evaluate against that context and copy their answers into plain C++ values. A
 * missing part, malformed XML or an expression that cannot be evaluated throws std::runtime_error,
 * whereas a query that matches nothing is an ordinary empty result.
 */
#include "tests/docx_reader/DocxReader.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <zip.h>

#include <stdexcept>

namespace docx_test {

struct XmlPart::Impl {
    xmlDocPtr doc = nullptr;
    xmlXPathContextPtr ctx = nullptr;
};

XmlPart::XmlPart(const std::string& xml) : impl_(std::make_unique<Impl>())
{
    impl_->doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    // A throw here skips ~XmlPart, but nothing leaks: no tree or context exists yet and impl_
    // frees itself.
    if (!impl_->doc) throw std::runtime_error("not well-formed XML");
    impl_->ctx = xmlXPathNewContext(impl_->doc);
    // XPath matches by namespace URI, not by the prefix a part uses. Elements in a default
    // namespace therefore still need a prefix here, as in //rel:Relationship.
    const char* ns[][2] = {
        {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
        {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
        {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
        {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
        {"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
        {"rel", "http://schemas.openxmlformats.org/package/2006/relationships"},
        {"ct", "http://schemas.openxmlformats.org/package/2006/content-types"},
    };
    for (auto& p : ns) xmlXPathRegisterNs(impl_->ctx, BAD_CAST p[0], BAD_CAST p[1]);
}

XmlPart::~XmlPart()
{
    // The context points into the tree, so it goes first.
    if (impl_->ctx) xmlXPathFreeContext(impl_->ctx);
    if (impl_->doc) xmlFreeDoc(impl_->doc);
}

namespace {

// Frees the result on every way out, including the throws below.
struct XPathResult {
    xmlXPathObjectPtr obj;
    ~XPathResult() { xmlXPathFreeObject(obj); }
};

}  // namespace

int XmlPart::Count(const std::string& xpath) const
{
    XPathResult r{xmlXPathEvalExpression(BAD_CAST xpath.c_str(), impl_->ctx)};
    if (!r.obj) throw std::runtime_error("bad XPath " + xpath);
    // Only node sets are counted: an expression such as count(//w:p) yields a number and gives 0
    // here, so it belongs in Number.
    return r.obj->nodesetval ? r.obj->nodesetval->nodeNr : 0;
}

std::vector<std::string> XmlPart::Strings(const std::string& xpath) const
{
    XPathResult r{xmlXPathEvalExpression(BAD_CAST xpath.c_str(), impl_->ctx)};
    if (!r.obj) throw std::runtime_error("bad XPath " + xpath);
    std::vector<std::string> out;
    if (!r.obj->nodesetval) return out;
    for (int i = 0; i < r.obj->nodesetval->nodeNr; ++i) {
        // libxml2 allocates this copy, which must be released with xmlFree once it is in out.
        xmlChar* s = xmlNodeGetContent(r.obj->nodesetval->nodeTab[i]);
        out.emplace_back(s ? reinterpret_cast<const char*>(s) : "");
        xmlFree(s);
    }
    return out;
}

std::string XmlPart::String(const std::string& xpath) const
{
    auto s = Strings(xpath);
    return s.empty() ? "" : s.front();
}

double XmlPart::Number(const std::string& xpath) const
{
    // The number() wrapper makes the result numeric, so floatval is always the field to read; a
    // path that matches nothing gives NaN, not 0.
    XPathResult r{xmlXPathEvalExpression(BAD_CAST ("number(" + xpath + ")").c_str(), impl_->ctx)};
    if (!r.obj) throw std::runtime_error("bad XPath " + xpath);
    return r.obj->floatval;
}

DocxReader::DocxReader(const std::string& path)
{
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z) throw std::runtime_error("cannot open " + path + " as a ZIP");
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, i, 0, &st);
        zip_file_t* f = zip_fopen_index(z, i, 0);
        std::string data(st.size, '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        entries_.push_back({st.name, std::move(data)});
    }
    zip_close(z);
}

std::vector<std::string> DocxReader::Names() const
{
    std::vector<std::string> names;
    for (auto& e : entries_) names.push_back(e.first);
    return names;
}

bool DocxReader::Has(const std::string& name) const
{
    for (auto& e : entries_)
        if (e.first == name) return true;
    return false;
}

std::string DocxReader::Raw(const std::string& name) const
{
    for (auto& e : entries_)
        if (e.first == name) return e.second;
    throw std::runtime_error("no part " + name);
}

std::unique_ptr<XmlPart> DocxReader::Xml(const std::string& name) const
{
    // Each call parses afresh, and the result owns its tree, so it may outlive the reader.
    return std::make_unique<XmlPart>(Raw(name));
}

}  // namespace docx_test
