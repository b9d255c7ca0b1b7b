// The program of a folder's layer check: it links every object of the folder's library
// with the libraries below it and runs nothing, so that a call into a folder above
// fails the build as an undefined reference.
int main() {
  return 0;
}
