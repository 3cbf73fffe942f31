/*
 * An empty test that passes as soon as the gtest runner starts.
 */
#include <gtest/gtest.h>
TEST(Stub, Works){}
