// The throwaway databases of the data-layer tests, for the link commands.
#include "../platform/ado/AdoTestDatabase.cpp"
