#include "sfvfile.h"

SfvText WriteSfvFile(const std::vector<ChecksumEntry>& entries, std::string_view program, std::string_view when)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    SfvText sfv;
    sfv.text.append("; ").append(program).append(", ").append(when).append("\r\n;\r\n");
    for (const ChecksumEntry& entry : entries) {
        if (entry.algorithm != CRC32CatalogueId || entry.digestLength != DigestLengthOf(CRC32CatalogueId) ||
            entry.name.empty() || entry.name.find_first_of("\r\n") != std::string::npos) {
            ++sfv.leftOut;
            continue;
        }
        sfv.text.append(entry.name).append(" ");
        for (std::size_t i = 0; i < entry.digestLength; ++i)
            sfv.text.append({Digits[entry.digest[i] >> 4], Digits[entry.digest[i] & 15]});
        sfv.text.append("\r\n");
    }
    return sfv;
}
