/*
 * Checks Result on its success and failure paths, once with a move-only value and once with no
 * value at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Result.h"

namespace {

Result<std::unique_ptr<int>> Parse(bool ok) {
  if (!ok) return Failure{"The file is damaged."};
  return std::make_unique<int>(7);
}

Result<> Save(bool ok) {
  if (!ok) return Failure{"The disk is full."};
  return {};
}

TEST(Result, CarriesAValueOrTheReason) {
  Result<std::unique_ptr<int>> good = Parse(true);
  ASSERT_TRUE(good);
  // The first * reaches the unique_ptr, the second its int.
  EXPECT_EQ(**good, 7);
  // A unique_ptr cannot be copied, so this compiles only if Value() on an rvalue gives the pointer
  // up.
  const std::unique_ptr<int> taken = std::move(good).Value();
  EXPECT_EQ(*taken, 7);

  const Result<std::unique_ptr<int>> bad = Parse(false);
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.Reason(), "The file is damaged.");

  EXPECT_TRUE(Save(true).Ok());
  const Result<> full = Save(false);
  EXPECT_FALSE(full);
  EXPECT_EQ(full.Reason(), "The disk is full.");
}

}  // namespace
