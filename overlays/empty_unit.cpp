// Keeps a library whose folder holds no sources yet a valid archive.
namespace { [[maybe_unused]] int empty_unit_marker = 0; }
