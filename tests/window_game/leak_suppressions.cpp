#include "support/leak_suppressions.inc"
