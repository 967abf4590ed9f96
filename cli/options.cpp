#include "options.h"

#include <array>
#include <charconv>
#include <string_view>

namespace {

enum class Option {
    Algorithm, Binary, Check, Tag, Text, Zero, IgnoreMissing, Quiet, Status, Strict, Warn,
    Recursive, Jobs, Help, Version,
};

struct LongOption {
    std::string_view name;
    Option option;
    bool takesValue;
};

// In the order getopt lists the possibilities of an ambiguous beginning.
constexpr std::array<LongOption, 15> LongOptions = {{
    {"algorithm", Option::Algorithm, true},
    {"binary", Option::Binary, false},
    {"check", Option::Check, false},
    {"ignore-missing", Option::IgnoreMissing, false},
    {"jobs", Option::Jobs, true},
    {"quiet", Option::Quiet, false},
    {"recursive", Option::Recursive, false},
    {"status", Option::Status, false},
    {"strict", Option::Strict, false},
    {"tag", Option::Tag, false},
    {"text", Option::Text, false},
    {"warn", Option::Warn, false},
    {"zero", Option::Zero, false},
    {"help", Option::Help, false},
    {"version", Option::Version, false},
}};

struct ShortOption {
    char letter;
    Option option;
    bool takesValue;
};

constexpr std::array<ShortOption, 8> ShortOptions = {{
    {'a', Option::Algorithm, true},
    {'b', Option::Binary, false},
    {'c', Option::Check, false},
    {'j', Option::Jobs, true},
    {'r', Option::Recursive, false},
    {'t', Option::Text, false},
    {'w', Option::Warn, false},
    {'z', Option::Zero, false},
}};

class Reader {
public:
    explicit Reader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    ParsedCommandLine Read()
    {
        for (position_ = 0; position_ < arguments_.size() && result_.error.empty(); ++position_) {
            const std::string& argument = arguments_[position_];
            if (argument == "--") {
                for (++position_; position_ < arguments_.size(); ++position_)
                    result_.options.operands.push_back(arguments_[position_]);
                break;
            }
            if (argument.starts_with("--"))
                Long(std::string_view(argument).substr(2));
            else if (argument.size() > 1 && argument[0] == '-')
                Short(std::string_view(argument).substr(1));
            else
                result_.options.operands.push_back(argument);
        }
        if (result_.error.empty())
            CheckCombination();
        return std::move(result_);
    }

private:
    // binary: -1 none given, 0 text, 1 binary, as the last of -b, -t, --tag left it.
    void Apply(Option option, std::string_view value)
    {
        CliOptions& o = result_.options;
        switch (option) {
        case Option::Algorithm:
            o.algorithm = HashAlgorithmOfText(value);
            if (!o.algorithm)
                result_.error = "invalid argument '" + std::string(value) + "' for '--algorithm'";
            break;
        case Option::Binary: binaryMode_ = 1; break;
        case Option::Text: binaryMode_ = 0; break;
        case Option::Tag: o.tag = true; binaryMode_ = 1; break;
        case Option::Check: o.check = true; break;
        case Option::Zero: o.zero = true; break;
        case Option::IgnoreMissing: o.ignoreMissing = true; break;
        // --status, --quiet and --warn each undo the other two, as md5sum's do.
        case Option::Quiet: o.style = ReportStyle::Quiet; o.warn = false; break;
        case Option::Status: o.style = ReportStyle::Status; o.warn = false; break;
        case Option::Warn: o.style = ReportStyle::Normal; o.warn = true; break;
        case Option::Strict: o.strict = true; break;
        case Option::Recursive: o.recursive = true; break;
        case Option::Jobs: {
            std::size_t jobs = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
            if (error != std::errc() || end != value.data() + value.size() || jobs == 0)
                result_.error = "invalid number of jobs: '" + std::string(value) + "'";
            else
                o.jobs = jobs;
            break;
        }
        case Option::Help: o.help = true; break;
        case Option::Version: o.version = true; break;
        }
    }

    void Long(std::string_view text)
    {
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const LongOption* found = nullptr;
        std::string candidates;
        std::size_t matches = 0;
        for (const LongOption& option : LongOptions) {
            if (option.name == name) {
                found = &option;
                matches = 1;
                break;
            }
            if (option.name.starts_with(name)) {
                found = &option;
                ++matches;
                candidates += " '--" + std::string(option.name) + "'";
            }
        }
        const std::string shown = "--" + std::string(text.substr(0, equals == std::string_view::npos ? text.size() : equals));
        if (matches == 0) {
            result_.error = "unrecognized option '--" + std::string(text) + "'";
            return;
        }
        if (matches > 1) {
            result_.error = "option '" + shown + "' is ambiguous; possibilities:" + candidates;
            return;
        }
        const std::string full = "--" + std::string(found->name);
        if (!found->takesValue) {
            if (equals != std::string_view::npos)
                result_.error = "option '" + full + "' doesn't allow an argument";
            else
                Apply(found->option, {});
            return;
        }
        if (equals != std::string_view::npos) {
            Apply(found->option, text.substr(equals + 1));
        } else if (position_ + 1 < arguments_.size()) {
            Apply(found->option, arguments_[++position_]);
        } else {
            result_.error = "option '" + full + "' requires an argument";
        }
    }

    void Short(std::string_view letters)
    {
        for (std::size_t i = 0; i < letters.size() && result_.error.empty(); ++i) {
            const ShortOption* found = nullptr;
            for (const ShortOption& option : ShortOptions)
                if (option.letter == letters[i])
                    found = &option;
            if (!found) {
                result_.error = std::string("invalid option -- '") + letters[i] + "'";
                return;
            }
            if (!found->takesValue) {
                Apply(found->option, {});
                continue;
            }
            if (i + 1 < letters.size())
                Apply(found->option, letters.substr(i + 1));
            else if (position_ + 1 < arguments_.size())
                Apply(found->option, arguments_[++position_]);
            else
                result_.error = std::string("option requires an argument -- '") + letters[i] + "'";
            return;
        }
    }

    // md5sum's refusals of options that make no sense together, in its order.
    void CheckCombination()
    {
        CliOptions& o = result_.options;
        o.binary = binaryMode_ == 1;
        if (o.help || o.version)
            return;
        std::string& error = result_.error;
        if (o.check) {
            if (o.zero)
                error = "the --zero option is not supported when verifying checksums";
            else if (o.tag)
                error = "the --tag option is meaningless when verifying checksums";
            else if (binaryMode_ >= 0)
                error = "the --binary and --text options are meaningless when verifying checksums";
            return;
        }
        if (o.tag && binaryMode_ == 0)
            error = "--tag does not support --text mode";
        else if (o.ignoreMissing)
            error = "the --ignore-missing option is meaningful only when verifying checksums";
        else if (o.style == ReportStyle::Status)
            error = "the --status option is meaningful only when verifying checksums";
        else if (o.warn)
            error = "the --warn option is meaningful only when verifying checksums";
        else if (o.style == ReportStyle::Quiet)
            error = "the --quiet option is meaningful only when verifying checksums";
        else if (o.strict)
            error = "the --strict option is meaningful only when verifying checksums";
    }

    const std::vector<std::string>& arguments_;
    std::size_t position_ = 0;
    int binaryMode_ = -1;
    ParsedCommandLine result_;
};

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    return Reader(arguments).Read();
}
