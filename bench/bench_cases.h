#pragma once

// The benchmark cases, registered at run time: which exist depends on the
// block functions this processor runs, so the hash units must have started.

void RegisterMD5Cases();
void RegisterMD5LaneCases();
void RegisterSHACases();
void RegisterFastChecksumCases();
// Removes the file the fast checksums' cases wrote, if they ran.
void RemoveFastChecksumFiles();
void RegisterModernCases();
