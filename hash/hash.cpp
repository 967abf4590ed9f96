#include "hash.h"

namespace {

// Written during start-up alone, before any other work begins, as is the
// other kind of variable of the library, each algorithm's choice of block
// function.
HashRegistryTable registry{};

} // namespace

const HashRegistryTable& HashRegistry = registry;

void ClearHashRegistry()
{
    registry.fill(nullptr);
}

void RegisterDescriptor(std::uint8_t id, const HashDescriptor* descriptor)
{
    // The identifier is widened before the comparison so that an AlgorithmId
    // outside 0..255 can never pass as its low byte.
    if (descriptor == nullptr || descriptor->AlgorithmId != std::int32_t{id})
        return;
    if (descriptor->Signature != HashDescriptorSignature || descriptor->Version != HashDescriptorVersion
        || descriptor->DescriptorSize != HashDescriptorSize)
        return;
    // A matching descriptor may still carry an id past the table; it has no slot.
    if (id >= registry.size())
        return;
    registry[id] = descriptor;
}
