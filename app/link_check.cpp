// The entry of the link checks: a game library linked alone, with every one of its objects, so
// that a use of a library it does not name fails to link.
int main() {
  return 0;
}
