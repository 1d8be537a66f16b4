// Nothing: the standard headers the engine libraries share are precompiled with this target's flags
// (cmake/Rastova.cmake), and a library needs one source.
