#include "enginehooks.h"

namespace {

// Constant-initialised: no start-up code runs for it.
constinit EngineHooks g_hooks{};

} // namespace

void SetEngineHooks(const EngineHooks& hooks)
{
    g_hooks = hooks;
}

EngineHooks CurrentEngineHooks()
{
    return g_hooks;
}
