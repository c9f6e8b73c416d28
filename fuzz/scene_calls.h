// SceneCalls: scene-interface calls read from a fuzzer's byte string, made one at a time on a
// scene object.
//
// A call is an opcode byte (its value modulo 79 is the interface slot; slot 0, the destructor,
// ends the input) followed by the call's arguments in order:
//   name     a length byte and that many bytes of any value (begin_shader's name and
//            begin_camera's name: a length byte 0xFF means null)
//   bool     one byte, bit 0      int, u32, float: 4 bytes     double: 8 bytes
//   matrix   16 doubles           handle: one byte choosing null or a handle that shader_buffer
//                                 returned earlier
//   code     one byte: bits 0-4 the base code (so also the codes without a value layout), bit 7
//            the array flag; 0xFF: the next 4 bytes are the code
//   value    the code's layout: an array is a 16-bit count (cut to what the rest of the input
//            can fill) and its elements; a string is a name, a shader reference a handle
//   blob     a 16-bit length (cut to the rest of the input) and the bytes
// Begins and ends need not balance. A missing argument reads as zeros.
//
// The live transfer's own calls, connect, end_live and set_id, go to a LiveCalls, which reads
// their arguments itself; by default they are made as they are read: connect's host (a name),
// port and argument (ints), set_id's id (u32).
#ifndef VISTREL_FUZZ_SCENE_CALLS_H
#define VISTREL_FUZZ_SCENE_CALLS_H

#include <vector>

#include "fuzz/fuzz_input.h"
#include "scene/orvScene_api.h"

class SceneCalls {
 public:
  class LiveCalls {
   public:
    virtual ~LiveCalls() = default;
    virtual void connect(FuzzInput& in, orvScene_api& api);
    virtual void endLive(orvScene_api& api);
    virtual void setId(FuzzInput& in, orvScene_api& api);
  };

  explicit SceneCalls(LiveCalls& live) : live_(live) {}

  // Reads one call and makes it on api; false after the destructor's slot.
  bool call(FuzzInput& in, orvScene_api& api);

  // A handle read from the input: null or one that shader_buffer returned earlier.
  orvScene_buffer* handle(FuzzInput& in);
  // The handles so far belong to an object that has gone.
  void forgetHandles() { handles_.clear(); }

 private:
  void remember(orvScene_buffer* h);

  LiveCalls& live_;
  std::vector<orvScene_buffer*> handles_;  // what shader_buffer returned, in order, no repeats
};

#endif
