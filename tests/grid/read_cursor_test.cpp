// The read cursor's walk through GRIB products and edition 2 messages, and
// its invariant checks, which stay on in release builds.
#include <gtest/gtest.h>

#include "grid/read_cursor.h"

namespace {

using Walk = ReadCursor::Walk;

TEST(ReadCursor, WalksThroughAMessageOfThreeFields) {
  ReadCursor c;
  EXPECT_EQ(c.walk(), Walk::BetweenProducts);
  // Field 0: more follow.
  c.begin_field();
  c.field_follows(100);
  EXPECT_EQ(c.walk(), Walk::InMessage);
  EXPECT_EQ(c.field(), 0);
  EXPECT_EQ(c.next_pos(), 100);
  EXPECT_FALSE(c.later_field_read());
  // Field 1: the decoder reads sections until the next field's header.
  c.begin_field();
  c.no_further_field();
  c.field_follows(200);
  EXPECT_EQ(c.walk(), Walk::InMessage);
  EXPECT_EQ(c.field(), 1);
  EXPECT_TRUE(c.later_field_read());
  // Field 2 is the last: the next product is searched for after the message.
  c.begin_field();
  c.set_next_pos(300);
  c.no_further_field();
  EXPECT_EQ(c.walk(), Walk::MessageEnded);
  EXPECT_EQ(c.field(), 2);
  // Read again, it is still the later field it was.
  c.reread();
  EXPECT_EQ(c.walk(), Walk::InMessage);
  c.begin_field();
  EXPECT_EQ(c.field(), 2);
  EXPECT_TRUE(c.later_field_read());
  // The next read starts a product of its own.
  c.no_further_field();
  c.begin_field();
  EXPECT_EQ(c.walk(), Walk::BetweenProducts);
  EXPECT_EQ(c.field(), 0);
}

TEST(ReadCursor, AFirstFieldReadAgainStartsFromItsProduct) {
  ReadCursor c;
  c.begin_field();
  c.field_follows(100);
  c.reread();
  EXPECT_EQ(c.walk(), Walk::BetweenProducts);
  // An edition 1 product met inside the walk restarts the field count.
  c.field_follows(100);
  c.begin_field();
  c.whole_product();
  EXPECT_EQ(c.field(), 0);
  c.no_further_field();
  EXPECT_EQ(c.walk(), Walk::BetweenProducts);
}

TEST(ReadCursorDeathTest, ALaterFieldOutsideAMessageStopsTheProgram) {
  ReadCursor c;
  EXPECT_DEATH(c.later_field(), "internal error: walk_ == Walk::InMessage");
}

}  // namespace
