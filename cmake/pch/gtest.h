// GoogleTest and the standard headers most test files include (precompiled once per build).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>
