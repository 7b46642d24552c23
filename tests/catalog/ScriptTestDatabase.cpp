// The data-layer tests' throwaway databases, shared with the script tests rather than copied.
#include "../platform/ado/AdoTestDatabase.cpp"
