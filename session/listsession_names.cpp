// Names that tell rows apart: two files of the same name from different
// folders ("bild.jpg" dropped from 2023/ and from 2024/) are shown by the
// shortest trailing part of their paths that differs ("2023/bild.jpg").

#include "listsession.h"

#include "platform/pathparts.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace {

bool IsSeparator(char c)
{
    return c == '/' || (NativePathRules == PathRules::Windows && c == '\\');
}

// The number of parts of a name ("2024/bild.jpg" has two).
std::size_t PartsOf(std::string_view name)
{
    std::size_t parts = name.empty() ? 0 : 1;
    for (const char c : name)
        parts += IsSeparator(c);
    return parts;
}

// The last `parts` parts of `path`; the whole path when it has no more.
std::string_view TrailingParts(std::string_view path, std::size_t parts)
{
    std::size_t start = path.size();
    while (parts > 0 && start > 0) {
        --start;
        while (start > 0 && !IsSeparator(path[start - 1]))
            --start;
        --parts;
        if (parts > 0 && start > 0)
            --start; // the separator before the part joins the shown text
    }
    return path.substr(start);
}

} // namespace

RowSpan ListSession::ListingDone()
{
    // Equal names are found by a sort of their hashes, which costs far less
    // than a sort of the names themselves; equal hashes are then compared.
    std::vector<std::pair<std::size_t, std::uint32_t>> byName(rows_.size());
    const std::hash<std::string_view> hash;
    for (std::size_t row = 0; row < rows_.size(); ++row)
        byName[row] = {hash(Name(row)), static_cast<std::uint32_t>(row)};
    std::sort(byName.begin(), byName.end());

    RowSpan changed;
    auto show = [this, &changed](std::uint32_t index, std::string_view shown) {
        Row& row = rows_[index];
        if (!row.nameApart && row.nameLength == shown.size())
            return;
        row.nameApart = false;
        row.nameLength = static_cast<std::uint32_t>(shown.size());
        changed.Include(index);
    };

    for (std::size_t begin = 0; begin < byName.size();) {
        std::size_t end = begin + 1;
        while (end < byName.size() && byName[end].first == byName[begin].first)
            ++end;
        if (end - begin > 1) {
            // Rows of one hash, grouped by their names proper.
            std::map<std::string_view, std::vector<std::uint32_t>> sameName;
            for (std::size_t i = begin; i < end; ++i)
                sameName[Name(byName[i].second)].push_back(byName[i].second);
            // Plain references, not structured bindings: lambdas below
            // capture them, which not every compiler of C++20 allows.
            for (auto& named : sameName) {
                std::vector<std::uint32_t>& group = named.second;
                // Each round shows one more part of the paths; a row whose
                // text no other row of its group shares keeps it.
                std::size_t parts = PartsOf(named.first);
                while (group.size() > 1) {
                    const bool onePath = std::all_of(group.begin(), group.end(), [&](std::uint32_t row) {
                        return Path(row) == Path(group.front());
                    });
                    if (onePath)
                        break; // one file listed twice: its name tells it already
                    ++parts;
                    std::map<std::string_view, std::vector<std::uint32_t>> byText;
                    for (const std::uint32_t row : group)
                        byText[TrailingParts(Path(row), parts)].push_back(row);
                    std::vector<std::uint32_t> undecided;
                    for (auto& told : byText) {
                        const std::string_view text = told.first;
                        const std::vector<std::uint32_t>& rows = told.second;
                        const bool alone = rows.size() == 1 || std::all_of(rows.begin(), rows.end(), [&](std::uint32_t row) {
                                               return Path(row) == Path(rows.front());
                                           });
                        if (alone)
                            for (const std::uint32_t row : rows)
                                show(row, text);
                        else
                            undecided.insert(undecided.end(), rows.begin(), rows.end());
                    }
                    group = std::move(undecided);
                }
            }
        }
        begin = end;
    }
    return changed;
}
