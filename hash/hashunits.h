#pragma once

// Start-up of the hash units. The program calls StartHashUnits once, first
// thing in main, before any other work and on the main thread; tests that read
// the registry call it to put the registry back into its start-up state.

// Empties the registry, then enters the descriptors in this order: SHA-1 (3),
// SHA-256 (5), SHA-512 (7), SHA-384 (6), MD5 (1), SHA-224 (4). Slots 0, 2 and 8
// stay empty. Then picks for every algorithm the fastest block function this
// processor can run (blockfunctions.h).
void StartHashUnits();
