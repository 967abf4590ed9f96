#include "filelist.h"

#include <utility>

namespace {

class OwnedNames final : public FileList {
public:
    explicit OwnedNames(std::vector<std::string> names) : names_(std::move(names)) {}

    std::size_t Count() const override { return names_.size(); }
    std::string_view Name(std::size_t index) const override { return names_[index]; }

private:
    const std::vector<std::string> names_;
};

} // namespace

std::shared_ptr<const FileList> FileListOf(std::vector<std::string> names)
{
    return std::make_shared<OwnedNames>(std::move(names));
}
