// The read cursor of one open grid file: where the grid read last starts,
// where the next one starts, which product holds it, and how far the walk
// through a GRIB edition 2 message has gone.  Every change of that state is
// made by the member functions below (read_cursor.cpp), so that the whole of
// a file's reading position can be followed in one place.
//
// The walk through GRIB products (text grid files and GRID bulletins use only
// grid_pos and next_pos):
//
//   BetweenProducts  The grid read last, if any, is a whole product (edition 1,
//                    or an edition 2 message of one field), or the reader stands
//                    at a product start.  The next grid is found by searching
//                    for the next product.  field() == 0.
//   InMessage        The grid read last is field field() of an edition 2
//                    message whose field field()+1 starts at next_pos: the
//                    next read decodes it straight from there, reusing the
//                    sections the decoder holds from the fields before it.
//   MessageEnded     The grid read last was the last of several fields of its
//                    message (field() > 0): the next product is searched for
//                    from next_pos, the end of that message.
//
// Transitions:
//
//   reset()              any -> BetweenProducts (open, rewind, damaged product)
//   begin_field()        InMessage(k) -> InMessage(k+1); else -> BetweenProducts:
//                        a field starts being read.
//   field_follows(at)    -> InMessage: another field of the message starts at `at`.
//   continue_message()   -> InMessage at the current field: the stream already
//                        stands on it (reached through a header file line).
//   no_further_field()   InMessage(k) -> MessageEnded when k > 0, else
//                        BetweenProducts: the message holds no field after this.
//   whole_product()      the grid being read is a product of its own: the field
//                        count restarts (MessageEnded -> BetweenProducts).
//   reread()             the grid read last is read once more: InMessage(k-1)
//                        for a later field k, else BetweenProducts.
//   later_field()        the stream stands on a later field of a message just
//                        reached, and it is read again as such.
//
// Independently of the walk, `read_current` says that grid cur_grid has been
// read or passed, so that the walk state describes the grid after it.
#ifndef KVZ_GRID_READ_CURSOR_H
#define KVZ_GRID_READ_CURSOR_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// An invariant of the program's own state; stays on in release builds, where
// carrying on from a broken invariant would read the wrong bytes as a grid.
#define KVZ_ASSERT(cond)                                                                        \
  do {                                                                                          \
    if (!(cond)) {                                                                              \
      fprintf(stderr, "rudevodu: internal error: %s (%s:%d)\n", #cond, __FILE__, __LINE__);    \
      abort();                                                                                  \
    }                                                                                           \
  } while (0)

// msg_pos while a grid listed from its header file line has not been looked
// for in the GRIB file.
constexpr int64_t kMsgPosUnknown = -2;

class ReadCursor {
 public:
  enum class Walk { BetweenProducts, InMessage, MessageEnded };

  Walk walk() const { return walk_; }
  int field() const { return field_; }
  bool in_message() const { return walk_ == Walk::InMessage; }
  // The grid read last is a later field of a multi-field message.
  bool later_field_read() const { return walk_ == Walk::MessageEnded || (walk_ == Walk::InMessage && field_ > 0); }

  // ---- the walk ----
  void reset();
  void begin_field();
  void field_follows(int64_t at);
  void continue_message();
  void no_further_field();
  void whole_product();
  void reread();
  void later_field();

  // ---- positions ----
  int64_t grid_pos() const { return grid_pos_; }
  int64_t next_pos() const { return next_pos_; }
  void set_grid_pos(int64_t at);
  void set_next_pos(int64_t at);  // -1: unknown
  // The grid read last starts at `at`, and so does the search for its product.
  void set_product(int64_t at);

  int64_t msg_pos() const { return msg_pos_; }
  int msg_grid() const { return msg_grid_; }
  void set_msg_pos(int64_t at);
  // The product of grid n, listed from its header file line, is not yet known.
  void msg_pos_unknown(int n);

  bool read_current() const { return read_current_; }
  void set_read_current(bool read);

  // ---- the edition 2 field the decoder leads to ----
  // The offset of the next field of the message this file had decoded last,
  // and that message's msg_pos; valid only while the decoder still holds it
  // (see grid_state().decoder_file).
  int64_t field_after() const { return field_after_; }
  int64_t field_msg() const { return field_msg_; }
  void set_field_after(int64_t after, int64_t msg);
  void forget_field_after();

 private:
  void check() const;

  Walk walk_ = Walk::BetweenProducts;
  int field_ = 0;              // the field of its message the grid read last is; 0 the first
  int64_t grid_pos_ = 0;       // offset from which the grid last read came
  int64_t next_pos_ = -1;      // offset at which the next grid starts; -1 when unknown
  int64_t msg_pos_ = 0;        // where the search for the product holding that grid began
  int msg_grid_ = 0;           // the grid kMsgPosUnknown stands for
  bool read_current_ = false;  // the walk describes the grid after cur_grid
  int64_t field_after_ = -1;
  int64_t field_msg_ = -1;
};

#endif
