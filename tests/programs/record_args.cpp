// Test stand-in for the chain loader: appends its arguments (after argv[0]), separated
// by blanks, as one line to the file named by ZPAY_ARGS_LOG (default "args.log").
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* log = std::getenv("ZPAY_ARGS_LOG");
  std::FILE* out = std::fopen(log != nullptr ? log : "args.log", "a");
  if (out == nullptr) return 3;
  for (int i = 1; i < argc; ++i) std::fprintf(out, "%s%s", i > 1 ? " " : "", argv[i]);
  std::fprintf(out, "\n");
  std::fclose(out);
  return 0;
}
