// Builds the precompiled GoogleTest headers that the test programs reuse.
