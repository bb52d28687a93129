// The transitions of a grid file's read cursor (the states are described at
// the class in read_cursor.h).  Each entry point checks the invariants of the
// walk, so that a reader that loses its place stops instead of decoding the
// wrong bytes.
#include "grid/read_cursor.h"

void ReadCursor::check() const {
  KVZ_ASSERT(field_ >= 0);
  KVZ_ASSERT(walk_ != Walk::BetweenProducts || field_ == 0);
  KVZ_ASSERT(walk_ != Walk::MessageEnded || field_ > 0);
}

void ReadCursor::reset() {
  walk_ = Walk::BetweenProducts;
  field_ = 0;
  check();
}

void ReadCursor::begin_field() {
  check();
  if (walk_ == Walk::InMessage) {
    ++field_;
  } else {
    walk_ = Walk::BetweenProducts;
    field_ = 0;
  }
}

void ReadCursor::field_follows(int64_t at) {
  check();
  next_pos_ = at;
  walk_ = Walk::InMessage;
}

void ReadCursor::continue_message() {
  check();
  walk_ = Walk::InMessage;
}

void ReadCursor::no_further_field() {
  check();
  if (walk_ == Walk::InMessage) walk_ = field_ > 0 ? Walk::MessageEnded : Walk::BetweenProducts;
}

void ReadCursor::whole_product() {
  check();
  field_ = 0;
  if (walk_ == Walk::MessageEnded) walk_ = Walk::BetweenProducts;
}

void ReadCursor::reread() {
  check();
  if (later_field_read()) {
    // Field k comes next again: the fields before it are still held.
    walk_ = Walk::InMessage;
    --field_;
  } else {
    walk_ = Walk::BetweenProducts;
    field_ = 0;
  }
}

void ReadCursor::later_field() {
  check();
  KVZ_ASSERT(walk_ == Walk::InMessage);
  ++field_;  // the field the stream stands on counts as the one read last
}

void ReadCursor::set_grid_pos(int64_t at) {
  grid_pos_ = at;
}

void ReadCursor::set_next_pos(int64_t at) {
  next_pos_ = at;
}

void ReadCursor::set_product(int64_t at) {
  grid_pos_ = msg_pos_ = at;
}

void ReadCursor::set_msg_pos(int64_t at) {
  msg_pos_ = at;
}

void ReadCursor::msg_pos_unknown(int n) {
  msg_pos_ = kMsgPosUnknown;
  msg_grid_ = n;
}

void ReadCursor::set_read_current(bool read) { read_current_ = read; }

void ReadCursor::set_field_after(int64_t after, int64_t msg) {
  field_after_ = after;
  field_msg_ = msg;
}

void ReadCursor::forget_field_after() { field_after_ = -1; }
