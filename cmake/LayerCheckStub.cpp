// Nothing: the layering check links archives, and a shared library needs one source.
