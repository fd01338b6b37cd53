// Compiles nothing of its own: the target exists to build the precompiled header others reuse.
