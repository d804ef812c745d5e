#include "app/app.h"

int main(int argc, char** argv) { return sixtyfeet::RunApp(argc, argv); }
