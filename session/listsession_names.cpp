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
    // Equal names are found by their hashes in an open table of twice the
    // rows, in one pass, which costs far less than a sort of the names or
    // even of their hashes (a dropped folder's 100,000 names: 5 ms against
    // the sort's 8, spent while the window waits). The rows of a hash met
    // before are chained to its first row; equal hashes are then compared.
    constexpr std::uint32_t NoRow = 0xFFFFFFFF;
    const std::size_t count = rows_.size();
    std::size_t tableSize = 1;
    while (tableSize < 2 * count)
        tableSize *= 2;
    std::vector<std::uint32_t> table(tableSize, NoRow);
    std::vector<std::size_t> hashes(count);
    std::vector<std::uint32_t> nextOfHash(count, NoRow);
    std::vector<std::uint32_t> shared; // the first rows of hashes met again
    const std::hash<std::string_view> hash;
    for (std::uint32_t row = 0; row < count; ++row) {
        const std::size_t rowHash = hash(Name(row));
        hashes[row] = rowHash;
        for (std::size_t slot = rowHash & (tableSize - 1);; slot = (slot + 1) & (tableSize - 1)) {
            const std::uint32_t first = table[slot];
            if (first == NoRow) {
                table[slot] = row;
                break;
            }
            if (hashes[first] == rowHash) {
                if (nextOfHash[first] == NoRow)
                    shared.push_back(first);
                nextOfHash[row] = nextOfHash[first];
                nextOfHash[first] = row;
                break;
            }
        }
    }

    RowSpan changed;
    auto show = [this, &changed](std::uint32_t index, std::string_view shown) {
        Row& row = rows_[index];
        if (!row.nameApart && row.nameLength == shown.size())
            return;
        row.nameApart = false;
        row.nameLength = static_cast<std::uint32_t>(shown.size());
        changed.Include(index);
    };

    for (const std::uint32_t first : shared) {
        // Rows of one hash, grouped by their names proper.
        std::map<std::string_view, std::vector<std::uint32_t>> sameName;
        for (std::uint32_t row = first; row != NoRow; row = nextOfHash[row])
            sameName[Name(row)].push_back(row);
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
    return changed;
}
