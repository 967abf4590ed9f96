// The names Windows opens: the \\?\ form past the classic 260-character limit.
// (Wine opens long names in the classic form too, so only this test shows
// the form is right.)

#include "platform/winpath.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end()); // the cases are ASCII
}

TEST(WindowsOpenPath, LongNamesTakeTheLongFormShortOnesStayClassic)
{
    const std::wstring part(50, L'd');
    const std::wstring deep = part + L"\\" + part + L"\\" + part + L"\\" + part + L"\\" + part + L"\\file.txt";
    struct Case {
        std::wstring name, opened;
    };
    const Case cases[] = {
        {L"C:\\Daten\\liste.txt", L"C:\\Daten\\liste.txt"},
        {L"C:\\Daten\\.\\alt\\..\\liste.txt", L"C:\\Daten\\liste.txt"},
        {L"C:/Daten/liste.txt", L"C:\\Daten\\liste.txt"},
        {L"C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {L"C:\\x\\..\\" + deep, L"\\\\?\\C:\\" + deep},
        {L"\\\\server\\share\\liste.txt", L"\\\\server\\share\\liste.txt"},
        {L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
        {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {L"\\\\.\\NUL", L"\\\\.\\NUL"},
        {L"\\\\.\\pipe\\name", L"\\\\.\\pipe\\name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(WindowsOpenPath(c.name)), Narrow(c.opened)) << Narrow(c.name);
}

// The longest name the classic form opens has 259 characters and its zero.
TEST(WindowsOpenPath, TheLimitLiesAt260Characters)
{
    const std::wstring at259 = L"C:\\" + std::wstring(256, L'a');
    const std::wstring at260 = at259 + L"b";
    EXPECT_EQ(WindowsOpenPath(at259), at259);
    EXPECT_EQ(WindowsOpenPath(at260), L"\\\\?\\" + at260);
}

TEST(WindowsOpenPath, RelativeNamesStartFromTheCurrentFolder)
{
    wchar_t current[MAX_PATH] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    std::wstring folder = current;
    if (folder.back() != L'\\')
        folder += L'\\';
    EXPECT_EQ(Narrow(WindowsOpenPath(L"liste.txt")), Narrow(folder + L"liste.txt"));
    const std::wstring deep(300, L'r');
    EXPECT_EQ(Narrow(WindowsOpenPath(deep)), Narrow(L"\\\\?\\" + folder + deep));
}

} // namespace
