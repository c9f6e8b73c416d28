// The renderer's live library: the objects it hands out, and its loader.
//
// The live library is a dynamic library that the renderer installs. Its export
// "vistrel_live_initialize" returns a module object, which yields the live scene object (an
// orvScene_api that carries scene calls to a running renderer) and the instances object (the
// list of running renderers). The library implements the two classes below in its own module and
// is called through their virtual slots: their order is a binary contract, never change it.
//
// The library is found through the registry, loaded on the first request for one of its objects
// and kept until unload_live_library; a load that failed is not tried again while the record of
// it exists.
#ifndef ORVLIVE_LIBRARY_H
#define ORVLIVE_LIBRARY_H

#include "platform/win32/win32.h"
#include "scene/orvScene_api.h"

class orvLive_instances;

class orvLive_module {
 public:
  virtual ~orvLive_module() {}                 // deleted only by unload_live_library
  virtual orvScene_api* scene_api() = 0;       // the live scene object
  virtual orvLive_instances* instances() = 0;  // the instances object, or null
};

// Owned by the live library: never deleted through this class.
class orvLive_instances {
 public:
  virtual const char* instance_list() = 0;  // text about the running renderers, or null
  virtual int instance_count() = 0;         // the library's own; the system never calls it
  virtual bool is_open() = 0;
  virtual void close() = 0;

 protected:
  ~orvLive_instances() {}
};

// The library's initializer, found under the name "vistrel_live_initialize".
typedef orvLive_module* (*orvLive_initialize)();

// One record per process, on the heap.
struct orvLive_library {
  orvLive_module* module;  // what the initializer returned; null when none
  HMODULE library;         // the loaded library; null when none was loaded
};

// The record; null until the first request for a live object and again after
// unload_live_library.
extern orvLive_library* live_library;

// Finds and loads the library into the record and obtains its module object; true when there is
// one. Does nothing, and returns false, when the record holds a module already.
bool load_live_library(orvLive_library* record);

// The live scene object and the instances object, or null. The first call of either creates the
// record and loads the library.
orvScene_api* live_scene_api();
orvLive_instances* live_instances();

// Deletes the module object, frees the library and the record; live_library becomes null.
void unload_live_library();

#endif
