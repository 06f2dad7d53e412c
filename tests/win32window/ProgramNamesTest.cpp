// Real programs whose file names the ANSI code page cannot hold, started
// from copies of the child program: each is listed under its exact name,
// shown by the display rule, and Hide Selected on one hides that one alone.
#include "WindowTestSupport.h"
#include "platform/win32/WideNames.h"
#include "tests/support/DisplayTextCases.h"
#include "tests/win32/ChildProcess.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tervane::testing {
namespace {

// A file name and the text its cell shows.
struct ProgramName {
    std::u16string_view fileName;
    std::u16string_view shown;
};

// Under code page 1252 each of the first eleven read as "n?m.exe" through
// the ANSI calls, the two spaces as "n m.exe", the Chinese name as "??.exe".
constexpr ProgramName kProgramNames[] = {
    {u"n\u200Bm.exe", u"n\uFFFDm.exe"}, {u"n\u034Fm.exe", u"n\uFFFDm.exe"},         {u"n\uFE0Fm.exe", u"n\uFFFDm.exe"},
    {u"n\u3164m.exe", u"n\uFFFDm.exe"}, {u"n\u2800m.exe", u"n\u2800m.exe"},         {u"n\u2060m.exe", u"n\uFFFDm.exe"},
    {u"n\u200Em.exe", u"n\uFFFDm.exe"}, {u"n\u115Fm.exe", u"n\uFFFDm.exe"},         {u"n\uFFA0m.exe", u"n\uFFFDm.exe"},
    {u"n\u202Em.exe", u"n\uFFFDm.exe"}, {u"n\u2028m.exe", u"n\uFFFDm.exe"},         {u"n\u3000m.exe", u"n\u3000m.exe"},
    {u"n\u2002m.exe", u"n\u2002m.exe"}, {u"\u4EFB\u52A1.exe", u"\u4EFB\u52A1.exe"},
};

std::wstring wide(std::u16string_view text) { return {text.begin(), text.end()}; }

// A directory of its own under the temporary directory, with copies of the
// child program in it; removed with them.
class ProgramCopies {
public:
    ProgramCopies() {
        wchar_t temporary[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temporary);
        directory_ = std::wstring(temporary, length) + L"tervane-names-" + std::to_wstring(::GetCurrentProcessId());
        created_ = ::CreateDirectoryW(directory_.c_str(), nullptr) != FALSE;
    }
    ~ProgramCopies() {
        for (const std::wstring& copy : copies_) {
            ::DeleteFileW(copy.c_str());
        }
        if (created_) {
            ::RemoveDirectoryW(directory_.c_str());
        }
    }
    ProgramCopies(const ProgramCopies&) = delete;
    ProgramCopies& operator=(const ProgramCopies&) = delete;

    // The path of a copy named `fileName`, or nothing when it cannot be made.
    std::wstring copyAs(std::u16string_view fileName) {
        const std::wstring path = directory_ + L"\\" + wide(fileName);
        if (!created_ || ::CopyFileW(childProgramPath().c_str(), path.c_str(), TRUE) == FALSE) {
            return {};
        }
        copies_.push_back(path);
        return path;
    }

private:
    std::wstring directory_;
    bool created_ = false;
    std::vector<std::wstring> copies_;
};

class ProgramNamesTest : public WindowTest {};

TEST_F(ProgramNamesTest, ListsEachNameExactlyAndHidesOneAtATime) {
    std::set<std::u16string_view> distinct;
    for (const ProgramName& name : kProgramNames) {
        distinct.insert(name.fileName);
    }
    ASSERT_EQ(distinct.size(), std::size(kProgramNames)) << "the names must differ";

    ProgramCopies copies;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const ProgramName& name : kProgramNames) {
        const std::wstring program = copies.copyAs(name.fileName);
        ASSERT_FALSE(program.empty()) << visible(name.fileName);
        children.push_back(std::make_unique<ChildProcess>(0, program));
        ASSERT_TRUE(children.back()->ready()) << visible(name.fileName) << ": " << children.back()->whyNotReady();
        backends.children->insert(children.back()->id());
    }

    // Every row holds its program's exact name, and shows it by the rule.
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int row = waitForRow(children[i]->id());
        ASSERT_GT(row, 0) << visible(kProgramNames[i].fileName);
        EXPECT_EQ(form->sgProcs->cell(kColumnProgram, row), win32::bytesFromWide(kProgramNames[i].fileName))
            << visible(kProgramNames[i].fileName);
        EXPECT_EQ(visible(grid().wideText(row - 1, kColumnProgram)), visible(kProgramNames[i].shown));
    }

    // Hidden one at a time: the chosen row goes, every other stays.
    for (std::size_t hidden = 0; hidden < children.size(); ++hidden) {
        SCOPED_TRACE(visible(kProgramNames[hidden].fileName));
        const int row = grid().rowOfId(children[hidden]->id());
        ASSERT_GT(row, 0);
        clickRow(row);
        ASSERT_EQ(grid().selectedRows(), std::vector<int>{row});
        ASSERT_EQ(grid().text(row - 1, kColumnId), std::to_string(children[hidden]->id()));
        chooseAfterMenuKey(TForm1::HideSelected1);
        ASSERT_TRUE(pumpUntil([&] { return grid().rowOfId(children[hidden]->id()) < 0; }, 5000));
        EXPECT_EQ((*HideList)[HideList->count() - 1], win32::bytesFromWide(kProgramNames[hidden].fileName));
        for (std::size_t other = hidden + 1; other < children.size(); ++other) {
            EXPECT_GT(grid().rowOfId(children[other]->id()), 0)
                << visible(kProgramNames[other].fileName) << " went with it";
        }
    }
}

}  // namespace
}  // namespace tervane::testing
