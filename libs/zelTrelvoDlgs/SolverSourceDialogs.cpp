#include "libs/zelTrelvoDlgs/SolverSourceDialogs.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace {

const char* const CSharpKeywords[] = {
    "abstract", "as",      "base",    "bool",       "break",    "byte",     "case",      "catch",     "char",
    "checked",  "class",   "const",   "continue",   "decimal",  "default",  "delegate",  "do",        "double",
    "else",     "enum",    "event",   "explicit",   "extern",   "false",    "finally",   "fixed",     "float",
    "for",      "foreach", "goto",    "if",         "implicit", "in",       "int",       "interface", "internal",
    "is",       "lock",    "long",    "namespace",  "new",      "null",     "object",    "operator",  "out",
    "override", "params",  "private", "protected",  "public",   "readonly", "ref",       "return",    "sbyte",
    "sealed",   "short",   "sizeof",  "stackalloc", "static",   "string",   "struct",    "switch",    "this",
    "throw",    "true",    "try",     "typeof",     "uint",     "ulong",    "unchecked", "unsafe",    "ushort",
    "using",    "virtual", "void",    "volatile",   "while"};

}  // namespace

bool IsCSharpIdentifier(const std::string& text)
{
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '_')
            return false;
    return std::find(std::begin(CSharpKeywords), std::end(CSharpKeywords), text) == std::end(CSharpKeywords);
}

void CGenerateSolverVornSourceCodeDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("StaticAnalysis", "Run static analysis", StaticAnalysis);
    form.AddCheck("FrequencyAnalysis", "Run frequency analysis", FrequencyAnalysis);
    form.AddCheck("ResponseSpectrumAnalysis", "Run response spectrum analysis", ResponseSpectrumAnalysis);
    form.AddCheck("Report", "Run report", Report);
    form.AddText("Namespace", "Namespace", Namespace);
    form.AddText("ClassName", "Class name", ClassName);
}

bool CGenerateSolverVornSourceCodeDlg::OnAccept(CString* reason)
{
    std::string ns = Namespace.str();
    bool nsValid = !ns.empty();
    for (std::size_t start = 0; nsValid;) {
        const std::size_t dot = ns.find('.', start);
        nsValid = IsCSharpIdentifier(ns.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (!nsValid) {
        if (reason)
            *reason = "The namespace must be C# identifiers separated by dots (letters, digits and _, not beginning "
                      "with a digit).";
        return false;
    }
    if (!IsCSharpIdentifier(ClassName.str())) {
        if (reason)
            *reason = "The class name must be a C# identifier (letters, digits and _, not beginning with a digit).";
        return false;
    }
    return true;
}
