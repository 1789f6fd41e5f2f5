#include "libs/zelTrelvoDlgs/CSteelDesignResultDlg.h"

#include <sstream>
#include <string>

void CSteelDesignResultDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("PoolFlag", "Add the designed sections to the section pool", PoolFlag);
    form.AddText("Choices", "New sections (member id, section name; one a line)", m_choicesText);
}

bool CSteelDesignResultDlg::OnAccept(CString* reason)
{
    std::map<int32_t, CString> choices;
    std::istringstream lines(std::string(m_choicesText.c_str()));
    std::string line;
    while (std::getline(lines, line)) {
        for (char& c : line)
            if (c == ',' || c == '\t' || c == '\r')
                c = ' ';
        std::istringstream fields(line);
        long id = 0;
        std::string name;
        if (!(fields >> id)) {
            if (line.find_first_not_of(' ') == std::string::npos)
                continue;
            if (reason)
                *reason = CString("A line does not begin with a member id: ") + line.c_str();
            return false;
        }
        if (!(fields >> name) || id <= 0) {
            if (reason)
                *reason = CString("A line names no section or no valid member id: ") + line.c_str();
            return false;
        }
        choices[static_cast<int32_t>(id)] = name.c_str();
    }
    SectionChoices = std::move(choices);
    return true;
}
