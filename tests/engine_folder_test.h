#pragma once

// A fixture for tests of engine jobs over files of their own: a fresh
// folder, the hash units started, files written into it, and the engine's
// hooks put back to the system's after each test.

#include "engine_run.h"
#include "hash/hashunits.h"
#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <string>

class EngineFolderTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        StartHashUnits();
    }

    // Writes `content` as the file `name` (UTF-8) in the folder; its path.
    std::string Write(const std::string& name, const std::string& content)
    {
        const std::filesystem::path path = dir_ / PathOfUtf8(name);
        std::ofstream(path, std::ios::binary) << content;
        return Utf8(path);
    }

    EngineHooksGuard hooks_;
};
